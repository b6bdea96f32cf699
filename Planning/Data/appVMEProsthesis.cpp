/*
 * A prosthesis node that builds its components from a model document named in the prosthesis
 * database, chosen in a two-page manufacturer and model dialog. BuildModel reads the document into
 * a separate tree, copies it under a hidden group and builds a chain of component nodes, each a
 * child of the previous one. Only then does it swap them in for the old ones. The panel holds the
 * component panels and six pose rows backed by appProsthesisPose; drags and panel steps become
 * undoable moves through appProsthesisMover. Tags keep type, names, bending angle and lock, and
 * InternalPreUpdate rebuilds the in-memory state from them after a reopen.
 */
#include "appVMEProsthesis.h"

#include "appOpProsthesisTransform.h"
#include "appGui.h"
#include "appPlanningLookups.h"
#include "appProsthesisChooser.h"
#include "appVMEOutputProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIDialog.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorMessagePresenter.h"
#include "qorProgressBarHelper.h"
#include "qorTagArray.h"
#include "qorTransform.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorXDLImporter.h"

#include <vtkNew.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkOutlineSource.h>
#include <vtkPolyData.h>

#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>

namespace
{
/** The nodes of the subtree of `top` in depth-first pre-order, `top` first. */
void appProsthesisPreOrder(qorVME *top, std::vector<qorVME *> &nodes)
{
  nodes.push_back(top);
  for (int i = 0; i < top->GetNumberOfChildren(); ++i)
  {
    appProsthesisPreOrder(top->GetChild(i), nodes);
  }
}

/** The first node of the subtree of `top`, in pre-order, with that name; null when none. */
qorVME *appProsthesisFindByName(qorVME *top, const char *name)
{
  std::vector<qorVME *> nodes;
  appProsthesisPreOrder(top, nodes);
  // Names are compared exactly; when several nodes share the name, the earliest in pre-order is
  // returned.
  const auto found = std::find_if(
    nodes.begin(), nodes.end(), [name](qorVME *node) { return qorString::Equals(node->GetName(), name); });
  return found == nodes.end() ? nullptr : *found;
}

qorTagItem *appProsthesisTag(qorVME *node, const char *name)
{
  // A null node and an absent tag both give null, which callers read as "not set".
  return node ? node->GetTagArray()->GetTag(name) : nullptr;
}

/**
  Where the next component attaches while the size is chosen: the pose at time 0 of the
  size's first child when that child is a group; null otherwise.
*/
const qorMatrix *appProsthesisAttachFrame(qorVME *size)
{
  // Reads the time-0 matrix stored in the matrix vector of that group.
  qorVME *frame = size ? size->GetFirstChild() : nullptr;
  if (!qorVMEGroup::SafeDownCast(frame) || !frame->GetMatrixVector())
  {
    return nullptr;
  }
  return frame->GetMatrixVector()->GetItemByTimeStamp(0);
}

/** Gives the node the pose at time 0 and brings it up to date. */
void appProsthesisSetPose(qorVME *node, const qorMatrix &pose)
{
  qorMatrix atZero(pose);
  // The stamp is forced to 0 so the matrix set is the one at time 0.
  atZero.SetTimeStamp(0);
  node->SetMatrix(atZero);
  node->Update();
}

/**
  Names each size's file, in the copy of a model document that lies in a folder of its own,
  by its place in the database folder: its sizes then load from that folder after a reopen too.
*/
void appProsthesisPlaceDataFiles(qorVME *copy, const std::string &folder)
{
  std::vector<qorVME *> nodes;
  appProsthesisPreOrder(copy, nodes);
  for (qorVME *node : nodes)
  {
    qorTagItem *file = appProsthesisTag(node, APP_TAG_DB_DATA_FILE);
    // Only non-empty values get the prefix. Example: folder "F" and value "s.vtk" give "F/s.vtk",
    // a folder and file form GetDataFilePath accepts.
    if (file && file->GetNumberOfComponents() > 0 && file->GetValue() && *file->GetValue())
    {
      file->SetValue((folder + "/" + file->GetValue()).c_str());
    }
  }
}

/** Keeps a node out of the tree the user sees. */
void appProsthesisHide(qorVME *node)
{
  node->GetTagArray()->SetTag(qorTagItem(APP_TAG_VISIBLE_IN_THE_TREE, 0.0));
}

void appProsthesisMessage(const char *text)
{
  // The text is translated before it is shown.
  qorMessagePresenter::GetPresenter()->Show(
    wxGetTranslation(text).utf8_str(), _("Message").utf8_str(), wxOK);
}

/** The names of the node's children, its sizes when it is a component of a model. */
std::vector<qorString> appProsthesisSizeNames(qorVME *component)
{
  std::vector<qorString> names;
  // A null component gives an empty list.
  for (int i = 0; component && i < component->GetNumberOfChildren(); ++i)
  {
    names.emplace_back(component->GetChild(i)->GetName());
  }
  return names;
}

/** Sets a flag while it lives. */
class appProsthesisBusyFlag
{
public:
  explicit appProsthesisBusyFlag(bool &flag)
    : m_Flag(flag)
  {
    // The destructor sets the flag back to false on every exit, so each early return in BuildModel
    // also clears m_Loading.
    m_Flag = true;
  }
  ~appProsthesisBusyFlag() { m_Flag = false; }
  appProsthesisBusyFlag(const appProsthesisBusyFlag &) = delete;
  appProsthesisBusyFlag &operator=(const appProsthesisBusyFlag &) = delete;

private:
  bool &m_Flag;
};
} // namespace

qorIdFactoryDefineIdAccessor(appVMEProsthesis,
                             GetProsthesisChangedId,
                             "appVMEProsthesis::PROSTHESIS_CHANGED")
qorIdFactoryDefineIdAccessor(appVMEProsthesis,
                             GetProsthesisResetId,
                             "appVMEProsthesis::PROSTHESIS_RESET")

appVMEProsthesis::appVMEProsthesis()
  : m_OutlineSource(vtkSmartPointer<vtkOutlineSource>::New())
  , m_OutlineCorner(vtkSmartPointer<vtkOutlineCornerFilter>::New())
  , m_Pose(std::make_unique<appProsthesisPose>(this))
  , m_Mover(std::make_unique<appProsthesisMover>(this))
  , m_DB(appProsthesisDB::New())
  , m_Chooser(std::make_unique<appProsthesisChooser>(this))
{
  // UpdateOutline sets bounds on the outline source and reads the corner filter's output.
  m_OutlineCorner->SetInputConnection(m_OutlineSource->GetOutputPort());
}

appVMEProsthesis::~appVMEProsthesis()
{
  // The transform panels and the component panels are taken out before the node goes.
  RemoveTransformGuis();
  TakeOutComponentGuis();
}

qorVMEOutput *appVMEProsthesis::GetOutput()
{
  // The output is created on first use.
  if (!m_Output)
  {
    SetOutput(appVMEOutputProsthesis::New());
  }
  return m_Output;
}

void appVMEProsthesis::SetProsthesisType(int type)
{
  m_ProsthesisType = type;
  // The type is stored as a numeric tag so it survives saving; GetProsthesisType reads it back
  // from the tag.
  GetTagArray()->SetTag(qorTagItem(APP_TAG_PROSTHESIS_TYPE, static_cast<double>(type)));
}

int appVMEProsthesis::GetProsthesisType()
{
  qorTagItem *tag = appProsthesisTag(this, APP_TAG_PROSTHESIS_TYPE);
  // With no tag the type is FEMORAL; the member is refreshed from the tag on every call.
  m_ProsthesisType = tag ? static_cast<int>(tag->GetValueAsDouble()) : appProsthesisDB::FEMORAL;
  return m_ProsthesisType;
}

void appVMEProsthesis::SetVolume(qorVME *volume)
{
  SetLink(APP_LINK_VOLUME, volume);
}

qorVME *appVMEProsthesis::GetVolume()
{
  return GetLink(APP_LINK_VOLUME);
}

qorResult appVMEProsthesis::CheckDB()
{
  // The database is loaded again on every check, and the manufacturers are counted for the cached
  // type member.
  if (m_DB->LoadDB() != QOR_OK)
  {
    appProsthesisMessage("Error loading prosthesis in the DB!");
    return QOR_ERROR;
  }
  if (m_DB->GetList(m_ProsthesisType).GetNumberOfManufacturers() == 0)
  {
    const wxString kind =
      m_ProsthesisType == appProsthesisDB::FEMORAL ? _("Femoral") : _("Acetabular");
    const wxString text = _("There are no") + " " + kind + " " + _("prosthesis in the DB!");
    qorMessagePresenter::GetPresenter()->Show(
      text.utf8_str(), _("Message").utf8_str(), wxOK);
    return QOR_ERROR;
  }
  return QOR_OK;
}

qorResult appVMEProsthesis::ChooseModel()
{
  if (CheckDB() != QOR_OK)
  {
    return QOR_ERROR;
  }
  ShowManufacturerPage();
  // m_ModelLoaded is also true when an earlier model stays loaded.
  return m_ModelLoaded ? QOR_OK : QOR_ERROR;
}

bool appVMEProsthesis::IsRightSide()
{
  qorTagItem *side = appProsthesisTag(GetRoot(), APP_TAG_SIDE_PROSTHESIS);
  // A missing side tag counts as the left side.
  return side && qorString::Equals(side->GetValue(), APP_SIDE_RIGHT);
}

void appVMEProsthesis::ShowManufacturerPage()
{
  m_Chooser->Open("Manufacturers", "Manufacturers DataBase", false);
  const appProsthesisList &list = m_DB->GetList(m_ProsthesisType);
  for (int i = 0; i < list.GetNumberOfManufacturers(); ++i)
  {
    m_Chooser->GetList()->Append(list.GetManufacturer(i).ToWx());
  }
  // Preselects the manufacturer the node is tagged with.
  m_Chooser->Select(GetTagString(APP_TAG_MANUFACTURE_NAME));
  m_Chooser->Run();
}

void appVMEProsthesis::ShowModelPage()
{
  m_Chooser->Open("Models", "Models DataBase", true);
  const appModelList *models = m_DB->GetList(m_ProsthesisType).GetModels(m_ManufacturerName);
  // A femoral model comes in two sides: only those of the operated side are offered.
  const bool femoral = m_ProsthesisType == appProsthesisDB::FEMORAL;
  const std::string suffix = IsRightSide() ? " Right" : " Left";
  for (int i = 0; models && i < models->GetNumberOfModels(); ++i)
  {
    std::string name = models->GetModel(i).GetCStr();
    if (femoral)
    {
      // Example with " Right": "Stem A Right" is shown as "Stem A". "Stem A Left" is skipped, and
      // so is a name no longer than the suffix.
      if (name.size() <= suffix.size() ||
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      {
        continue;
      }
      name.resize(name.size() - suffix.size());
    }
    m_Chooser->GetList()->Append(wxString::FromUTF8(name));
  }
  m_Chooser->Select(GetTagString(APP_TAG_MODEL_NAME));
  m_Chooser->Run();
}

qorGUIDialog *appVMEProsthesis::GetChooserDialog() const
{
  return m_Chooser->GetDialog();
}

wxListBox *appVMEProsthesis::GetChooserList() const
{
  return m_Chooser->GetList();
}

void appVMEProsthesis::FinishChooser()
{
  qorString model = m_Chooser->GetSelection();
  if (m_ProsthesisType == appProsthesisDB::FEMORAL)
  {
    // The side suffix is put back so the name matches the database entry again.
    model << (IsRightSide() ? " Right" : " Left");
  }
  m_Chooser->Close();
  const bool hadComponents = !m_Components.empty();
  // BuildModel looks the model up by this name; on failure it restores both names from the tags.
  m_ModelName = model;
  // The model loads in a moment; showing its components in every view is what takes the
  // time, so the progress lasts until the views show them.
  qorProgressBarHelper progress(this);
  progress.InitProgressBar(_("Opening the prosthesis file! Please Wait!").utf8_str());
  // A model that does not load has told the user; the node keeps what it had.
  const bool loaded = BuildModel() == QOR_OK;
  progress.UpdateProgressBar(20);
  UpdateName();
  qorAbsLogicManager *logic = GetLogicManager();
  if (logic)
  {
    logic->VmeSelect(this);
  }
  progress.UpdateProgressBar(50);
  // The components are highlighted only when the node had components before this choice.
  SetComponentsHighlight(hadComponents);
  progress.UpdateProgressBar(60);
  if (logic)
  {
    logic->VmeReshow(this);
  }
  progress.UpdateProgressBar(90);
  if (loaded)
  {
    // The reset event goes up only when the new model loaded.
    qorEvent reset(this, GetProsthesisResetId());
    ForwardUpEvent(reset);
  }
}

namespace
{
/** A row of the panel's pose part: what it shows and which value it edits. */
struct appProsthesisPoseRow
{
  const char *Label;
  const char *Tooltip;
  bool Rotation;
  int Axis;
};

// Rows are in panel order. Each row uses three consecutive ids from GetPoseEntryId(row): the
// value, minus, and plus.
const appProsthesisPoseRow appProsthesisPoseRows[] = {
  { "Med-Lat", "Medio-Lateral (Translate X)", false, 0 },
  { "Ant-Post", "Antero-Posterior (Translate Y)", false, 1 },
  { "Prox-Dist", "Proximo-Distal (Translate Z)", false, 2 },
  { "Sagittal", "Sagittal Plane (Rotate X)", true, 0 },
  { "Frontal", "Frontal Plane (Rotate Y)", true, 1 },
  { "Transverse", "Transverse Plane (Rotate Z)", true, 2 },
};
} // namespace

qorGUI *appVMEProsthesis::CreateGui()
{
  // The components' panels outlive this one: they go back to the frame before it goes.
  TakeOutComponentGuis();
  // The old panel is deleted only after the component panels are out of it.
  DeleteGui();
  const wxString kind = GetProsthesisType() == appProsthesisDB::FEMORAL ? "Femoral" : "Acetabular";
  m_Gui = new qorGUI(this);
  m_Gui->Divider(0);
  m_Gui->Button(ID_MODIFY, wxGetTranslation("Modify " + kind + " Prosthesis"));
  m_Gui->Divider(1);

  m_Gui->Label(_("Components"), true);
  m_ComponentsGui = new appGui(this);
  m_Gui->AddGui(m_ComponentsGui, 0, wxEXPAND);
  m_Gui->Divider(0);
  m_Gui->Divider(1);

  m_Gui->Label(_("Position"), true);
  m_Pose->Load();
  for (int row = 0; row < 6; ++row)
  {
    if (row == 0 || row == 3)
    {
      m_Gui->Label(row == 0 ? _("Translate:") : _("Rotate:"));
    }
    const appProsthesisPoseRow &pose = appProsthesisPoseRows[row];
    // The control edits the value inside appProsthesisPose in place, so OnPanelEvent finds it
    // already changed.
    double *value = (pose.Rotation ? m_Pose->GetOrientation() : m_Pose->GetPosition()) + pose.Axis;
    const int id = GetPoseEntryId(row);
    m_Gui->DoubleUpDown(
      id, id + 1, id + 2, wxGetTranslation(pose.Label), value, -1e299, 1e299, -1, pose.Tooltip);
  }
  m_Gui->Divider(0);
  m_Gui->Button(ID_RESET, _("Reset"), " ");
  m_Gui->Divider(1);
  AddComponentGuis();
  m_Gui->FitGui();
  m_Gui->Update();
  // A locked prosthesis gets a disabled panel.
  EnableGui(!m_Locked);
  return m_Gui;
}

void appVMEProsthesis::EnableGui(bool enable)
{
  if (!m_Gui)
  {
    return;
  }
  m_Gui->Enable(ID_MODIFY, enable);
  for (int id = ID_POSE_FIRST; id <= ID_POSE_LAST; ++id)
  {
    m_Gui->Enable(id, enable);
  }
  m_Gui->Enable(ID_RESET, enable);
  // The cup or stem is the placed part; heads and necks may still change size.
  if (!m_Components.empty())
  {
    // Only the first component's size list is disabled.
    m_Components.front()->GetGui()->Enable(appVMEProsthesisComponent::ID_SIZE_LIST, enable);
  }
}

void appVMEProsthesis::AddComponentGuis()
{
  if (!m_ComponentsGui)
  {
    return;
  }
  for (appVMEProsthesisComponent *component : m_Components)
  {
    qorGUI *panel = component->GetGui();
    // Panels already in the sizer are skipped, so repeated calls add nothing twice.
    if (!m_ComponentsGui->GetSizer()->GetItem(panel))
    {
      m_ComponentsGui->Add(panel, 0, wxEXPAND, 0);
    }
  }
  m_ComponentsGui->FitGui();
  m_ComponentsGui->Refresh();
  m_Gui->FitGui();
}

void appVMEProsthesis::PutComponentGuis()
{
  if (qorHasGUIApplication())
  {
    // Without a GUI application m_ComponentsGui may stay null, and AddComponentGuis then does
    // nothing.
    GetGui();
  }
  AddComponentGuis();
  EnableGui(!m_Locked);
}

void appVMEProsthesis::TakeOutComponentGuis()
{
  if (!m_ComponentsGui)
  {
    return;
  }
  const wxWindowList &children = m_ComponentsGui->GetChildren();
  // The children are copied first because taking a panel out may change the list being walked.
  const std::vector<wxWindow *> panels(children.begin(), children.end());
  for (wxWindow *panel : panels)
  {
    qorTakeOutPanel(panel);
  }
  m_ComponentsGui->FitGui();
}

bool appVMEProsthesis::OnPanelEvent(int id)
{
  if (id == ID_MODIFY)
  {
    if (CheckDB() == QOR_OK)
    {
      // Another model of the same prosthesis stays where the user put this one.
      m_PlaceOnReset = false;
      ShowModelPage();
      // Placing on reset is turned back on for later resets.
      m_PlaceOnReset = true;
    }
    return true;
  }
  if (id == ID_RESET)
  {
    ResetPose();
    return true;
  }
  if (id < ID_POSE_FIRST || id > ID_POSE_LAST)
  {
    return false;
  }
  // Example: ID_POSE_FIRST + 7 is row 2 (Prox-Dist) with control 1, so z drops by 1. Control 0 is
  // a typed value and adds nothing.
  const appProsthesisPoseRow &pose = appProsthesisPoseRows[(id - ID_POSE_FIRST) / 3];
  double &value = (pose.Rotation ? m_Pose->GetOrientation() : m_Pose->GetPosition())[pose.Axis];
  const int control = (id - ID_POSE_FIRST) % 3;
  value += control == 1 ? -1 : control == 2 ? 1 : 0;
  qorMatrix start;
  // The pose before the change is kept as the undo record's starting pose.
  GetOutput()->GetAbsMatrix(start);
  ApplyPoseEntries();
  // A typed or stepped value is one undoable move, as a drag is.
  qorAbsLogicManager *logic = GetLogicManager();
  // While another operation runs, no separate undo record is made.
  if (!logic || !logic->IsOperationRunning())
  {
    appOpProsthesisTransform move("ProsthesisTransform");
    move.SetStartPose(start);
    m_Mover->RecordMove(move);
  }
  return true;
}

qorResult appVMEProsthesis::LoadModel()
{
  qorProgressBarHelper busy;
  // The progress bar lasts as long as this call.
  busy.InitProgressBar(_("Opening the prosthesis file! Please Wait!").utf8_str());
  return BuildModel();
}

qorResult appVMEProsthesis::BuildModel()
{
  // m_Loading stops GetNumberOfComponents and InternalPreUpdate from rebuilding from the tree
  // halfway.
  const appProsthesisBusyFlag loading(m_Loading);
  // What the node shows stays the loaded model's when the new one does not come.
  auto fail = [this]() {
    // Names are restored from the tags only when a model was loaded before; otherwise they stay as
    // requested.
    if (m_ModelLoaded)
    {
      m_ManufacturerName = GetTagString(APP_TAG_MANUFACTURE_NAME);
      m_ModelName = GetTagString(APP_TAG_MODEL_NAME);
    }
    return QOR_ERROR;
  };

  const appModelList *models = m_DB->GetList(m_ProsthesisType).GetModels(m_ManufacturerName);
  const qorString fileName = models ? models->FindFileName(m_ModelName) : qorString();
  if (fileName.IsEmpty())
  {
    appProsthesisMessage("Error Open DB!");
    return fail();
  }
  qorString documentPath;
  if (!appProsthesisDB::GetDataFilePath(fileName, documentPath))
  {
    return fail();
  }

  const std::unique_ptr<qorVMEStorage> storage(qorVMEStorage::New());
  qorVMERoot *read = storage->GetRoot();
  read->SetName("RootB");
  const std::unique_ptr<qorXDLImporter> importer(qorXDLImporter::New());
  importer->SetRoot(read);
  importer->SetURL(documentPath);
  // The restore result is not used: the read root gaining children is the test of success.
  static_cast<void>(importer->Restore());
  if (read->GetNumberOfChildren() == 0)
  {
    appProsthesisMessage("Error Parsing!");
    return fail();
  }

  std::vector<qorVME *> readNodes;
  appProsthesisPreOrder(read, readNodes);
  double bendingAngle = 0;
  // The walk stops at the first node with a bending-angle tag; only the nodes before it are hidden
  // here.
  for (qorVME *node : readNodes)
  {
    if (qorTagItem *angle = appProsthesisTag(node, APP_TAG_BENDING_ANGLE))
    {
      bendingAngle = angle->GetValueAsDouble();
      break;
    }
    appProsthesisHide(node);
  }

  // The new model is built aside and replaces the current one only once it is complete.
  qorSmartPointer<qorVMEGroup> copy = qorVMEGroup::New();
  copy->SetName(APP_NODE_PROSTHESIS_MODEL);
  appProsthesisHide(copy);
  // The read root's first child is copied under the hidden group, and the model is looked up there
  // by name.
  qorVME *model = qorVME::CopyTree(read->GetFirstChild(), copy)
                    ? appProsthesisFindByName(copy, m_ModelName)
                    : nullptr;
  if (!model)
  {
    appProsthesisMessage("Prosthesis model not found!");
    return fail();
  }
  const std::string document = fileName.GetCStr();
  // A document named "folder/file" lies in a folder of its own, whose name prefixes the size
  // files.
  if (document.find('/') != std::string::npos)
  {
    appProsthesisPlaceDataFiles(copy, document.substr(0, document.find('/')));
  }
  qorLogMessage("%s", _("Prosthesis model found").utf8_str().data());
  qorTagItem *mirrorTag = appProsthesisTag(model, APP_TAG_MODEL_MIRROR_FLAG);
  const bool mirror = mirrorTag && mirrorTag->GetValueAsDouble() != 0;

  std::vector<qorVME *> modelNodes;
  appProsthesisPreOrder(model, modelNodes);
  std::vector<qorVME *> inDB;
  std::vector<qorSmartPointer<appVMEProsthesisComponent>> built;
  for (qorVME *node : modelNodes)
  {
    // Only nodes with a visibility tag become components; their children are their sizes.
    if (!node->GetTagArray()->IsTagPresent(APP_TAG_COMPONENT_VISIBILITY))
    {
      continue;
    }
    qorSmartPointer<appVMEProsthesisComponent> component = appVMEProsthesisComponent::New();
    component->SetName(node->GetName());
    component->SetSizeList(appProsthesisSizeNames(node));
    if (!built.empty())
    {
      // A later component starts at the attach frame of the previous component's first size, its
      // default size.
      if (const qorMatrix *attach = appProsthesisAttachFrame(inDB.back()->GetFirstChild()))
      {
        appProsthesisSetPose(component, *attach);
      }
    }
    else if (mirror)
    {
      qorMatrix turned;
      qorTransform::RotateWXYZ(turned, turned, 180, 0, 0, 1, false);
      // A mirrored model's first component is turned 180 degrees about z.
      appProsthesisSetPose(component, turned);
    }
    // The data file comes from the node's first child, its first size.
    qorTagItem *dataFile = appProsthesisTag(node->GetFirstChild(), APP_TAG_DB_DATA_FILE);
    qorString path;
    appProsthesisHide(component);
    // Every component after the first becomes a child of the previous one. On a failure the
    // partial chain is dropped and the current model is left as it was.
    if ((!built.empty() && built.back()->AddChild(component) != QOR_OK) ||
        !appProsthesisDB::GetDataFilePath(dataFile ? dataFile->GetValue() : "", path) ||
        component->LoadData(path) != QOR_OK)
    {
      return fail();
    }
    inDB.push_back(node);
    built.push_back(component);
    qorLogMessage("%s", _("Added a new component of the prosthesis").utf8_str().data());
  }

  // From here the old model is replaced. The children are walked backwards so removing one does
  // not shift the ones still to be checked.
  TakeDownComponents();
  for (int i = GetNumberOfChildren() - 1; i >= 0; --i)
  {
    qorVME *child = GetChild(i);
    if (qorVMEGroup::SafeDownCast(child) &&
        qorString::Equals(child->GetName(), APP_NODE_PROSTHESIS_MODEL))
    {
      RemoveChild(child);
    }
  }
  // Only the head of the chain goes under this node; the other components hang below it.
  if (AddChild(copy) != QOR_OK || (!built.empty() && AddChild(built.front()) != QOR_OK))
  {
    qorErrorMacro("The prosthesis model could not be put under \"" << GetName() << "\"");
    return fail();
  }
  SetLink(APP_LINK_MODEL_DATA, model);
  for (size_t i = 0; i < built.size(); ++i)
  {
    // Each component keeps its database node for later size changes.
    built[i]->SetComponentInDB(inDB[i]);
  }
  m_Components = std::move(built);
  CreateTransformGuis();
  m_Mirror = mirror;
  m_BendingAngle = bendingAngle;
  GetTagArray()->SetTag(qorTagItem(APP_TAG_BENDING_ANGLE, bendingAngle));
  SetTagString(APP_TAG_MANUFACTURE_NAME, m_ManufacturerName);
  SetTagString(APP_TAG_MODEL_NAME, m_ModelName);
  UpdateName();
  PutComponentGuis();
  // The pose is reset before the rotation reference is made, so a new reference starts at the
  // placed pose.
  ResetPose();
  UpdateOutline();
  CreateRotationRefSys();
  // Set only at the end, so every failure above leaves the earlier state.
  m_ModelLoaded = true;
  return QOR_OK;
}

void appVMEProsthesis::TakeDownComponents()
{
  qorAbsLogicManager *logic = GetLogicManager();
  for (appVMEProsthesisComponent *component : m_Components)
  {
    if (logic)
    {
      logic->VmeShow(component, false);
    }
  }
  RemoveTransformGuis();
  TakeOutComponentGuis();
  // Only the head of the chain is this node's child; removing it takes the rest along.
  if (!m_Components.empty() && m_Components.front()->GetParent() == this)
  {
    RemoveChild(m_Components.front());
  }
  m_Components.clear();
}

void appVMEProsthesis::ChangeComponentSize(appVMEProsthesisComponent *component)
{
  // A component that is not this node's is ignored.
  if (std::find(m_Components.begin(), m_Components.end(), component) == m_Components.end())
  {
    return;
  }
  const qorString size = component->GetSelectedSize();
  appVMEProsthesisComponent *next =
    appVMEProsthesisComponent::SafeDownCast(component->GetFirstChild());
  qorVME *inDB = component->GetComponentInDB();
  // The chosen size is found by name under the component's database node.
  qorVME *sizeNode = inDB ? appProsthesisFindByName(inDB, size) : nullptr;
  qorString fileName;
  if (sizeNode)
  {
    qorTagItem *dataFile = appProsthesisTag(sizeNode, APP_TAG_DB_DATA_FILE);
    fileName = dataFile ? dataFile->GetValue() : "";
    const qorMatrix *attach = appProsthesisAttachFrame(sizeNode);
    // The next component moves to the new size's attach frame. With no matching size it goes to
    // the identity pose.
    if (next && attach)
    {
      appProsthesisSetPose(next, *attach);
    }
  }
  else if (next)
  {
    appProsthesisSetPose(next, qorMatrix());
  }
  qorString path;
  if (!appProsthesisDB::GetDataFilePath(fileName, path))
  {
    // A refused file name stops here, and the component is not reloaded.
    return;
  }
  // A file that does not load has told the user; the component keeps its geometry.
  static_cast<void>(component->LoadData(path));
  component->Update();
  UpdateOutline();
  Modified();
  Update();
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
  SendChanged();
}

int appVMEProsthesis::GetNumberOfComponents()
{
  // Without a logic nothing updates an opened prosthesis: its components are found here.
  if (!m_ModelLoaded && !m_Loading && m_Components.empty())
  {
    m_Components = FindComponents();
  }
  return static_cast<int>(m_Components.size());
}

appVMEProsthesisComponent *appVMEProsthesis::GetComponent(int index)
{
  // Going through GetNumberOfComponents makes that lookup happen first.
  return index >= 0 && index < GetNumberOfComponents() ? m_Components[index].Get() : nullptr;
}

std::vector<qorSmartPointer<appVMEProsthesisComponent>> appVMEProsthesis::FindComponents()
{
  std::vector<qorVME *> nodes;
  appProsthesisPreOrder(this, nodes);
  std::vector<qorSmartPointer<appVMEProsthesisComponent>> components;
  for (qorVME *node : nodes)
  {
    if (appVMEProsthesisComponent *component = appVMEProsthesisComponent::SafeDownCast(node))
    {
      components.emplace_back(component);
    }
  }
  return components;
}

double appVMEProsthesis::GetBendingAngle()
{
  qorTagItem *tag = appProsthesisTag(this, APP_TAG_BENDING_ANGLE);
  m_BendingAngle = tag ? tag->GetValueAsDouble() : 0;
  return m_BendingAngle;
}

void appVMEProsthesis::SetComponentsHighlight(bool on)
{
  for (appVMEProsthesisComponent *component : m_Components)
  {
    component->SetHighlight(on);
  }
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

void appVMEProsthesis::GetComponentsZRange(double &min, double &max)
{
  // The start values leave min greater than max when no component is shown.
  min = 1e299;
  max = -1e299;
  for (appVMEProsthesisComponent *component : m_Components)
  {
    if (!component->GetShow())
    {
      continue;
    }
    qorMatrix pose;
    component->GetOutput()->GetAbsMatrix(pose);
    double low = 0;
    double high = 0;
    // Each shown component's z range is taken in its absolute pose.
    component->GetZRange(pose, low, high);
    min = std::min(min, low);
    max = std::max(max, high);
  }
}

void appVMEProsthesis::UpdateOutline()
{
  Update();
  double bounds[6] = { 1e299, -1e299, 1e299, -1e299, 1e299, -1e299 };
  bool found = false;
  for (appVMEProsthesisComponent *component : m_Components)
  {
    component->Update();
    component->GetOutput()->Update();
    vtkPolyData *surface = vtkPolyData::SafeDownCast(component->GetOutput()->GetVTKData());
    if (!surface || surface->GetNumberOfPoints() == 0)
    {
      // Components without points do not count toward the bounds.
      continue;
    }
    double own[6];
    surface->GetBounds(own);
    for (int axis = 0; axis < 3; ++axis)
    {
      bounds[2 * axis] = std::min(bounds[2 * axis], own[2 * axis]);
      bounds[2 * axis + 1] = std::max(bounds[2 * axis + 1], own[2 * axis + 1]);
    }
    found = true;
  }
  vtkNew<vtkPolyData> outline;
  // With no points found, an empty outline is stored.
  if (found)
  {
    m_OutlineSource->SetBounds(bounds);
    m_OutlineCorner->Update();
    outline->ShallowCopy(m_OutlineCorner->GetOutput());
  }
  if (SetData(outline, 0) != QOR_OK)
  {
    qorErrorMacro("The outline of \"" << GetName() << "\" could not be stored");
  }
}

qorString appVMEProsthesis::GetTagString(const char *name)
{
  qorTagItem *tag = appProsthesisTag(this, name);
  // A tag with no components reads as empty.
  return tag && tag->GetNumberOfComponents() > 0 ? qorString(tag->GetValue()) : qorString();
}

void appVMEProsthesis::SetTagString(const char *name, const char *value)
{
  if (qorTagItem *tag = appProsthesisTag(this, name))
  {
    tag->SetValue(value);
    return;
  }
  // An existing tag is updated in place; otherwise a string tag is added.
  GetTagArray()->SetTag(name, value, qorTagItem::STRING);
}

void appVMEProsthesis::UpdateName()
{
  qorString name = m_ModelName;
  // Example: model "Stem A Right" by "Maker" gives "Stem A Right -- Maker".
  name << " -- " << m_ManufacturerName;
  SetName(name);
}

void appVMEProsthesis::SendChanged()
{
  qorEvent changed(this, GetProsthesisChangedId());
  ForwardUpEvent(changed);
}

void appVMEProsthesis::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // The chooser buttons are handled only while its dialog exists.
  if (e && m_Chooser->GetDialog())
  {
    switch (e->GetId())
    {
      case ID_NEXT:
        m_ManufacturerName = m_Chooser->GetSelection();
        m_Chooser->Close();
        ShowModelPage();
        return;
      case ID_BACK:
        m_Chooser->Close();
        ShowManufacturerPage();
        return;
      case ID_FINISH:
        FinishChooser();
        return;
      case ID_CANCEL:
        // As the dialog's close box: the prosthesis stays as it was.
        m_Chooser->Close();
        return;
      default:
        break;
    }
  }
  if (e && e->GetId() == appGui::LIST_DOUBLE_CLICK)
  {
    // A double-clicked entry is the page's way forward.
    if (m_Chooser->GetDialog() && m_Chooser->GetDialog()->IsShown())
    {
      // The double click is sent again as Finish on the model page or Next on the manufacturer
      // page.
      qorEvent forward(this, m_Chooser->IsModelPage() ? ID_FINISH : ID_NEXT);
      OnEvent(&forward);
    }
    return;
  }
  // Drags go to the mover before panel events are checked.
  if (m_Mover->OnDrag(event))
  {
    return;
  }
  // Only events from this node's own panel count as panel events.
  if (e && m_Gui && e->GetSender() == m_Gui && OnPanelEvent(e->GetId()))
  {
    return;
  }
  if (e && e->GetId() == appVMEProsthesisComponent::ID_SIZE_LIST)
  {
    for (appVMEProsthesisComponent *component : m_Components)
    {
      // Only a size list from one of this node's components is handled here.
      if (component == e->GetSender())
      {
        ChangeComponentSize(component);
        return;
      }
    }
  }
  Superclass::OnEvent(event);
}

void appVMEProsthesis::InternalPreUpdate()
{
  // Runs once after a reopen. A loaded model, or a build under way, leaves the state as it is.
  if (m_ModelLoaded || m_Loading)
  {
    return;
  }
  const appProsthesisBusyFlag rebuilding(m_Loading);
  m_ModelName = GetTagString(APP_TAG_MODEL_NAME);
  m_ManufacturerName = GetTagString(APP_TAG_MANUFACTURE_NAME);
  m_Components = FindComponents();
  for (appVMEProsthesisComponent *component : m_Components)
  {
    component->SetSizeList(appProsthesisSizeNames(component->GetComponentInDB()));
  }
  const qorString locked = GetTagString(APP_TAG_PROSTHESIS_LOCKED);
  // Any value other than "true" counts as unlocked and is rewritten as "false".
  m_Locked = locked == "true";
  const char *normalised = m_Locked ? "true" : "false";
  if (locked != normalised)
  {
    SetTagString(APP_TAG_PROSTHESIS_LOCKED, normalised);
  }
  PutComponentGuis();
  CreateTransformGuis();
  if (!m_Components.empty())
  {
    CreateRotationRefSys();
    // The model counts as loaded only when components were found.
    m_ModelLoaded = true;
    SendChanged();
  }
  m_Pose->Load();
}

void appVMEProsthesis::SetLocked(bool locked)
{
  m_Locked = locked;
  SetTagString(APP_TAG_PROSTHESIS_LOCKED, locked ? "true" : "false");
  SetTransformEnabled(!locked);
  EnableGui(!locked);
}

void appVMEProsthesis::SetAbsPose(const qorMatrix &pose)
{
  // The node's own moves refresh and announce themselves once they are complete.
  const appProsthesisBusyFlag posing(m_Posing);
  qorMatrix now(pose);
  // The stamp is set to the node's current time so the matrix replaces the current pose.
  now.SetTimeStamp(GetTimeStamp());
  SetAbsMatrix(now);
}

void appVMEProsthesis::SetMatrix(const qorMatrix &matrix)
{
  Superclass::SetMatrix(matrix);
  // The node's own moves skip the refresh and change event below.
  if (m_Posing)
  {
    return;
  }
  // Moved from outside (undo, redo, another operation): the pose rows and the planning follow.
  m_Pose->Load();
  if (m_Gui)
  {
    m_Gui->Update();
  }
  SendChanged();
}

void appVMEProsthesis::ResetPose()
{
  if (m_PlaceOnReset)
  {
    // Placement is skipped while another model of the same prosthesis is being chosen.
    PlaceInitialPose(IsRightSide());
  }
  m_Pose->Load();
  // The rotation centre moves to the node's position.
  SetRotationCenter(m_Pose->GetPosition());
  SendChanged();
  if (m_Gui)
  {
    m_Gui->Update();
  }
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

void appVMEProsthesis::Print(std::ostream &os, const int tabs) const
{
  Superclass::Print(os, tabs);
  const qorIndent indent(tabs);
  // Prints the cached members only; the tags are not read again.
  os << indent << "Type: " << m_ProsthesisType << std::endl;
  os << indent << "Manufacturer: " << m_ManufacturerName.GetCStr() << std::endl;
  os << indent << "Model: " << m_ModelName.GetCStr() << std::endl;
  os << indent << "Model loaded: " << m_ModelLoaded << std::endl;
  os << indent << "Components: " << m_Components.size() << std::endl;
  os << indent << "Transform panels: " << m_Mover->GetNumberOfPanels() << std::endl;
  os << indent << "Move in progress: " << m_Mover->IsMoving() << std::endl;
  os << indent << "Bending angle: " << m_BendingAngle << std::endl;
  os << indent << "Mirror: " << m_Mirror << std::endl;
  os << indent << "Locked: " << m_Locked << std::endl;
  os << indent << "Place on reset: " << m_PlaceOnReset << std::endl;
  const double *position = m_Pose->GetPosition();
  const double *orientation = m_Pose->GetOrientation();
  os << indent << "Position: " << position[0] << " " << position[1] << " " << position[2]
     << std::endl;
  os << indent << "Orientation: " << orientation[0] << " " << orientation[1] << " "
     << orientation[2] << std::endl;
}
