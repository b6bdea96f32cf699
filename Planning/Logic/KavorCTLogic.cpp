/*
 * Holds the planning program's logic, extending `qorLogicWithManagers` with hip-planning
 * behaviour. The constructor's handler table routes menu, tool and node events to small handlers
 * that run operations, switch view layouts and keep the views in step with the slicer and the
 * prostheses. Node hooks (`VmeAdded`, `VmeAdd`, `OpRunTerminated`, `VmeSelect`, `VmeShow`) keep
 * selection limited to prostheses and the root. They also make sure each added grey volume gets
 * one hidden `appVMESlicerTransform`, created only once no operation is running. `m_OpeningFile`
 * and `m_AddedVolume` hold the state these hooks share.
 */
#include "KavorCTLogic.h"

#include "appInteractorMouseCursors.h"
#include "appInteractorPickerOnly.h"
#include "appOpSelectSideProsthesis.h"
#include "appPlanningMenuBuilder.h"
#include "appPlanningLookups.h"
#include "appPlanningViewInterface.h"
#include "appProsthesisArchiveImporter.h"
#include "appProsthesisDB.h"
#include "appSideBar.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "appVMESlicerTransform.h"
#include "qorAbsSideBar.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUIApplicationSettings.h"
#include "qorGUIMDIFrame.h"
#include "qorLog.h"
#include "qorLogicIds.h"
#include "qorLogicQuitting.h"
#include "qorOp.h"
#include "qorOpManager.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorView.h"
#include "qorViewManager.h"

#include <vtkPoints.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <cstdio>
#include <memory>
#include <vector>

// Declares the id of the request through which other code asks this logic for the project's images
// folder.
qorIdFactoryDefineIdAccessor(KavorCTLogic, GetImagesFolderId, "KavorCTLogic::IMAGES_FOLDER")

namespace
{
// The recent-file menu ids.
constexpr int RECENT_FILE_FIRST = 5050;
constexpr int RECENT_FILE_LAST = 5058;

struct PlanningTool
{
  int Id;
  const char *Operation;
};

// Links each tool id to the type name of its operation; used both to run a tool and to enable it.
const PlanningTool g_Tools[] = {
  { KavorCTLogic::TOOL_IMPORT_DICOM, "qorOpImporterDicomOffis" },
  { KavorCTLogic::TOOL_2D_MEASURE, "appOp2DMeasure" },
  { KavorCTLogic::TOOL_SELECT_SIDE, "appOpSelectSideProsthesis" },
  { KavorCTLogic::TOOL_ACETABULAR, "appOpBuildAcetabularProsthesis" },
  { KavorCTLogic::TOOL_FEMORAL, "appOpBuildFemoralProsthesis" },
  { KavorCTLogic::TOOL_RESTART_PLANNING, "appOpRestartPlanning" },
  { KavorCTLogic::TOOL_GENERATE_REPORT, "appOpGenerateReport" },
};

/** The layout of the planning view that a view tool asks for. */
int ViewTemplate(int toolId)
{
  // The result is `PLANNING_VIEW_TEMPLATE` plus a layout, which `ViewCreate` subtracts again;
  // unknown ids give the blend-CT layout.
  switch (toolId)
  {
    case KavorCTLogic::TOOL_VIEW_ARBITRARY_SLICE:
      return KavorCTLogic::PLANNING_VIEW_TEMPLATE + appPlanningViewInterface::LAYOUT_ARBITRARY;
    case KavorCTLogic::TOOL_VIEW_BLENDCT_ARBITRARY:
      return KavorCTLogic::PLANNING_VIEW_TEMPLATE +
             appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY;
    case KavorCTLogic::TOOL_VIEW_SLICES:
      return KavorCTLogic::PLANNING_VIEW_TEMPLATE + appPlanningViewInterface::LAYOUT_SLICES;
    default:
      return KavorCTLogic::PLANNING_VIEW_TEMPLATE + appPlanningViewInterface::LAYOUT_BLENDCT;
  }
}

/** Copies through a temporary file beside the target, so no half file is ever left there. */
bool CopyWhole(const std::string &from, const std::string &to)
{
  const wxString target = wxString::FromUTF8(to);
  // For example, copying to `db` writes `db.part` first.
  const wxString part = target + ".part";
  if (!wxCopyFile(wxString::FromUTF8(from), part, true))
  {
    wxRemoveFile(part);
    return false;
  }
  // The rename does not overwrite, so it fails if the target already exists; the partial copy is
  // removed on either failure.
  if (!wxRenameFile(part, target, false))
  {
    wxRemoveFile(part);
    return false;
  }
  return true;
}
} // namespace

KavorCTLogic::KavorCTLogic()
  : m_ConfigDirectory(qorGetConfigDirectory())
{
  m_Win->Maximize();
  SetFileExtension("hip");
  SetMenuBuilder(std::make_unique<appPlanningMenuBuilder>(*this));

  // Each row sends an event id, or a range of ids, to a handler of this logic.
  qorTypedEventHandlerTable<qorEvent> &rows = m_Handlers;
  rows.SetRange(RECENT_FILE_FIRST, RECENT_FILE_LAST, [this](qorEvent &e) { OpenRecent(e); });
  // Opening a project, like a recent file, is wrapped so that loading volumes is not treated as
  // adding new ones and the planning nodes are shown afterwards.
  rows.Set(MENU_FILE_OPEN, [this](qorEvent &e) { OpenProjectFile([&] { OnFileOpen(e); }); });
  rows.SetRange(TOOL_IMPORT_DICOM, TOOL_GENERATE_REPORT, [this](qorEvent &e) { RunTool(e); });
  rows.SetRange(TOOL_VIEW_ARBITRARY_SLICE, TOOL_VIEW_SLICES, [this](qorEvent &e) { ViewTool(e); });
  rows.Set(VME_PICKED, [this](qorEvent &e) { MoveRotationCenter(e); });
  rows.Set(appVMESlicerTransform::GetSlicerMovedId(), [this](qorEvent &) { SlicerMoved(); });
  rows.Set(appVMEProsthesis::GetProsthesisResetId(), [this](qorEvent &) { ProsthesisReset(); });
  rows.Set(appVMEProsthesis::GetProsthesisChangedId(), [this](qorEvent &) { ProsthesisChanged(); });
  rows.Set(GetImagesFolderId(), [this](qorEvent &e) { AnswerImagesFolder(e); });
  // The side operations tell that the root's side tag changed.
  rows.Set(appOpSelectSideProsthesis::GetSideChangedId(), [this](qorEvent &) { UpdateSide(); });
  rows.Set(appSideBar::GetProsthesisListSelectId(), [this](qorEvent &e) { OnProsthesisListSelect(e); });
}

KavorCTLogic::~KavorCTLogic() = default;

const char *KavorCTLogic::ToolOperation(int toolId)
{
  for (const PlanningTool &tool : g_Tools)
  {
    if (tool.Id == toolId)
    {
      return tool.Operation;
    }
  }
  // Null for an id that is not a tool.
  return nullptr;
}

void KavorCTLogic::OpenRecent(qorEvent &event)
{
  OpenProjectFile([&] { OnRecentFile(event); });
}

void KavorCTLogic::RunTool(qorEvent &event)
{
  // Nothing runs without an operation manager.
  if (m_OpManager)
  {
    m_OpManager->OpRunByName(ToolOperation(event.GetId()));
  }
}

void KavorCTLogic::ViewTool(qorEvent &event)
{
  ViewCreate(ViewTemplate(event.GetId()));
}

void KavorCTLogic::OnProsthesisListSelect(qorEvent &event)
{
  // The list's event argument is the prosthesis type to select.
  SelectProsthesisByType(static_cast<int>(event.GetArg()));
}

void KavorCTLogic::MoveRotationCenter(qorEvent &event)
{
  // Picks of the picker-only router move the selected prosthesis's rotation centre; other
  // picks stop here.
  auto *prosthesis =
    appVMEProsthesis::SafeDownCast(m_OpManager ? m_OpManager->GetSelectedVme() : nullptr);
  auto *points = vtkPoints::SafeDownCast(event.GetVtkObj());
  if (prosthesis && m_PickerOnly && event.GetSender() == m_PickerOnly.Get() && points &&
      points->GetNumberOfPoints() > 0)
  {
    // Only the first point of the pick is used.
    prosthesis->SetRotationCenter(points->GetPoint(0));
  }
}

void KavorCTLogic::SlicerMoved()
{
  if (appPlanningViewInterface *view = GetPlanningView())
  {
    view->OnSlicerMoved();
  }
}

void KavorCTLogic::ProsthesisReset()
{
  // A reset forces the views to fit and realign; a change in `ProsthesisChanged` only follows the
  // selection when the view is set to.
  FitViewsToSelection(true);
  if (auto *sideBar = dynamic_cast<appSideBar *>(GetSideBar()))
  {
    sideBar->ResetVmePanel();
  }
}

void KavorCTLogic::ProsthesisChanged()
{
  FitViewsToSelection(false);
  if (auto *sideBar = dynamic_cast<appSideBar *>(GetSideBar()))
  {
    sideBar->ComputeOffset();
  }
}

void KavorCTLogic::AnswerImagesFolder(qorEvent &event)
{
  // The request is answered by writing into the event's string; an event without a string gets no
  // answer.
  if (qorString *answer = event.GetString())
  {
    *answer = GetImagesFolder();
  }
}

template<class Open>
void KavorCTLogic::OpenProjectFile(Open open)
{
  // While the flag is set, `VmeAdded` neither shows nor queues the loaded volumes; afterwards the
  // slicer is ensured and the project's nodes are shown in one pass.
  m_OpeningFile = true;
  open();
  m_OpeningFile = false;
  EnsureSlicer();
  ShowPlanningNodes();
}

// -----------------------------------------------------------------------------------------
// Start-up

void KavorCTLogic::CreateSideBar()
{
  m_SideBar = std::make_unique<appSideBar>(m_Win, MENU_VIEW_SIDEBAR, this);
}

void KavorCTLogic::Init(int argc, char **argv)
{
  // The planning steps of the start-up work with the managers too.
  qorLogicQuitting::Hold hold(*m_Quitting);
  // The version is set before the base start-up runs.
  m_Version = "2.0";
  qorLogicWithManagers::Init(argc, argv);
  if (m_Win)
  {
    m_Win->ShowDockPane("logbar", false);
  }
  // The user data folder must exist before `FirstRunSetUp` looks for its marker file there.
  qorGUIApplicationSettings::MakeUserFolder(qorGetAppDataDirectory().c_str());
  FirstRunSetUp();
  // The planning view is created through the event path before the cursor router is pushed onto
  // it.
  qorEvent create(this, VIEW_CREATE, static_cast<long>(PLANNING_VIEW_TEMPLATE));
  OnEvent(&create);
  m_MouseCursors = appInteractorMouseCursors::New();
  qorEvent push(this, PER_PUSH, static_cast<qorObject *>(m_MouseCursors.Get()));
  OnEvent(&push);
}

bool KavorCTLogic::FirstRunSetUp()
{
  // The marker file records a completed first run; while it is missing, every start repeats the
  // set-up.
  const std::string marker = qorGetAppDataDirectory() + "/firstRun";
  if (wxFileName::FileExists(wxString::FromUTF8(marker)))
  {
    return true;
  }
  // Each step below logs and returns false on failure without writing the marker, so the set-up
  // runs again at the next start.
  const std::string shipped = m_ConfigDirectory + "/" + DATABASE_FOLDER + "/";
  const std::string folder = appProsthesisDB::GetDataBaseDirectory();
  const std::string database = folder + "/" + appProsthesisDB::FILE_NAME;
  if (!qorGUIApplicationSettings::MakeUserFolder(folder.c_str()))
  {
    qorLogMessage("The prosthesis database folder %s could not be made.", folder.c_str());
    return false;
  }
  // The user's own database is never replaced by the shipped one.
  if (!wxFileName::FileExists(wxString::FromUTF8(database)) &&
      !CopyWhole(shipped + appProsthesisDB::FILE_NAME, database))
  {
    qorLogMessage("The prosthesis database could not be copied to %s.", database.c_str());
    return false;
  }
  // The demonstration prostheses come through the operation that adds archives to the
  // database; until it is plugged the set-up waits for the next start.
  appProsthesisArchiveImporter *importer = nullptr;
  // Takes the first plugged operation that is an archive importer.
  for (int i = 0; m_OpManager && i < m_OpManager->GetNumberOfOps() && !importer; ++i)
  {
    importer = dynamic_cast<appProsthesisArchiveImporter *>(m_OpManager->GetOp(i));
  }
  const std::string archive = shipped + "DemoProsthesis.zip";
  if (!importer || !importer->ImportArchive(archive.c_str()))
  {
    qorLogMessage("The demonstration prostheses of %s are not in the database yet.",
                  archive.c_str());
    return false;
  }
  // The empty marker file is written last, only after every step has succeeded.
  if (FILE *file = std::fopen(marker.c_str(), "w"))
  {
    std::fclose(file);
    return true;
  }
  return false;
}

// -----------------------------------------------------------------------------------------
// Enabling the tools

qorOp *KavorCTLogic::GetOperation(const char *typeName) const
{
  // Returns the first operation whose type name matches exactly; null for a null name, without a
  // manager, or with no match.
  for (int i = 0; m_OpManager && typeName && i < m_OpManager->GetNumberOfOps(); ++i)
  {
    qorOp *op = m_OpManager->GetOp(i);
    if (op && std::string(op->GetTypeName()) == typeName)
    {
      return op;
    }
  }
  return nullptr;
}

void KavorCTLogic::EnableMenuAndToolbar()
{
  qorLogicWithManagers::EnableMenuAndToolbar();
  qorVME *selected = m_OpManager ? m_OpManager->GetSelectedVme() : nullptr;
  for (const PlanningTool &tool : g_Tools)
  {
    qorOp *op = GetOperation(tool.Operation);
    // A tool is enabled only when the program is idle, a node is selected, its operation is
    // plugged and that operation accepts the node.
    EnableItem(tool.Id, IsIdle() && selected && op && op->Accept(selected));
  }
  // While not idle, snapshots are disabled as well; when idle, the base class's state is kept.
  if (!IsIdle())
  {
    EnableItem(CREATE_SNAPSHOT, false);
    EnableItem(MANAGE_SNAPSHOT, false);
  }
}

// -----------------------------------------------------------------------------------------
// Nodes

void KavorCTLogic::VmeAdded(qorVME *node)
{
  qorLogicWithManagers::VmeAdded(node);
  // A grey volume added outside a file open is shown, blend slices are reset, and the volume is
  // queued for slicing.
  if (qorVMEVolumeGray::SafeDownCast(node) && !m_OpeningFile)
  {
    VmeShow(node, true);
    ResetBlendSlices();
    m_AddedVolume = node;
  }
}

void KavorCTLogic::VmeAdd(qorVME *node)
{
  qorLogicWithManagers::VmeAdd(node);
  // During an operation, slicing waits for `OpRunTerminated`, so a volume imported by an operation
  // is sliced once the operation ends.
  if (!IsOperationRunning())
  {
    SliceAddedVolume();
  }
}

void KavorCTLogic::OpRunTerminated()
{
  qorLogicWithManagers::OpRunTerminated();
  SliceAddedVolume();
}

void KavorCTLogic::SliceAddedVolume()
{
  // The queue is emptied first so that each added volume is handled once, and the smart pointer
  // keeps it alive meanwhile.
  const qorSmartPointer<qorVME> volume = m_AddedVolume;
  m_AddedVolume = nullptr;
  // A volume that is no longer under the current root is dropped.
  if (!volume || !m_VMEManager || volume->GetRoot() != m_VMEManager->GetRoot())
  {
    return;
  }
  if (appVMESlicerTransform *slicer = EnsureSlicer())
  {
    if (m_ViewManager && m_ViewManager->GetSelectedView())
    {
      // The slicer is bound to the volume only when a view is selected, but it is shown in any
      // case.
      slicer->SetSlicedVME(volume);
    }
    VmeShow(slicer, true);
  }
  CameraUpdate();
}

void KavorCTLogic::VmeSelect(qorVME *node)
{
  // Picking a component selects the prosthesis above it; without one, `node` becomes null and
  // nothing is selected.
  if (appVMEProsthesisComponent::SafeDownCast(node))
  {
    qorVME *owner = node->GetParent();
    while (owner && !appVMEProsthesis::SafeDownCast(owner))
    {
      owner = owner->GetParent();
    }
    node = owner;
  }
  // Only prostheses and the root can be selected; other nodes are ignored.
  if (appVMEProsthesis::SafeDownCast(node) || qorVMERoot::SafeDownCast(node))
  {
    qorLogicWithManagers::VmeSelect(node);
  }
}

void KavorCTLogic::VmeShow(qorVME *node, bool show)
{
  if (auto *prosthesis = appVMEProsthesis::SafeDownCast(node))
  {
    for (int i = 0; i < prosthesis->GetNumberOfComponents(); ++i)
    {
      appVMEProsthesisComponent *component = prosthesis->GetComponent(i);
      // Showing a prosthesis shows only the components whose own show flag is set; hiding it hides
      // them all.
      qorLogicWithManagers::VmeShow(component, show && component->GetShow());
    }
    if (qorView *view = m_ViewManager ? m_ViewManager->GetSelectedView() : nullptr)
    {
      view->CameraUpdate();
    }
  }
  else if (qorVMEVolumeGray::SafeDownCast(node) && show)
  {
    appVMESlicerTransform *slicer = GetSlicer();
    if (slicer && m_ViewManager && m_ViewManager->GetSelectedView())
    {
      slicer->SetSlicedVME(node);
    }
    UpdateSide();
  }
  // Every node, the prosthesis itself included, is also shown or hidden by the base class.
  qorLogicWithManagers::VmeShow(node, show);
}

void KavorCTLogic::ShowPlanningNodes()
{
  qorVME *volume = nullptr;
  std::vector<appVMEProsthesis *> prostheses;
  // The last grey volume found in the traversal is shown, and every prosthesis is collected.
  for (qorVME *node : appTreeNodes(m_VMEManager ? m_VMEManager->GetRoot() : nullptr))
  {
    if (qorVMEVolumeGray::SafeDownCast(node))
    {
      volume = node;
    }
    if (auto *prosthesis = appVMEProsthesis::SafeDownCast(node))
    {
      prostheses.push_back(prosthesis);
    }
  }
  if (volume)
  {
    VmeShow(volume, true);
  }
  if (appVMESlicerTransform *slicer = GetSlicer())
  {
    VmeShow(slicer, true);
  }
  if (!prostheses.empty())
  {
    // The last prosthesis found is selected before all of them are shown.
    VmeSelect(prostheses.back());
    for (appVMEProsthesis *prosthesis : prostheses)
    {
      VmeShow(prosthesis, true);
    }
  }
}

appVMESlicerTransform *KavorCTLogic::GetSlicer()
{
  appVMESlicerTransform *found = nullptr;
  for (qorVME *node : appTreeNodes(m_VMEManager ? m_VMEManager->GetRoot() : nullptr))
  {
    if (auto *slicer = appVMESlicerTransform::SafeDownCast(node))
    {
      // The last slicer in the traversal wins.
      found = slicer;
    }
  }
  return found;
}

appVMESlicerTransform *KavorCTLogic::EnsureSlicer()
{
  if (appVMESlicerTransform *found = GetSlicer())
  {
    return found;
  }
  qorVME *volume = nullptr;
  for (qorVME *node : appTreeNodes(m_VMEManager ? m_VMEManager->GetRoot() : nullptr))
  {
    if (qorVMEVolumeGray::SafeDownCast(node))
    {
      volume = node;
    }
  }
  if (!volume)
  {
    return nullptr;
  }
  // A new slicer goes under the last grey volume, and the tag hides it from the tree.
  const qorSmartPointer<appVMESlicerTransform> slicer = appVMESlicerTransform::New();
  slicer->SetName("slicer");
  slicer->GetTagArray()->SetTag(qorTagItem("VISIBLE_IN_THE_TREE", 0.0));
  // Null when it cannot be reparented; the failure is logged.
  if (slicer->ReparentTo(volume) != QOR_OK)
  {
    qorLogMessage("The slicer could not be put under %s.", volume->GetName());
    return nullptr;
  }
  return slicer;
}

void KavorCTLogic::SelectProsthesisByType(int type)
{
  qorVME *selected = m_OpManager ? m_OpManager->GetSelectedVme() : nullptr;
  for (qorVME *node : appTreeNodes(m_VMEManager ? m_VMEManager->GetRoot() : nullptr))
  {
    auto *prosthesis = appVMEProsthesis::SafeDownCast(node);
    // Every other prosthesis of the type is selected in turn, so the last one found stays
    // selected; the current selection is skipped.
    if (prosthesis && node != selected && prosthesis->GetProsthesisType() == type)
    {
      VmeSelect(node);
    }
  }
}

// -----------------------------------------------------------------------------------------
// The project's images

qorString KavorCTLogic::GetImagesFolder()
{
  if (!m_VMEManager)
  {
    return qorString();
  }
  // An unsaved project is saved first; if it still has no file name afterwards, the answer is
  // empty.
  if (!*m_VMEManager->GetFileName())
  {
    FileSaveAs();
    CameraUpdate();
  }
  // A compressed project's document lives in its working folder, which is packed on saving.
  const char *document = m_VMEManager->GetFileName();
  if (!*document)
  {
    return qorString();
  }
  // For example, a project `/p/case.hip` gives `/p/images/`, and the folder is created if needed.
  const wxString folder = wxFileName(wxString::FromUTF8(document)).GetPath() + "/images";
  if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT))
  {
    qorLogMessage("The images folder %s could not be made.", folder.utf8_str().data());
    return qorString();
  }
  return qorString(folder + "/");
}

// -----------------------------------------------------------------------------------------
// The planning view

appPlanningViewInterface *KavorCTLogic::GetPlanningView() const
{
  qorView *view = m_ViewManager ? m_ViewManager->GetSelectedView() : nullptr;
  // Null when the selected view is not a planning view.
  return dynamic_cast<appPlanningViewInterface *>(view);
}

void KavorCTLogic::ViewCreate(int templateId)
{
  if (!m_ViewManager)
  {
    return;
  }
  qorLogicQuitting::Hold hold(*m_Quitting);
  // A planning view is created only when none is selected; otherwise only the layout changes.
  if (!m_ViewManager->GetSelectedView())
  {
    const qorSmartPointer<qorView> view = m_ViewManager->ViewCreate(PLANNING_VIEW_TEMPLATE);
    if (view && view->GetFrame())
    {
      // The frame's current size becomes its largest size.
      view->GetFrame()->SetMaxSize(view->GetFrame()->GetSize());
    }
    if (view)
    {
      // The new view is the one worked with, whether or not its frame is activated.
      qorEvent select(this, VIEW_SELECT, view.Get());
      m_ViewManager->OnEvent(&select);
    }
    ShowPlanningNodes();
  }
  if (appPlanningViewInterface *planning = GetPlanningView())
  {
    // Turns the template id back into the layout. Example: `TOOL_VIEW_SLICES` gives
    // `PLANNING_VIEW_TEMPLATE` + `LAYOUT_SLICES`, so the layout is `LAYOUT_SLICES`.
    planning->SetPlanningLayout(templateId - PLANNING_VIEW_TEMPLATE);
  }
}

int KavorCTLogic::LateralProjection(const char *side)
{
  // Brackets and quotes are stripped and `^` and `_` become spaces. Example: `("Left")` becomes
  // `Left` and gives 1, `Right` gives 2, while `Left_Hip` becomes `Left Hip` and gives 0, as does
  // null.
  wxString text = wxString::FromUTF8(side ? side : "");
  text.Replace("(\"", "");
  text.Replace("\")", "");
  text.Replace("\"", "");
  text.Replace("^", " ");
  text.Replace("_", " ");
  if (text == "Left")
  {
    return 1;
  }
  return text == "Right" ? 2 : 0;
}

void KavorCTLogic::UpdateSide()
{
  appPlanningViewInterface *view = GetPlanningView();
  if (!view || !m_VMEManager || !m_VMEManager->GetRoot())
  {
    return;
  }
  qorTagItem *side = m_VMEManager->GetRoot()->GetTagArray()->GetTag("SideProsthesis");
  // With a side tag the slices are adjusted and the lateral projection follows the side; without
  // one the slices are reset and the projection is 0.
  if (side)
  {
    qorString value;
    side->GetValueAsSingleString(value);
    view->AdjustSlices();
    view->SetLateralProjection(LateralProjection(value.GetCStr()));
    return;
  }
  view->ResetSlicesCommand();
  view->SetLateralProjection(0);
}

void KavorCTLogic::FitViewsToSelection(bool force)
{
  appPlanningViewInterface *view = GetPlanningView();
  if (!view)
  {
    return;
  }
  // Forced, or following the selection: slices are adjusted and the state saved. When forced, a
  // successful frontal alignment ends the call.
  if (force || view->GetFollowSelected())
  {
    view->AdjustSlices();
    view->SaveState();
    if (force && view->AlignToImplantFrontalPlane())
    {
      return;
    }
  }
  else
  {
    view->UpdateBlendCTCamera();
  }
  // The arbitrary camera is updated unless the slicer is locked and the frontal alignment
  // succeeds; with an unlocked slicer the alignment is not attempted here.
  if (!view->IsSlicerLocked() || !view->AlignToImplantFrontalPlane())
  {
    view->UpdateArbitraryCamera();
  }
}

void KavorCTLogic::ToggleFollowSelection()
{
  if (appPlanningViewInterface *view = GetPlanningView())
  {
    view->SetFollowSelected(!view->GetFollowSelected());
    view->AdjustSlices();
    view->SaveState();
  }
}

void KavorCTLogic::ResetBlendSlices()
{
  if (appPlanningViewInterface *view = GetPlanningView())
  {
    view->ResetSlicesCommand();
    view->SaveState();
  }
}

void KavorCTLogic::SetPickerOnlyMode(bool on)
{
  // Setting the current mode again does nothing.
  if (on == m_PickerOnlyMode)
  {
    return;
  }
  m_PickerOnlyMode = on;
  auto *prosthesis =
    appVMEProsthesis::SafeDownCast(m_OpManager ? m_OpManager->GetSelectedVme() : nullptr);
  if (!prosthesis)
  {
    // Without a selected prosthesis, the mode flag still changes but nothing else happens.
    return;
  }
  qorView *view = m_ViewManager ? m_ViewManager->GetSelectedView() : nullptr;
  if (view && view->GetWindow())
  {
    view->GetWindow()->SetCursor(wxCursor(on ? wxCURSOR_BULLSEYE : wxCURSOR_ARROW));
  }
  if (on)
  {
    // The picker router is created once, with select mode off, and reused.
    if (!m_PickerOnly)
    {
      m_PickerOnly = appInteractorPickerOnly::New();
      m_PickerOnly->SetSelectMode(false);
    }
    m_PickerPushed = true;
    // The prosthesis is locked while picking and unlocked when the mode ends.
    prosthesis->SetLocked(true);
    qorEvent push(this, PER_PUSH, static_cast<qorObject *>(m_PickerOnly.Get()));
    OnEvent(&push);
    return;
  }
  // The router is popped only if this logic pushed it.
  if (m_PickerPushed)
  {
    qorEvent pop(this, PER_POP);
    OnEvent(&pop);
  }
  prosthesis->SetLocked(false);
  m_PickerPushed = false;
}
