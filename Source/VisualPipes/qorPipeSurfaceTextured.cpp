/*
 * Draws a surface node's polydata with its material's property, colour table or texture. It also
 * keeps a corner outline, the node's axes and, with a back renderer, a ghost actor in front.
 * `Create` fetches the surface, picks the scalar range, and inserts generated texture coordinates
 * between data and mapper when needed. It then fills `m_Texture` from the material and sets the
 * `m_Use` flags that the panel edits later. `OnPanelEvent` applies the panel's switches for
 * property, texture, table and fading to the built actors. `ChooseTexture` asks the listener for
 * an image node and rebinds the texture to it. `Select` changes the outline and axes only while
 * the actor is visible.
 */
#include "qorPipeSurfaceTextured.h"

#include "jyaMaterial.h"
#include "qorAxes.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorLODActor.h"
#include "qorLog.h"
#include "qorPipeMaterialTexture.h"
#include "qorPipeSelectionOutline.h"
#include "qorPipeVolumeDecorations.h"
#include "qorVME.h"
#include "qorVMEImage.h"
#include "qorVMEOutputSurface.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkDataSetAlgorithm.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <wx/intl.h>

namespace
{
/** The node chooser's test: only images can texture a surface. */
bool qorPipeSurfaceTexturedAcceptsImage(qorVME *node)
{
  return qorVMEImage::SafeDownCast(node) != nullptr;
}
} // namespace

qorPipeSurfaceTextured::qorPipeSurfaceTextured() = default;

qorPipeSurfaceTextured::~qorPipeSurfaceTextured() = default;

void qorPipeSurfaceTextured::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  auto *output = qorVMEOutputSurface::SafeDownCast(m_Vme ? m_Vme->GetOutput() : nullptr);
  if (!output)
  {
    return;
  }
  // The node is updated before its output, so the polydata reflects the node's current state.
  m_Vme->Update();
  output->Update();
  vtkPolyData *data = vtkPolyData::SafeDownCast(output->GetVTKData());
  if (!data)
  {
    return;
  }
  // Observation starts only once a polydata exists; the earlier returns leave the pipe with no
  // props.
  ObserveNode();

  double range[2] = { 0, 1 };
  if (vtkDataArray *scalars = data->GetPointData()->GetScalars())
  {
    m_ScalarVisibility = 1;
    scalars->GetRange(range, 0);
  }
  m_Material = output->GetMaterial();
  // A node without a material is treated as a property material, so the type can be `USE_TEXTURE`
  // only when a material exists; the texture branches below rely on that when they dereference
  // `m_Material`.
  const int type = m_Material ? m_Material->m_MaterialType : jyaMaterial::USE_VTK_PROPERTY;

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  if (type == jyaMaterial::USE_TEXTURE && !data->GetPointData()->GetTCoords())
  {
    GenerateTextureMapCoordinate(data);
  }
  else
  {
    m_Mapper->SetInputData(data);
  }
  // Animated nodes start with the display-list box checked; the value only feeds the panel row.
  m_DisplayList = m_Vme->IsAnimated() ? 1 : 0;
  m_Mapper->SetScalarVisibility(m_ScalarVisibility);

  m_Texture = vtkSmartPointer<vtkTexture>::New();
  m_Texture->SetQualityTo32Bit();
  m_Texture->InterpolateOn();
  // The short-circuit runs `SetTextureImage`, and its logging, only for texture materials.
  const bool textured = type == jyaMaterial::USE_TEXTURE && SetTextureImage();
  if (textured)
  {
    // With a texture, the range becomes the image's scalar range and replaces the point scalars'
    // range: an image of values 0 to 255 gives 0 to 255.
    vtkImageData::SafeDownCast(m_Texture->GetInput())->GetScalarRange(range);
  }
  m_Mapper->SetScalarRange(range);

  m_Actor = vtkSmartPointer<qorLODActor>::New();
  m_Actor->SetMapper(m_Mapper);
  // The corners shrink and fade with the surface they frame.
  m_OutlineActor = vtkSmartPointer<qorLODActor>::New();
  qorPipeSelectionOutline::MakeAround(data, m_OutlineActor);
  for (qorLODActor *actor : { m_Actor.Get(), m_OutlineActor.Get() })
  {
    actor->SetEnableFading(m_EnableLOD);
    if (!m_EnableLOD)
    {
      actor->SetPixelThreshold(1);
    }
  }
  m_UseVTKProperty = type == jyaMaterial::USE_VTK_PROPERTY;
  m_UseTexture = type == jyaMaterial::USE_TEXTURE;
  // A texture material also sets the lookup-table flag, since its texture is mapped through the
  // material's colour table.
  m_UseLookupTable = type == jyaMaterial::USE_LOOKUPTABLE || type == jyaMaterial::USE_TEXTURE;
  if (type == jyaMaterial::USE_VTK_PROPERTY && m_Material)
  {
    m_Actor->SetProperty(m_Material->m_Prop);
  }
  else if (type == jyaMaterial::USE_TEXTURE)
  {
    m_Texture->SetLookupTable(m_Material->m_ColorLut);
    // A texture without picture cannot be drawn.
    if (textured)
    {
      m_Actor->SetTexture(m_Texture);
    }
  }
  // A panel built before `Create` is refreshed to show the flags just computed.
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }

  // Drawn behind the other nodes when the view has a back renderer.
  vtkQORAssembly *assembly = m_AssemblyBack ? m_AssemblyBack : m_AssemblyFront;
  AddProp(assembly, m_Actor);
  AddProp(assembly, m_OutlineActor);
  if (m_RenFront)
  {
    // The axes need the front renderer and stay hidden until `Select` shows them.
    m_Axes = std::make_unique<qorAxes>(m_RenFront, m_Vme);
    m_Axes->SetVisibility(false);
  }
  if (m_AssemblyBack)
  {
    // The ghost shares `m_Mapper`, so later geometry and scalar-range changes reach it too.
    m_GhostActor = qorPipeVolumeDecorations::MakeGhost(m_Mapper);
    m_GhostActor->GetProperty()->SetInterpolationToGouraud();
    AddProp(m_AssemblyFront, m_GhostActor);
  }
}

void qorPipeSurfaceTextured::GenerateTextureMapCoordinate(vtkPolyData *data)
{
  vtkSmartPointer<vtkDataSetAlgorithm> map =
    qorPipeMaterialTexture::MakeCoordinates(m_Material->m_TextureMappingMode);
  // A mapping mode without a coordinate generator leaves the data as it is.
  if (!map)
  {
    m_Mapper->SetInputData(data);
    return;
  }
  map->SetInputData(data);
  m_Mapper->SetInputConnection(map->GetOutputPort());
}

bool qorPipeSurfaceTextured::SetTextureImage()
{
  if (vtkImageData *image = qorPipeMaterialTexture::FindImage(m_Material, m_Vme))
  {
    m_Texture->SetInputData(image);
    return true;
  }
  // An id of -1 means the material names no node; any other id means the named node gave no image.
  const int id = m_Material->GetMaterialTextureID();
  if (id == -1)
  {
    qorLogMessage("%s\n",
                  _("texture info not correctly stored inside material!!").utf8_str().data());
  }
  else
  {
    // A document may name a node that is gone: the surface stays untextured.
    qorLogMessage("%s %d\n",
                  _("no image found for the texture of the material, node id").utf8_str().data(),
                  id);
  }
  return false;
}

void qorPipeSurfaceTextured::Select(bool select)
{
  m_Selected = select;
  // While the actor is hidden or not built, only `m_Selected` changes, and the outline and axes
  // keep their state until the next `Select`.
  if (!m_Actor || !m_Actor->GetVisibility())
  {
    return;
  }
  m_OutlineActor->SetVisibility(select && m_ShowSelection);
  if (m_Axes)
  {
    m_Axes->SetVisibility(select && m_ShowAxes);
  }
}

void qorPipeSurfaceTextured::SetShowAxes(bool show)
{
  m_ShowAxes = show ? 1 : 0;
  // Re-applying the current selection makes the new setting show at once.
  Select(m_Selected);
}

void qorPipeSurfaceTextured::UpdateProperty(bool)
{
  if (m_Mapper && m_Material && m_Material->m_MaterialType == jyaMaterial::USE_TEXTURE)
  {
    // On a data update, the scalar range follows the table's range, so the colours keep matching
    // the table.
    m_Mapper->SetScalarRange(m_Material->m_ColorLut->GetTableRange());
  }
}

qorGUI *qorPipeSurfaceTextured::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Bool(ID_RENDERING_DISPLAY_LIST,
            "displaylist",
            &m_DisplayList,
            false,
            "turn on/off \nrendering displaylist calculation");
  gui->Bool(ID_SCALAR_VISIBILITY,
            "scalar vis.",
            &m_ScalarVisibility,
            false,
            "turn on/off the scalar visibility");
  gui->Divider(0);
  gui->Bool(ID_USE_VTK_PROPERTY, "property", &m_UseVTKProperty);
  // The row of the panel made before went with that panel.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  m_MaterialButton->Enable(m_UseVTKProperty != 0);
  gui->Divider(0);
  gui->Bool(ID_USE_TEXTURE, "texture", &m_UseTexture);
  gui->Button(ID_CHOOSE_TEXTURE, "texture");
  gui->Enable(ID_CHOOSE_TEXTURE, m_UseTexture != 0);
  gui->Divider(0);
  gui->Bool(ID_USE_LOOKUP_TABLE, "lut", &m_UseLookupTable);
  gui->Lut(ID_LUT, "lut", m_Material ? m_Material->m_ColorLut : nullptr);
  gui->Enable(ID_LUT, m_UseLookupTable != 0);
  gui->Divider(2);
  gui->Bool(ID_ENABLE_LOD, "LOD", &m_EnableLOD);
  gui->Label("");
  // The texture row is usable only when the material holds a picture or names a node.
  gui->Enable(ID_USE_TEXTURE,
              m_Material &&
                (m_Material->GetMaterialTexture() || m_Material->GetMaterialTextureID() != -1));
  gui->Enable(ID_USE_LOOKUP_TABLE, m_Material && m_Material->m_ColorLut);
  gui->Divider(0);
  return gui;
}

void qorPipeSurfaceTextured::ChooseTexture(qorEvent *event)
{
  qorString title(_("Choose texture").utf8_str().data());
  // The event serves as a request and reply: the node is cleared first, so a listener that chooses
  // nothing leaves it null.
  event->SetId(VME_CHOOSE);
  event->SetString(&title);
  event->SetAcceptFunction(&qorPipeSurfaceTexturedAcceptsImage);
  event->SetVme(nullptr);
  PassToListener(event);
  // The title is a local, so the event's pointer to it is cleared before the function returns.
  event->SetString(nullptr);
  qorVME *chosen = event->GetVme();
  // The chooser's test admits images only; a listener may answer anything.
  if (!chosen || !qorPipeSurfaceTexturedAcceptsImage(chosen))
  {
    return;
  }
  chosen->GetOutput()->Update();
  auto *image = vtkImageData::SafeDownCast(chosen->GetOutput()->GetVTKData());
  if (qorGUI *gui = GetGui())
  {
    // The texture row is disabled when the chosen node's data is not image data.
    gui->Enable(ID_USE_TEXTURE, image != nullptr);
  }
  if (!image)
  {
    return;
  }
  // The material now names the chosen node and becomes a texture material, besides the texture
  // taking its image.
  m_Material->SetMaterialTextureID(chosen->GetId());
  m_Material->m_MaterialType = jyaMaterial::USE_TEXTURE;
  m_Texture->SetInputData(image);
  m_Actor->SetTexture(m_Texture);
  m_Mapper->Modified();
  RenderViews();
}

void qorPipeSurfaceTextured::OnNodeEvent(int id)
{
  if (id == VME_OUTPUT_DATA_UPDATE)
  {
    UpdateProperty(false);
  }
}

void qorPipeSurfaceTextured::OnPanelEvent(int id)
{
  // Before `Create` builds the actor, every panel event goes to the superclass.
  if (!m_Actor)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  qorGUI *gui = GetGui();
  switch (id)
  {
    case ID_SCALAR_VISIBILITY:
      m_Mapper->SetScalarVisibility(m_ScalarVisibility);
      if (m_ScalarVisibility)
      {
        // The range is read from the node's current data, that is, the range of its active
        // scalars.
        m_Mapper->SetScalarRange(m_Vme->GetOutput()->GetVTKData()->GetScalarRange());
      }
      break;
    case ID_CHOOSE_TEXTURE:
      ChooseTexture(GetPanelEvent());
      return;
    case ID_USE_VTK_PROPERTY:
    {
      if (m_UseVTKProperty && m_Material)
      {
        m_Actor->SetProperty(m_Material->m_Prop);
      }
      else
      {
        // A fresh default property replaces the material's, so later edits to the material
        // property no longer reach the actor.
        vtkNew<vtkProperty> plain;
        m_Actor->SetProperty(plain);
      }
      if (gui && m_MaterialButton)
      {
        m_MaterialButton->Enable(m_UseVTKProperty != 0);
      }
      break;
    }
    case ID_USE_TEXTURE:
      // A texture without input is never attached: with no image, checking the box leaves the
      // surface untextured.
      m_Actor->SetTexture(m_UseTexture && m_Texture->GetInput() ? m_Texture.Get() : nullptr);
      // The mapper builds its shaders for a texture or none.
      m_Mapper->Modified();
      if (gui)
      {
        gui->Enable(ID_CHOOSE_TEXTURE, m_UseTexture != 0);
      }
      break;
    case ID_USE_LOOKUP_TABLE:
      if (gui)
      {
        gui->Enable(ID_LUT, m_UseLookupTable != 0);
      }
      // This row only enables the table row, so nothing is re-rendered.
      return;
    case ID_LUT:
      if (m_Material)
      {
        m_Material->UpdateFromLut();
      }
      break;
    case ID_ENABLE_LOD:
      m_Actor->SetEnableFading(m_EnableLOD);
      m_OutlineActor->SetEnableFading(m_EnableLOD);
      break;
    case ID_RENDERING_DISPLAY_LIST:
    case ID_TEXTURE_MAPPING_MODE:
      // The display list: the renderer keeps the geometry as it sees fit.
      break;
    default:
      Superclass::OnPanelEvent(id);
      return;
  }
  // Each handled row that breaks out of the switch re-renders the views.
  RenderViews();
}

vtkPolyDataMapper *qorPipeSurfaceTextured::GetMapper() const
{
  return m_Mapper;
}

qorLODActor *qorPipeSurfaceTextured::GetActor() const
{
  return m_Actor;
}

qorLODActor *qorPipeSurfaceTextured::GetOutlineActor() const
{
  return m_OutlineActor;
}

vtkActor *qorPipeSurfaceTextured::GetGhostActor() const
{
  return m_GhostActor;
}

vtkTexture *qorPipeSurfaceTextured::GetTexture() const
{
  return m_Texture;
}
