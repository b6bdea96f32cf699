/*
 * Implements the material attribute: surface colours and coefficients, a colour lookup table, and
 * a texture given either as an image or as a node id. The constructor, DeepCopy and
 * InternalRestore all end in UpdateProp, so the VTK property and table the pipes use follow the
 * public fields. MakeIcon draws a sphere off screen with that property or texture and keeps the
 * picture as a bitmap the material owns. InternalStore writes the common values, then only the
 * table part or only the texture part, chosen by m_MaterialType. InternalRestore must read the
 * type before it can choose which part to read.
 */
#include "jyaMaterial.h"

#include "qorDesktopHelpers.h"
#include "qorLog.h"
#include "qorLutPreset.h"
#include "qorStorageElement.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkImageExport.h>
#include <vtkLight.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>
#include <vtkTexturedSphereSource.h>
#include <vtkWindowToImageFilter.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>
#include <vector>

namespace
{
/** "LUT_VALUE_" and the entry's index. */
qorString jyaMaterialLutKey(int index)
{
  qorString key;
  key.Printf("LUT_VALUE_%d", index);
  return key;
}

/** "<name><index>" for the components of a stored colour or range. */
qorString jyaMaterialComponentKey(const char *name, int index)
{
  qorString key;
  key.Printf("%s%d", name, index);
  return key;
}
} // namespace

jyaMaterial::jyaMaterial()
  : m_Prop(vtkProperty::New())
  , m_ColorLut(vtkLookupTable::New())
{
  m_Name = "MaterialAttributes";
  // Preset 4 is the grey table.
  qorLutPreset(4, m_ColorLut);
  // The 0–255 channels become the 0–1 fractions the property takes; for example, a green of 128
  // gives about 0.502.
  const wxColour colour = qorRandomColour();
  m_Diffuse[0] = colour.Red() / 255.0;
  m_Diffuse[1] = colour.Green() / 255.0;
  m_Diffuse[2] = colour.Blue() / 255.0;
  // Pushes the defaults and the random diffuse colour into the property and table before any pipe
  // takes them.
  UpdateProp();
}

jyaMaterial::~jyaMaterial()
{
  // Delete drops only the material's own reference to each VTK object; an actor that also holds
  // the property keeps it alive.
  m_ColorLut->Delete();
  m_Prop->Delete();
}

qorResult jyaMaterial::DeepCopy(const qorAttribute *other)
{
  const jyaMaterial *source = dynamic_cast<const jyaMaterial *>(other);
  // A copy onto itself succeeds with nothing done, while a source of another class fails.
  if (!source || source == this)
  {
    return source ? QOR_OK : QOR_ERROR;
  }
  // The base attribute is copied first; if that fails, none of the material's fields change.
  if (Superclass::DeepCopy(other) != QOR_OK)
  {
    return QOR_ERROR;
  }
  m_MaterialName = source->m_MaterialName;
  m_Value = source->m_Value;
  std::memcpy(m_Ambient, source->m_Ambient, sizeof(m_Ambient));
  m_AmbientIntensity = source->m_AmbientIntensity;
  std::memcpy(m_Diffuse, source->m_Diffuse, sizeof(m_Diffuse));
  m_DiffuseIntensity = source->m_DiffuseIntensity;
  std::memcpy(m_Specular, source->m_Specular, sizeof(m_Specular));
  m_SpecularIntensity = source->m_SpecularIntensity;
  m_SpecularPower = source->m_SpecularPower;
  m_Opacity = source->m_Opacity;
  m_Representation = source->m_Representation;
  m_TextureID = source->m_TextureID;
  m_TextureMappingMode = source->m_TextureMappingMode;
  // The smart pointer makes both materials share one image.
  m_TextureImage = source->m_TextureImage;
  std::memcpy(m_HueRange, source->m_HueRange, sizeof(m_HueRange));
  std::memcpy(m_SaturationRange, source->m_SaturationRange, sizeof(m_SaturationRange));
  std::memcpy(m_TableRange, source->m_TableRange, sizeof(m_TableRange));
  m_NumValues = source->m_NumValues;
  m_MaterialType = source->m_MaterialType;
  // Carries the copied values into this material's own property and table.
  UpdateProp();
  return QOR_OK;
}

bool jyaMaterial::Equals(const qorAttribute *other) const
{
  const jyaMaterial *material = dynamic_cast<const jyaMaterial *>(other);
  if (!material || !Superclass::Equals(other))
  {
    return false;
  }
  // Within the 16 digits a document keeps, as poses compare: a material read back from its
  // project equals the one saved.
  const jyaMaterial &m = *material;
  return m_MaterialName == m.m_MaterialName && qorEquals(m_Value, m.m_Value) &&
         qorEquals(m_Ambient, m.m_Ambient, 3) &&
         qorEquals(m_AmbientIntensity, m.m_AmbientIntensity) &&
         qorEquals(m_Diffuse, m.m_Diffuse, 3) &&
         qorEquals(m_DiffuseIntensity, m.m_DiffuseIntensity) &&
         qorEquals(m_Specular, m.m_Specular, 3) &&
         qorEquals(m_SpecularIntensity, m.m_SpecularIntensity) &&
         qorEquals(m_SpecularPower, m.m_SpecularPower) && qorEquals(m_Opacity, m.m_Opacity) &&
         m_TextureID == m.m_TextureID && qorEquals(m_HueRange, m.m_HueRange, 2) &&
         qorEquals(m_SaturationRange, m.m_SaturationRange, 2) &&
         qorEquals(m_TableRange, m.m_TableRange, 2) && m_NumValues == m.m_NumValues &&
         qorEquals(m_Representation, m.m_Representation) && m_MaterialType == m.m_MaterialType &&
         m_TextureMappingMode == m.m_TextureMappingMode;
}

// The property half takes the surface values; the table half takes its ranges and size and then
// builds.
void jyaMaterial::UpdateProp()
{
  m_Prop->SetAmbientColor(m_Ambient);
  m_Prop->SetAmbient(m_AmbientIntensity);
  m_Prop->SetDiffuseColor(m_Diffuse);
  m_Prop->SetDiffuse(m_DiffuseIntensity);
  m_Prop->SetSpecularColor(m_Specular);
  m_Prop->SetSpecular(m_SpecularIntensity);
  m_Prop->SetSpecularPower(m_SpecularPower);
  m_Prop->SetOpacity(m_Opacity);
  // The double code is truncated to VTK's integer representation, so 2.0 becomes surface.
  m_Prop->SetRepresentation(static_cast<int>(m_Representation));
  m_Prop->Modified();

  m_ColorLut->SetHueRange(m_HueRange);
  m_ColorLut->SetSaturationRange(m_SaturationRange);
  m_ColorLut->SetNumberOfTableValues(m_NumValues);
  m_ColorLut->SetTableRange(m_TableRange);
  m_ColorLut->Build();
}

void jyaMaterial::UpdateFromLut()
{
  // This is the reverse of the table half of UpdateProp, for use after the table itself was
  // changed. Calling it keeps the stored fields and Equals in step with the table.
  m_ColorLut->GetHueRange(m_HueRange);
  m_ColorLut->GetSaturationRange(m_SaturationRange);
  // GetNumberOfTableValues answers a vtkIdType, which is narrowed to the int field.
  m_NumValues = static_cast<int>(m_ColorLut->GetNumberOfTableValues());
  m_ColorLut->GetTableRange(m_TableRange);
}

wxBitmap *jyaMaterial::MakeIcon()
{
  // With the camera 2 units from the origin and a 30° view angle, the picture spans a half-height
  // of 2·tan 15°, about 0.54 units, at the sphere's centre.
  vtkNew<vtkCamera> camera;
  camera->ParallelProjectionOff();
  camera->SetViewAngle(30);
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 2);
  camera->SetViewUp(0, 1, 0);

  vtkNew<vtkLight> light;
  light->SetPosition(-1, 1, 1);

  // The background takes the system's 3D-light colour instead of black.
  const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(
    background.Red() / 255.0, background.Green() / 255.0, background.Blue() / 255.0);
  renderer->AddLight(light);
  // Keeps the light fixed at (-1, 1, 1) instead of letting it move to the camera.
  renderer->LightFollowCameraOff();
  renderer->SetActiveCamera(camera);

  vtkNew<vtkRenderWindow> window;
  window->AddRenderer(renderer);
  window->SetOffScreenRendering(1);
  window->SetSize(ICON_SIZE, ICON_SIZE);

  vtkNew<vtkTexturedSphereSource> sphere;
  // Reads the representation from the property, so the preview shows the state after the last
  // UpdateProp rather than the field.
  const bool wireframe = m_Prop->GetRepresentation() == VTK_WIREFRAME;
  // A coarse wireframe still reads as a sphere in so few pixels.
  sphere->SetThetaResolution(wireframe ? 10 : 20);
  sphere->SetPhiResolution(wireframe ? 3 : 20);

  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(sphere->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  vtkNew<vtkTexture> texture;
  // A lookup-table material, or a texture material with no image, is drawn with the actor's own
  // default property.
  if (m_MaterialType == USE_VTK_PROPERTY)
  {
    actor->SetProperty(m_Prop);
  }
  else if (m_MaterialType == USE_TEXTURE && m_TextureImage)
  {
    texture->SetInputData(m_TextureImage);
    actor->SetTexture(texture);
  }
  actor->PickableOn();
  actor->VisibilityOn();
  actor->SetPosition(0, 0, 0);
  actor->SetScale(1, 1, 1);
  renderer->AddActor(actor);

  // The picture is read from the back buffer of the one frame drawn.
  window->SwapBuffersOff();
  window->Render();
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window);
  // Captures the frame just rendered instead of drawing again, and reads it from the back buffer
  // that was not swapped.
  capture->ShouldRerenderOff();
  capture->ReadFrontBufferOff();
  capture->Update();
  int dims[3];
  // The dimensions and component count come from the captured image and may differ from ICON_SIZE.
  capture->GetOutput()->GetDimensions(dims);
  const int components = capture->GetOutput()->GetNumberOfScalarComponents();

  vtkNew<vtkImageExport> exporter;
  exporter->SetInputConnection(capture->GetOutputPort());
  // Exports rows top first, which is the row order wxImage expects.
  exporter->ImageLowerLeftOff();
  // Sized from what was read back, whatever size the window system gave the window.
  std::vector<unsigned char> pixels(exporter->GetDataMemorySize());
  exporter->Export(pixels.data());

  const int width = dims[0];
  const int height = dims[1];
  wxImage picture(width, height, false);
  unsigned char *rgb = picture.GetData();
  // Takes the first three components of each pixel and drops alpha; with 4 components, pixel 2 is
  // read at byte 8 and written at byte 6.
  for (size_t i = 0; i < static_cast<size_t>(width) * height && components >= 3; ++i)
  {
    std::memcpy(rgb + 3 * i, pixels.data() + components * i, 3);
  }
  // Replacing the bitmap frees the one made before, so a pointer from an earlier MakeIcon or
  // GetIcon must not be kept past this call.
  m_Icon = std::make_unique<wxBitmap>(picture);
  return m_Icon.get();
}

void jyaMaterial::SetMaterialTexture(vtkImageData *image)
{
  // An image and a texture id exclude each other: setting the image resets the id to -1.
  m_TextureImage = image;
  m_TextureID = -1;
}

vtkImageData *jyaMaterial::GetMaterialTexture() const
{
  return m_TextureImage;
}

void jyaMaterial::SetMaterialTextureID(int id)
{
  m_TextureID = id;
  // Setting an id releases the material's hold on the image.
  m_TextureImage = nullptr;
}

qorResult jyaMaterial::InternalStore(qorStorageElement *element)
{
  // The base attribute is written first; if it fails, nothing of the material is written.
  if (Superclass::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Every key is still written after one fails, and the ORed results carry any failure out.
  qorResult stored = QOR_OK;
  stored |= element->StoreText("MaterialName", m_MaterialName.GetCStr());
  stored |= element->StoreDouble("Value", m_Value);
  for (int i = 0; i < 3; ++i)
  {
    // The keys are "Ambient0" to "Ambient2", and the same pattern holds for the other colours and
    // ranges.
    stored |= element->StoreDouble(jyaMaterialComponentKey("Ambient", i).GetCStr(), m_Ambient[i]);
  }
  stored |= element->StoreDouble("AmbientIntensity", m_AmbientIntensity);
  for (int i = 0; i < 3; ++i)
  {
    stored |= element->StoreDouble(jyaMaterialComponentKey("Diffuse", i).GetCStr(), m_Diffuse[i]);
  }
  stored |= element->StoreDouble("DiffuseIntensity", m_DiffuseIntensity);
  for (int i = 0; i < 3; ++i)
  {
    stored |= element->StoreDouble(jyaMaterialComponentKey("Specular", i).GetCStr(), m_Specular[i]);
  }
  stored |= element->StoreDouble("SpecularIntensity", m_SpecularIntensity);
  stored |= element->StoreDouble("SpecularPower", m_SpecularPower);
  stored |= element->StoreDouble("Opacity", m_Opacity);
  stored |= element->StoreDouble("Representation", m_Representation);
  // Table settings are written only for table materials, so restoring any other type keeps the
  // defaults for them.
  if (m_MaterialType == USE_LOOKUPTABLE)
  {
    for (int i = 0; i < 2; ++i)
    {
      stored |= element->StoreDouble(jyaMaterialComponentKey("HueRange", i).GetCStr(), m_HueRange[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
      stored |= element->StoreDouble(jyaMaterialComponentKey("SaturationRange", i).GetCStr(),
                           m_SaturationRange[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
      stored |= element->StoreDouble(jyaMaterialComponentKey("TableRange", i).GetCStr(), m_TableRange[i]);
    }
    stored |= element->StoreInteger("NumValues", m_NumValues);
    // Each entry gets its own element, LUT_VALUE_0 to LUT_VALUE_127 for the default 128.
    // InternalRestore's count check relies on this.
    for (int i = 0; i < m_NumValues; ++i)
    {
      double rgba[4];
      // Entries are read from the live table, so colours a pipe set directly are kept.
      m_ColorLut->GetTableValue(i, rgba);
      stored |= element->StoreDoubleArray(jyaMaterialLutKey(i).GetCStr(), rgba, 4);
    }
  }
  else if (m_MaterialType == USE_TEXTURE)
  {
    // Only the node id is written, never the image.
    stored |= element->StoreInteger("TextureID", m_TextureID);
    stored |= element->StoreInteger("TextureMappingMode", m_TextureMappingMode);
  }
  stored |= element->StoreInteger("MaterialType", m_MaterialType);
  return stored;
}

qorResult jyaMaterial::InternalRestore(qorStorageElement *element)
{
  if (Superclass::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult read = QOR_OK;
  // Every read is attempted even after a failed one; the failures only reach the log at the end.
  read |= element->RestoreTextByName("MaterialName", m_MaterialName);
  read |= element->RestoreDouble("Value", m_Value);
  for (int i = 0; i < 3; ++i)
  {
    read |= element->RestoreDouble(jyaMaterialComponentKey("Ambient", i).GetCStr(), m_Ambient[i]);
  }
  read |= element->RestoreDouble("AmbientIntensity", m_AmbientIntensity);
  for (int i = 0; i < 3; ++i)
  {
    read |= element->RestoreDouble(jyaMaterialComponentKey("Diffuse", i).GetCStr(), m_Diffuse[i]);
  }
  read |= element->RestoreDouble("DiffuseIntensity", m_DiffuseIntensity);
  for (int i = 0; i < 3; ++i)
  {
    read |= element->RestoreDouble(jyaMaterialComponentKey("Specular", i).GetCStr(), m_Specular[i]);
  }
  read |= element->RestoreDouble("SpecularIntensity", m_SpecularIntensity);
  read |= element->RestoreDouble("SpecularPower", m_SpecularPower);
  read |= element->RestoreDouble("Opacity", m_Opacity);
  // The value is read into a local that starts at the current one, so a refused value leaves the
  // field as it was.
  double representation = m_Representation;
  if (element->RestoreDouble("Representation", representation) == QOR_OK)
  {
    // Becomes a property's representation: points, wireframe or surface (never NaN).
    if (representation >= VTK_POINTS && representation <= VTK_SURFACE)
    {
      m_Representation = representation;
    }
    else
    {
      qorWarningMacro("Material \"" << m_MaterialName.GetCStr() << "\": Representation "
                                    << representation << " refused");
    }
  }
  else
  {
    // A missing representation is counted as a failed read.
    read = QOR_ERROR;
  }
  // The type is read before the branch, because it decides whether the table settings or the
  // texture settings follow.
  read |= element->RestoreInteger("MaterialType", m_MaterialType);
  if (m_MaterialType == USE_LOOKUPTABLE)
  {
    for (int i = 0; i < 2; ++i)
    {
      read |= element->RestoreDouble(jyaMaterialComponentKey("HueRange", i).GetCStr(), m_HueRange[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
      read |= element->RestoreDouble(jyaMaterialComponentKey("SaturationRange", i).GetCStr(),
                             m_SaturationRange[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
      read |= element->RestoreDouble(jyaMaterialComponentKey("TableRange", i).GetCStr(), m_TableRange[i]);
    }
    // The count starts at the current size, so a missing key leads to the range check with that
    // value.
    int count = m_NumValues;
    read |= element->RestoreInteger("NumValues", count);
    // Each entry has an element of its own: a count beyond them is a damaged document.
    if (count < 1 || count > static_cast<int>(element->GetChildren().size()))
    {
      qorWarningMacro("Material \"" << m_MaterialName.GetCStr() << "\": " << count
                                    << " lookup table entries refused");
    }
    else
    {
      m_NumValues = count;
      // The table is resized before ForceBuild, so the ramp fills exactly the new number of
      // entries.
      m_ColorLut->SetNumberOfTableValues(m_NumValues);
      // Entries the document lacks get the ramp's colours rather than whatever memory held.
      m_ColorLut->ForceBuild();
      for (int i = 0; i < m_NumValues; ++i)
      {
        double rgba[4];
        if (element->RestoreDoubleArrayByName(jyaMaterialLutKey(i).GetCStr(), rgba, 4) == QOR_OK)
        {
          // An entry the document lacks keeps its ramp colour.
          m_ColorLut->SetTableValue(i, rgba);
        }
      }
    }
  }
  else if (m_MaterialType == USE_TEXTURE)
  {
    read |= element->RestoreInteger("TextureID", m_TextureID);
    read |= element->RestoreInteger("TextureMappingMode", m_TextureMappingMode);
  }
  // Carries the restored values into the property and the table.
  UpdateProp();
  // A key that an older library lacks keeps the material's value; the read logged it.
  qorMayFail({ read });
  // Once the base attribute has restored, the result is always QOR_OK.
  return QOR_OK;
}
