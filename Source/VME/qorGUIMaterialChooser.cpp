/*
 * Runs the modal material dialog: a library icon list on the left, and a lit preview sphere above
 * a settings panel on the right. ShowChooserDialog builds the dialog and the preview pipe once. At
 * every opening it reloads the library from its file, copies the node's material into an edited
 * copy and blocks in ShowModal. Each control event writes its panel variable into both the preview
 * property and the edited material. Ok and Apply copy the result into the node's material, and
 * only Ok writes the library. Icon-list item ids equal library positions, which SelectMaterial
 * relies on.
 */
#include "qorGUIMaterialChooser.h"

#include "jyaMaterial.h"
#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIButton.h"
#include "qorGUIListCtrlBitmap.h"
#include "qorGUIRenderUnit.h"
#include "qorLog.h"
#include "qorVME.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <wx/busyinfo.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <cstring>

namespace
{
/** A colour of the panel as the fractions VTK takes. */
void qorMaterialChooserToVTK(const wxColour &colour, double rgb[3])
{
  // Each 0..255 channel becomes a fraction, e.g. 255 gives 1.0 and 128 about 0.502.
  rgb[0] = colour.Red() / 255.0;
  rgb[1] = colour.Green() / 255.0;
  rgb[2] = colour.Blue() / 255.0;
}

/** A VTK colour as the panel shows it, each channel truncated. */
wxColour qorMaterialChooserFromVTK(const double rgb[3])
{
  // Truncates instead of rounding: 0.5 gives 127.5 and so 127.
  return wxColour(static_cast<unsigned char>(rgb[0] * 255),
                  static_cast<unsigned char>(rgb[1] * 255),
                  static_cast<unsigned char>(rgb[2] * 255));
}
} // namespace

// The diffuse colour starts from qorRandomColour; the other settings keep their member defaults.
qorGUIMaterialChooser::qorGUIMaterialChooser()
  : m_DiffuseColor(qorRandomColour())
{
}

qorGUIMaterialChooser::~qorGUIMaterialChooser()
{
  // ClearList copes with an icon list that was never built.
  m_EditedMaterial.Reset();
  ClearList();
  if (m_Preview && m_PreviewActor)
  {
    // The actor leaves the renderer before the render unit is released.
    m_Preview->GetFrontRenderer()->RemoveActor(m_PreviewActor);
  }
  m_Preview.reset();
  // Deleting the dialog also destroys its child windows, including the icon list and the
  // reparented panel. The pointer is null before the first opening.
  delete m_Dialog;
}

bool qorGUIMaterialChooser::ShowChooserDialog(qorVME *node, bool keep)
{
  if (!node)
  {
    // A null node opens nothing and reports no change.
    return false;
  }
  if (!m_Gui)
  {
    // The dialog and the preview pipe are built at the first opening only and reused afterwards.
    CreateGui();
    CreatePipe();
  }
  // The library is re-read at every opening. When the file exists, materials stored without a
  // later Ok are replaced by the file's contents. When it is missing, the materials already in
  // memory stay.
  LoadLibrary();
  if (m_Library.GetMaterials().empty())
  {
    // The busy message stays up for as long as this scope lasts, which is while the default
    // library is built.
    wxBusyInfo busy(_("Creating material library: Please wait"));
    CreateDefaultLibrary();
  }
  m_VME = node;
  m_NodeMaterial = node->GetOrMakeAttribute<jyaMaterial>("MaterialAttributes");
  if (!keep)
  {
    // Without keep, the edited material is dropped and EditMaterial makes a new one.
    m_EditedMaterial.Reset();
  }
  m_SelectedIndex = -1;
  m_NodeMaterialChanged = false;
  EditMaterial(m_NodeMaterial);
  // Blocks until Ok or Cancel calls EndModal from OnEvent.
  m_Dialog->ShowModal();
  m_NodeMaterial = nullptr;
  m_VME = nullptr;
  return m_NodeMaterialChanged;
}

void qorGUIMaterialChooser::CreateGui()
{
  wxWindow *frame = qorGetFrame();
  m_Dialog = new wxDialog(frame,
                          wxID_ANY,
                          _("Choose Material"),
                          wxDefaultPosition,
                          wxDefaultSize,
                          wxCAPTION | wxRESIZE_BORDER);
  if (frame)
  {
    // Offset slightly from the main frame; with no frame, the dialog keeps its default position.
    m_Dialog->Move(frame->GetPosition() + wxPoint(5, 5));
  }

  m_IconList = new qorGUIListCtrlBitmap(m_Dialog, wxID_ANY, false, true);
  m_IconList->SetListener(this);
  m_IconList->Reset();
  m_IconList->SetMinSize(wxSize(200, 500));

  m_Preview = qorGUIRenderUnit::Make(m_Dialog);
  // The render unit may come back null; the dialog then works without a preview.
  if (m_Preview)
  {
    m_Preview->SetSize(0, 0, 50, 50);
    m_Preview->Show(true);
  }

  m_Gui = new qorGUI(this);
  m_Gui->Label(qorString(_("Current material")), true);
  m_Gui->String(ID_NAME, qorString(_("name")), &m_Name);
  m_Gui->Label("");
  m_Gui->Label("");
  const struct
  {
    const char *Title;
    int IntensityId;
    double *Intensity;
    int ColorId;
    wxColour *Color;
  } parts[] = {
    { "Ambient", ID_AMBIENT_INTENSITY, &m_AmbientIntensity, ID_AMBIENT_COLOR, &m_AmbientColor },
    { "Diffuse", ID_DIFFUSE_INTENSITY, &m_DiffuseIntensity, ID_DIFFUSE_COLOR, &m_DiffuseColor },
    { "Specular",
      ID_SPECULAR_INTENSITY,
      &m_SpecularIntensity,
      ID_SPECULAR_COLOR,
      &m_SpecularColor },
  };
  for (const auto &part : parts)
  {
    m_Gui->Label(qorString(wxGetTranslation(part.Title)), true);
    m_Gui->FloatSlider(part.IntensityId, _("Intensity"), part.Intensity, 0, 1);
    m_Gui->Color(part.ColorId, _("Color"), part.Color);
  }
  // Specular power is an integer from 1 to 100; ReadPreviewProperty truncates the property's value
  // to an int.
  m_Gui->Slider(ID_SPECULAR_POWER, _("Power"), &m_SpecularPower, 1, 100);
  m_Gui->Label("");
  m_Gui->FloatSlider(ID_OPACITY, _("Opacity"), &m_Opacity, 0, 1);
  m_Gui->Bool(ID_WIREFRAME, qorString(_("Wireframe")), &m_Wireframe);
  m_Gui->Label("");
  m_Gui->Button(ID_STORE, qorString(_("Store current material in Library")));
  m_Gui->Button(ID_REMOVE, qorString(_("Remove selected material from Library")));
  m_Gui->Button(ID_RESET_LIBRARY, qorString(_("Reset Library")));
  // Removing is not offered: the library is reset or replaced item by item.
  m_Gui->Enable(ID_REMOVE, false);
  m_Gui->Label("");
  m_Gui->Label("");

  // Each of the three buttons gets a third of the width GetMetrics(7) gives, so together they span
  // it.
  const int width = qorGUI::GetMetrics(7) / 3;
  const int height = qorGUI::GetMetrics(4);
  wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
  const struct
  {
    int Id;
    const char *Text;
  } rows[] = { { ID_OK, "Ok" }, { ID_CANCEL, "Cancel" }, { ID_APPLY, "Apply" } };
  for (const auto &row : rows)
  {
    // The panel turns the button's widget id back into the module id.
    qorGUIButton *button = new qorGUIButton(m_Gui,
                                            m_Gui->GetWidgetId(row.Id),
                                            wxGetTranslation(row.Text),
                                            wxDefaultPosition,
                                            wxSize(width, height));
    // Presses go to the panel, which passes them on to this chooser's OnEvent.
    button->SetListener(m_Gui);
    buttons->Add(button, 0, wxRIGHT, 0);
  }
  m_Gui->AddSizer(buttons, 0, wxEXPAND, 0);
  m_Gui->Divider(0);
  // The panel is built first, then moved into the dialog and fitted before the sizers place it.
  m_Gui->Reparent(m_Dialog);
  m_Gui->FitGui();
  m_Gui->Show(true);

  wxBoxSizer *left = new wxBoxSizer(wxVERTICAL);
  left->Add(m_IconList, 1, wxEXPAND | wxALL, 6);
  wxBoxSizer *right = new wxBoxSizer(wxVERTICAL);
  if (m_Preview)
  {
    right->Add(m_Preview->GetRenderWindow(), 0, wxALIGN_CENTER);
  }
  right->Add(m_Gui, 0, wxALL, 6);
  wxBoxSizer *main = new wxBoxSizer(wxHORIZONTAL);
  main->Add(left, 1, wxEXPAND);
  main->Add(right, 0);
  m_Dialog->SetSizerAndFit(main);
}

void qorGUIMaterialChooser::CreatePipe()
{
  // The property and the sphere are made even when there is no preview, because EditMaterial,
  // ShowWireframe and OnEvent write to them without checking.
  m_PreviewSphere = vtkSmartPointer<vtkSphereSource>::New();
  m_PreviewSphere->SetPhiResolution(20);
  m_PreviewSphere->SetThetaResolution(20);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(m_PreviewSphere->GetOutputPort());
  mapper->ScalarVisibilityOn();
  mapper->SetScalarRange(0, 1);

  m_PreviewProperty = vtkSmartPointer<vtkProperty>::New();
  m_PreviewProperty->EdgeVisibilityOff();
  m_PreviewProperty->SetInterpolationToGouraud();
  // Starts from the panel variables' defaults; the first EditMaterial replaces them with the
  // node's material.
  m_PreviewProperty->SetAmbient(m_AmbientIntensity);
  m_PreviewProperty->SetDiffuse(m_DiffuseIntensity);
  m_PreviewProperty->SetSpecular(m_SpecularIntensity);
  m_PreviewProperty->SetSpecularPower(m_SpecularPower);
  m_PreviewProperty->SetOpacity(m_Opacity);
  double rgb[3];
  qorMaterialChooserToVTK(m_AmbientColor, rgb);
  m_PreviewProperty->SetAmbientColor(rgb);
  qorMaterialChooserToVTK(m_DiffuseColor, rgb);
  m_PreviewProperty->SetDiffuseColor(rgb);
  qorMaterialChooserToVTK(m_SpecularColor, rgb);
  m_PreviewProperty->SetSpecularColor(rgb);
  m_PreviewProperty->SetRepresentation(m_Wireframe ? VTK_WIREFRAME : VTK_SURFACE);

  m_PreviewActor = vtkSmartPointer<vtkActor>::New();
  m_PreviewActor->SetMapper(mapper);
  m_PreviewActor->SetProperty(m_PreviewProperty);
  m_PreviewActor->PickableOn();
  m_PreviewActor->VisibilityOn();
  if (!m_Preview)
  {
    // Without a render unit, the pipe is kept but never drawn.
    return;
  }
  vtkRenderer *renderer = m_Preview->GetFrontRenderer();
  const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
  renderer->SetBackground(
    background.Red() / 255.0, background.Green() / 255.0, background.Blue() / 255.0);
  // The light stays fixed instead of following the camera. Only the renderer's first light, if
  // there is one, is placed up and to the left, in front of the sphere.
  renderer->LightFollowCameraOff();
  vtkLightCollection *lights = renderer->GetLights();
  lights->InitTraversal();
  if (vtkLight *light = lights->GetNextItem())
  {
    light->SetPosition(-1, 1, 1);
  }
  vtkCamera *camera = renderer->GetActiveCamera();
  camera->ParallelProjectionOff();
  camera->SetViewAngle(30);
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 2);
  camera->SetViewUp(0, 1, 0);
  renderer->AddActor(m_PreviewActor);
}

void qorGUIMaterialChooser::EditMaterial(jyaMaterial *material)
{
  if (!m_EditedMaterial)
  {
    m_EditedMaterial = jyaMaterial::New();
  }
  // When the copy fails, for example with no material, the panel keeps showing what it had.
  if (m_EditedMaterial->DeepCopy(material) != QOR_OK)
  {
    qorErrorMacro("There is no material to edit");
    return;
  }
  // The preview takes the material's VTK property. The panel variables are then read back from
  // that property, not from the material's separate fields.
  m_PreviewProperty->DeepCopy(m_EditedMaterial->m_Prop);
  ReadPreviewProperty();
  m_Name = m_EditedMaterial->m_MaterialName;
  ShowWireframe(m_Wireframe != 0);
  m_Gui->Update();
}

void qorGUIMaterialChooser::ReadPreviewProperty()
{
  // Colours truncate per channel and specular power truncates to an int, e.g. 23.9 gives 23.
  // Wireframe becomes 1 or 0 for the check box.
  vtkProperty *p = m_PreviewProperty;
  m_AmbientColor = qorMaterialChooserFromVTK(p->GetAmbientColor());
  m_DiffuseColor = qorMaterialChooserFromVTK(p->GetDiffuseColor());
  m_SpecularColor = qorMaterialChooserFromVTK(p->GetSpecularColor());
  m_AmbientIntensity = p->GetAmbient();
  m_DiffuseIntensity = p->GetDiffuse();
  m_SpecularIntensity = p->GetSpecular();
  m_SpecularPower = static_cast<int>(p->GetSpecularPower());
  m_Opacity = p->GetOpacity();
  m_Wireframe = p->GetRepresentation() == VTK_WIREFRAME ? 1 : 0;
}

void qorGUIMaterialChooser::ShowWireframe(bool wireframe)
{
  // A coarse wireframe still reads as a sphere.
  m_PreviewSphere->SetThetaResolution(wireframe ? 10 : 20);
  m_PreviewSphere->SetPhiResolution(wireframe ? 3 : 20);
  m_PreviewProperty->SetRepresentation(wireframe ? VTK_WIREFRAME : VTK_SURFACE);
}

void qorGUIMaterialChooser::SelectMaterial(int index)
{
  const qorMaterialLibrary::MaterialList &materials = m_Library.GetMaterials();
  if (index < 0 || index >= static_cast<int>(materials.size()))
  {
    return;
  }
  // The material is loaded when the list's SelectItem reports true, or in any case when nothing
  // has been edited yet.
  if (m_IconList->SelectItem(index) || !m_EditedMaterial)
  {
    m_SelectedIndex = index;
    EditMaterial(materials[static_cast<size_t>(index)]);
  }
}

void qorGUIMaterialChooser::StoreCurrentMaterial()
{
  qorMaterialLibrary::MaterialList &materials = m_Library.GetMaterials();
  for (size_t i = 0; i < materials.size(); ++i)
  {
    // Names compare exactly and case-sensitively, so "Bone" and "bone" are two separate materials.
    if (std::strcmp(materials[i]->m_MaterialName.GetCStr(),
                    m_EditedMaterial->m_MaterialName.GetCStr()) == 0)
    {
      // A copy between two materials cannot fail.
      qorMayFail({ materials[i]->DeepCopy(m_EditedMaterial) });
      // The replaced entry keeps its position. Its icon is drawn from the edited material after
      // that material's property is refreshed from its fields.
      m_EditedMaterial->UpdateProp();
      m_IconList->SetItemIcon(static_cast<long>(i), m_EditedMaterial->MakeIcon());
      m_IconList->SelectItem(static_cast<long>(i));
      m_IconList->Refresh();
      m_Gui->Update();
      return;
    }
  }
  // With no match, a copy is appended. For example, after the 20 defaults it lands at position 20,
  // which is also its icon-list id.
  qorSmartPointer<jyaMaterial> stored = jyaMaterial::New();
  // A copy between two materials cannot fail.
  qorMayFail({ stored->DeepCopy(m_EditedMaterial) });
  materials.push_back(stored);
  m_SelectedIndex = static_cast<int>(materials.size()) - 1;
  m_IconList->AddItem(m_SelectedIndex, stored->m_MaterialName.GetCStr(), stored->MakeIcon());
  m_IconList->SelectItem(m_SelectedIndex);
  // The panel then edits a new copy of the stored entry, not the entry itself.
  EditMaterial(stored);
}

bool qorGUIMaterialChooser::ApplyToNode()
{
  // A snapshot taken before the node's material is overwritten, compared with it afterwards
  // through Equals.
  qorSmartPointer<jyaMaterial> before = jyaMaterial::New();
  // Copies between two materials cannot fail.
  qorMayFail({ before->DeepCopy(m_NodeMaterial), m_NodeMaterial->DeepCopy(m_EditedMaterial) });
  // The preview holds the settings as the user left them, the edited fields aside.
  m_NodeMaterial->m_Prop->DeepCopy(m_PreviewProperty);
  // True only when the node's material really differs, so an Ok that changed nothing reports no
  // change.
  return !before->Equals(m_NodeMaterial);
}

void qorGUIMaterialChooser::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    return;
  }
  // Each setting goes to the preview property, for the sphere, and to the edited material's field,
  // for storing and applying.
  double rgb[3];
  switch (e->GetId())
  {
    case ID_NAME:
      m_EditedMaterial->m_MaterialName = m_Name;
      break;
    case ID_AMBIENT_INTENSITY:
      m_PreviewProperty->SetAmbient(m_AmbientIntensity);
      m_EditedMaterial->m_AmbientIntensity = m_AmbientIntensity;
      break;
    case ID_AMBIENT_COLOR:
      qorMaterialChooserToVTK(m_AmbientColor, rgb);
      m_PreviewProperty->SetAmbientColor(rgb);
      std::copy(rgb, rgb + 3, m_EditedMaterial->m_Ambient);
      break;
    case ID_DIFFUSE_INTENSITY:
      m_PreviewProperty->SetDiffuse(m_DiffuseIntensity);
      m_EditedMaterial->m_DiffuseIntensity = m_DiffuseIntensity;
      break;
    case ID_DIFFUSE_COLOR:
      qorMaterialChooserToVTK(m_DiffuseColor, rgb);
      m_PreviewProperty->SetDiffuseColor(rgb);
      std::copy(rgb, rgb + 3, m_EditedMaterial->m_Diffuse);
      break;
    case ID_SPECULAR_INTENSITY:
      m_PreviewProperty->SetSpecular(m_SpecularIntensity);
      m_EditedMaterial->m_SpecularIntensity = m_SpecularIntensity;
      break;
    case ID_SPECULAR_COLOR:
      qorMaterialChooserToVTK(m_SpecularColor, rgb);
      m_PreviewProperty->SetSpecularColor(rgb);
      std::copy(rgb, rgb + 3, m_EditedMaterial->m_Specular);
      break;
    case ID_SPECULAR_POWER:
      m_PreviewProperty->SetSpecularPower(m_SpecularPower);
      m_EditedMaterial->m_SpecularPower = m_SpecularPower;
      break;
    case ID_OPACITY:
      m_PreviewProperty->SetOpacity(m_Opacity);
      m_EditedMaterial->m_Opacity = m_Opacity;
      break;
    case ID_WIREFRAME:
      ShowWireframe(m_Wireframe != 0);
      m_EditedMaterial->m_Representation = m_Wireframe ? VTK_WIREFRAME : VTK_SURFACE;
      break;
    case ID_STORE:
      StoreCurrentMaterial();
      break;
    case ID_RESET_LIBRARY:
      CreateDefaultLibrary();
      break;
    case ID_OK:
      // ApplyToNode is evaluated first, so it is never skipped, and a change made by an earlier
      // Apply is kept.
      m_NodeMaterialChanged = ApplyToNode() || m_NodeMaterialChanged;
      m_Dialog->EndModal(wxID_OK);
      // The library file is written only here, on Ok.
      SaveLibrary();
      break;
    case ID_CANCEL:
      // Cancel leaves the node as the last Apply left it and does not write the library.
      m_Dialog->EndModal(wxID_CANCEL);
      break;
    case ID_APPLY:
      m_NodeMaterialChanged = ApplyToNode() || m_NodeMaterialChanged;
      if (qorAbsLogicManager *logic = GetLogicManager())
      {
        // Re-renders the main views so the applied material shows while the dialog stays open.
        logic->CameraUpdate();
      }
      break;
    case ID_LIBRARY_SELECTION:
      // The argument is the icon-list item id, which FillIconList and StoreCurrentMaterial set to
      // the library position.
      SelectMaterial(static_cast<int>(e->GetArg()));
      break;
    case ID_GUI_UPDATE:
      break;
    default:
      e->Log();
      break;
  }
  if (m_Preview)
  {
    m_Preview->CameraUpdate();
  }
}

void qorGUIMaterialChooser::LoadLibrary()
{
  // The list is emptied before loading and refilled from whatever the library holds afterwards.
  m_IconList->Reset();
  m_Library.Load();
  FillIconList();
}

void qorGUIMaterialChooser::SaveLibrary()
{
  m_Library.Save();
}

void qorGUIMaterialChooser::ClearList()
{
  m_Library.Clear();
  if (m_IconList)
  {
    // The icon list is null when the dialog was never built, for example in the destructor.
    m_IconList->Reset();
  }
}

void qorGUIMaterialChooser::CreateDefaultLibrary()
{
  // Replaces the whole library in memory with the built-in defaults; the file changes only at the
  // next Ok.
  ClearList();
  m_Library.CreateDefaultLibrary();
  FillIconList();
}

void qorGUIMaterialChooser::FillIconList()
{
  // Reset first so that a refill never duplicates items.
  m_IconList->Reset();
  const qorMaterialLibrary::MaterialList &materials = m_Library.GetMaterials();
  for (size_t i = 0; i < materials.size(); ++i)
  {
    m_IconList->AddItem(
      static_cast<long>(i), materials[i]->m_MaterialName.GetCStr(), materials[i]->MakeIcon());
  }
}
