/*
 * Takes 2-D measures on the planning views of a gray volume and keeps each finished one. OpRun
 * settles the volume, makes the distance, angle and indicator interactors, finds or makes the
 * measures group and builds the panel from the group's image children. When an interactor event
 * grows the base's history, OnEvent sends ID_STORE and then ID_UNDO_MEASURE to itself.
 * StoreMeasure names the measure, appends a list entry and captures the render window into an
 * image node. RemoveEntry drops an entry and its node by name, and ShowMeasures opens the viewer
 * on the group.
 */
#include "appOp2DMeasure.h"

#include "appInteractor2DAngle.h"
#include "appInteractor2DDistance.h"
#include "appInteractor2DIndicator.h"
#include "appPlanningLookups.h"
#include "appPlanningViewInterface.h"
#include "appViewSliceBlendCompound.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIImageViewer.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>
#include <wx/intl.h>
#include <wx/listbox.h>

#include <algorithm>

namespace
{
/** The degree sign and "_", in UTF-8 like every name in the project. */
constexpr char DEGREE_UNIT[] = "\xC2\xB0_";
constexpr char DISTANCE_UNIT[] = "mm_";

// Indexed by m_Category, so the order must follow ANTEVERSION (0) to LATERALIZATION (3).
const char *const g_CategoryDescriptions[] = { "Anteversion",
                                               "Resection",
                                               "Sinking",
                                               "Lateralization" };
// Indexed by m_OtherType, in the order of the second radio box's five choices; Description bounds
// the index by 5.
const char *const g_OtherDescriptions[] = { "Points",
                                            "Lines",
                                            "Angle_by_lines",
                                            "Angle_by_points",
                                            "Indicator" };
} // namespace

appOp2DMeasure::appOp2DMeasure(const char *label)
  : qorOp2DMeasure(label)
  , m_Viewer(std::make_unique<qorGUIImageViewer>(this))
{
  m_Viewer->SetTitle("Measures");
  // The OK and Cancel buttons and the run-result events all end the run through this class's
  // OpStop.
  m_Handlers.Set(wxOK, [this](qorEvent &) { OpStop(OP_RUN_OK); });
  m_Handlers.Set(wxCANCEL, [this](qorEvent &) { OpStop(OP_RUN_CANCEL); });
  m_Handlers.Set(OP_RUN_OK, [this](qorEvent &) { OpStop(OP_RUN_OK); });
  m_Handlers.Set(OP_RUN_CANCEL, [this](qorEvent &) { OpStop(OP_RUN_CANCEL); });
  m_Handlers.Set(ID_OTHER_TYPE, [this](qorEvent &) { OnOtherTypeChosen(); });
  m_Handlers.Set(ID_STORE, [this](qorEvent &) { StoreMeasure(); });
  m_Handlers.Set(ID_REMOVE, [this](qorEvent &) { RemoveEntry(); });
  m_Handlers.Set(ID_VIEW, [this](qorEvent &) { ShowMeasures(); });
}

appOp2DMeasure::~appOp2DMeasure() = default;

void appOp2DMeasure::ShowMeasures()
{
  // With no list or no selection (-1), std::max makes the viewer start at the first picture, index
  // 0.
  const int selected = m_MeasureList ? m_MeasureList->GetSelection() : -1;
  m_Viewer->ShowImageDialog(m_MeasuresGroup, std::max(selected, 0));
}

std::unique_ptr<qorOp> appOp2DMeasure::Copy()
{
  return CopyAs<appOp2DMeasure>();
}

bool appOp2DMeasure::Accept(qorVME *node)
{
  bool volume = false;
  // Walks the whole tree from the root, so any gray volume anywhere in the node's tree accepts it;
  // a null node gives a null root.
  ForEachInSubtree(node ? node->GetRoot() : nullptr,
                   [&volume](qorVME *n) { volume = volume || n->IsATypeName("qorVMEVolumeGray"); });
  return volume;
}

void appOp2DMeasure::OnEvent(qorEventBase *event)
{
  auto *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    return;
  }
  const int id = e->GetId();
  // Only indicator, distance and angle events can finish a measure; everything else goes straight
  // to the base.
  if (id != INDICATOR_EVENT && id != DISTANCE_EVENT && id != ANGLE_EVENT)
  {
    qorOp2DMeasure::OnEvent(event);
    return;
  }
  const size_t before = m_History.size();
  qorOp2DMeasure::OnEvent(event);
  // A measure counts as finished when the base handler grew m_History. While the store and the
  // undo run through OnEvent, the flag keeps any further growth of the history from being stored
  // again.
  if (m_History.size() > before && !m_StoreInProgress)
  {
    m_StoreInProgress = true;
    qorEvent store(this, ID_STORE);
    OnEvent(&store);
    // The stored measure leaves the view, so the next one starts clean.
    qorEvent undo(this, ID_UNDO_MEASURE);
    OnEvent(&undo);
    m_StoreInProgress = false;
  }
}

void appOp2DMeasure::OpRun()
{
  qorVME *volume = nullptr;
  // Without a volume the run is cancelled through the base OpStop, so the input is not reported as
  // modified.
  if (appSelectVolume(m_Listener, m_Input, APP_LOOKUP_REQUIRED, volume) != QOR_OK || !volume)
  {
    qorOp::OpStop(OP_RUN_CANCEL);
    return;
  }
  SetInput(volume);
  m_Viewer->SetMouse(m_Mouse);

  m_DistanceInteractor = appInteractor2DDistance::New();
  m_DistanceInteractor->SetListener(this);
  m_DistanceInteractor->SetColor(1.0, 0.5, 0.0);
  m_AngleInteractor = appInteractor2DAngle::New();
  // The starting mode, lines on the angle interactor, matches the default category ANTEVERSION,
  // which OnMeasureTypeChosen also maps to LINES.
  m_MeasureType = LINES;
  if (m_Listener)
  {
    // The angle interactor is pushed only when a listener exists to receive the push.
    qorEvent push(this, PER_PUSH, static_cast<qorObject *>(m_AngleInteractor.Get()));
    Send(push);
  }
  m_AngleInteractor->SetListener(this);
  m_IndicatorInteractor = appInteractor2DIndicator::New();
  m_IndicatorInteractor->SetListener(this);
  m_DistanceInteractor->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
  m_AngleInteractor->SetMeasureType(qorInteractor2DAngle::ANGLE_BY_LINES);

  qorVME *root = volume->GetRoot();
  qorVMEGroup *found = appFindPlanningGroup(root, APP_NODE_MEASURES);
  if (m_MeasuresGroup != found)
  {
    m_MeasuresGroup = found;
  }
  if (!m_MeasuresGroup)
  {
    // The new group is tagged as hidden in the tree and kept only if it can be put below the root.
    // Otherwise m_MeasuresGroup stays null and StoreMeasure stores no pictures.
    qorSmartPointer<qorVMEGroup> group = qorVMEGroup::New();
    group->SetName(APP_NODE_MEASURES);
    group->GetTagArray()->SetTag(qorTagItem("VISIBLE_IN_THE_TREE", 0.0));
    if (group->ReparentTo(root) == QOR_OK)
    {
      m_MeasuresGroup = group;
    }
  }

  m_Gui = new qorGUI(this);
  m_Gui->Label("");
  m_Gui->Label(_("Hold down CTRL").utf8_string().c_str(), true);
  m_Gui->Label(_("  to enable Measures").utf8_string().c_str(), true);
  m_Gui->Label("");
  m_Gui->Label(_("Measure type").utf8_string().c_str(), true);
  const wxString categories[] = {
    _("Anteversion"), _("Resection"), _("Sinking"), _("Lateralization"), _("Other measures")
  };
  // Bound to m_Category: the five choices are in enum order, ANTEVERSION to OTHER_MEASURES.
  m_Gui->Radio(ID_CATEGORY, wxEmptyString, &m_Category, 5, categories, 1);
  const wxString others[] = {
    _("Points"), _("Lines"), _("Angle by lines"), _("Angle by points"), _("Indicator")
  };
  m_Gui->Radio(ID_OTHER_TYPE, wxEmptyString, &m_OtherType, 5, others, 1);
  // Stays disabled until the category "Other measures" is chosen, see OnMeasureTypeChosen.
  m_Gui->Enable(ID_OTHER_TYPE, false);
  m_Gui->Divider(1);
  m_Gui->Divider();
  m_Gui->Label(_("Measure description").utf8_string().c_str(), true);
  m_MeasureList = m_Gui->ListBox(ID_MEASURE_LIST, wxEmptyString, 60);
  // Pictures kept by earlier runs reappear as entries; children that are not image nodes are
  // skipped.
  for (int i = 0; m_MeasuresGroup && i < m_MeasuresGroup->GetNumberOfChildren(); ++i)
  {
    qorVME *child = m_MeasuresGroup->GetChild(i);
    if (qorVMEImage::SafeDownCast(child))
    {
      m_MeasureList->Append(wxString::FromUTF8(child->GetName()));
    }
  }
  m_Gui->TwoButtons(ID_REMOVE, ID_VIEW, _("Remove"), _("View"));
  const bool listed = m_MeasureList->GetCount() > 0;
  m_Gui->Enable(ID_REMOVE, listed);
  m_Gui->Enable(ID_VIEW, listed);
  m_Gui->Divider(1);
  m_Gui->Divider();
  m_Gui->Label("");
  m_Gui->OkCancel();
  ShowGui();
}

void appOp2DMeasure::OnMeasureTypeChosen()
{
  // Does nothing before OpRun has made the interactors.
  if (!m_DistanceInteractor || !m_AngleInteractor)
  {
    return;
  }
  EnableWidget(ID_OTHER_TYPE, m_Category == OTHER_MEASURES);
  if (m_Category == OTHER_MEASURES)
  {
    // The measure taken is the one the type box shows, not the last category's.
    OnOtherTypeChosen();
    return;
  }
  // Anteversion is measured as lines on the angle interactor; resection, sinking and
  // lateralization are measured as points on the distance interactor.
  m_MeasureType = m_Category == ANTEVERSION ? LINES : POINTS;
  // If a label is pending on the distance or indicator interactor, the interactor is still pushed
  // but its measure type is left as it is. The user is told, and the mode is forced to POINTS.
  const bool pending = m_DistanceInteractor->IsLabelPending() ||
                       (m_IndicatorInteractor && m_IndicatorInteractor->IsLabelPending());
  if (m_MeasureType == POINTS)
  {
    PushInteractor(m_DistanceInteractor);
    m_DistanceMeasure = LastDistanceText();
    if (!pending)
    {
      m_DistanceInteractor->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
    }
  }
  else
  {
    PushInteractor(m_AngleInteractor);
    m_AngleMeasure = LastAngleText();
    if (!pending)
    {
      m_AngleInteractor->SetMeasureType(qorInteractor2DAngle::ANGLE_BY_LINES);
    }
  }
  if (pending)
  {
    LabelPendingTold();
    m_MeasureType = POINTS;
  }
  Refresh();
}

void appOp2DMeasure::OnOtherTypeChosen()
{
  m_MeasureType = m_OtherType;
  qorOp2DMeasure::OnMeasureTypeChosen();
}

bool appOp2DMeasure::ModeIsDistance() const
{
  return m_MeasureType == POINTS || m_MeasureType == LINES;
}

qorInteractor2DMeasure *appOp2DMeasure::CurrentInteractor() const
{
  // In the four categories, POINTS means the distance interactor and anything else the angle
  // interactor. Under "Other measures", POINTS and LINES pick the distance interactor, INDICATOR
  // the indicator interactor, and the rest the angle interactor.
  if (m_Category != OTHER_MEASURES)
  {
    return m_MeasureType == POINTS ? static_cast<qorInteractor2DMeasure *>(m_DistanceInteractor)
                                   : static_cast<qorInteractor2DMeasure *>(m_AngleInteractor);
  }
  if (ModeIsDistance())
  {
    return m_DistanceInteractor;
  }
  return m_MeasureType == INDICATOR ? static_cast<qorInteractor2DMeasure *>(m_IndicatorInteractor)
                                    : static_cast<qorInteractor2DMeasure *>(m_AngleInteractor);
}

const char *appOp2DMeasure::Description() const
{
  // For example RESECTION (1) gives "Resection", and OTHER_MEASURES with m_OtherType 3 gives
  // "Angle_by_points". An out-of-range type gives "", and StoreMeasure then adds no entry and no
  // picture.
  if (m_Category >= ANTEVERSION && m_Category < OTHER_MEASURES)
  {
    return g_CategoryDescriptions[m_Category];
  }
  return m_OtherType >= 0 && m_OtherType < 5 ? g_OtherDescriptions[m_OtherType] : "";
}

void appOp2DMeasure::StoreMeasure()
{
  qorInteractor2DMeasure *chosen = CurrentInteractor();
  if (!chosen || !m_MeasureList)
  {
    return;
  }
  m_MeasureDescription = Description();
  // The other interactors hide their measures and the chosen one shows only its last, so the
  // picture holds just the new measure; both are undone after the capture.
  qorInteractor2DMeasure *all[] = { m_DistanceInteractor,
                                    m_AngleInteractor,
                                    m_IndicatorInteractor };
  for (qorInteractor2DMeasure *interactor : all)
  {
    if (interactor != chosen)
    {
      interactor->ShowMeasures(false);
    }
  }
  chosen->ShowOnlyLastMeasure(true);
  qorString label = chosen->GetLastMeasureLabel();
  label << " - " << m_MeasureDescription;
  chosen->SetLabel(label);
  const int last = chosen->GetNumberOfMeasures() - 1;
  vtkRenderer *renderer = chosen->GetMeasureRenderer(last);
  // The anteversion picture shows the CT through a half-transparent slice blend.
  appViewSliceBlendCompound *blend = m_Category == ANTEVERSION ? SelectedBlendCompound() : nullptr;
  // The blend's opacity is remembered so that it can be restored once the picture is taken.
  const double opacity = blend ? blend->GetOpacity() : 0.0;
  if (blend)
  {
    blend->SetOpacity(0.5);
  }

  if (!m_MeasureDescription.IsEmpty())
  {
    // The distance modes of the chosen interactor name the value; angles and arrows take the angle.
    qorString name;
    if (chosen == m_DistanceInteractor.Get())
    {
      // For example, a distance text of "12.35" with the unit and the description "Resection"
      // gives "12.35mm_Resection"; the same string names the node.
      name << m_DistanceMeasure << DISTANCE_UNIT;
    }
    else
    {
      name << m_AngleMeasure << DEGREE_UNIT;
    }
    name << m_MeasureDescription;
    m_MeasureList->Append(wxGetTranslation(wxString::FromUTF8(name.GetCStr())));
    EnableWidget(ID_REMOVE, true);
    EnableWidget(ID_VIEW, true);
    if (m_MeasuresGroup && renderer)
    {
      StorePicture(renderer, name.GetCStr());
    }
  }
  if (blend)
  {
    blend->SetOpacity(opacity);
  }

  // Selects the last entry. When nothing was appended, this is the entry that was already last.
  SelectEntry(static_cast<int>(m_MeasureList->GetCount()) - 1);
  chosen->ShowOnlyLastMeasure(false);
  for (qorInteractor2DMeasure *interactor : all)
  {
    if (interactor != chosen)
    {
      interactor->ShowMeasures(true);
    }
  }
  m_MeasureDescription = "";
}

appViewSliceBlendCompound *appOp2DMeasure::SelectedBlendCompound()
{
  qorEvent query(this, VIEW_SELECTED);
  Send(query);
  // The receiver of the VIEW_SELECTED query fills in the view; a view that is not a planning view
  // gives no blend.
  auto *view = dynamic_cast<appPlanningViewInterface *>(query.GetView());
  return view ? view->GetBlendCompound() : nullptr;
}

void appOp2DMeasure::StorePicture(vtkRenderer *renderer, const std::string &name)
{
  vtkRenderWindow *window = renderer->GetRenderWindow();
  if (!window)
  {
    return;
  }
  // Renders first so the back buffer, read without a rerender, holds the current drawing.
  window->Render();
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window);
  capture->SetInputBufferTypeToRGB();
  capture->ReadFrontBufferOff();
  capture->ShouldRerenderOff();
  capture->Update();
  vtkImageData *captured = capture->GetOutput();
  int dims[3];
  captured->GetDimensions(dims);
  if (dims[0] < 1 || dims[1] < 1)
  {
    return;
  }
  // The picture's rows run from the top, as in the snapshots.
  vtkNew<vtkImageData> image;
  image->SetDimensions(dims[0], dims[1], 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  const size_t rowBytes = 3 * static_cast<size_t>(dims[0]);
  // Copies the rows in reverse: with dims[1] = 4, output row 0 takes captured row 3 and output row
  // 3 takes captured row 0.
  for (int row = 0; row < dims[1]; ++row)
  {
    const auto *source =
      static_cast<const unsigned char *>(captured->GetScalarPointer(0, dims[1] - 1 - row, 0));
    std::copy(
      source, source + rowBytes, static_cast<unsigned char *>(image->GetScalarPointer(0, row, 0)));
  }
  // If the image cannot be set, nothing is stored and nothing is logged; only a failed reparent is
  // logged.
  qorSmartPointer<qorVMEImage> node = qorVMEImage::New();
  if (node->SetData(image.Get(), 0) != QOR_OK)
  {
    return;
  }
  node->SetName(name.c_str());
  node->SetTimeStamp(0);
  if (node->ReparentTo(m_MeasuresGroup) != QOR_OK)
  {
    qorLogMessage("The measure %s could not be kept", name.c_str());
  }
}

void appOp2DMeasure::SelectEntry(int index)
{
  if (index < 0 || index >= static_cast<int>(m_MeasureList->GetCount()))
  {
    return;
  }
  // As by the user: the panel keeps the selection it hears of across its refreshes.
  m_MeasureList->SetSelection(index);
  // wxListBox::SetSelection sends no wxEVT_LISTBOX, so the event is built and processed here.
  wxCommandEvent selected(wxEVT_LISTBOX, m_MeasureList->GetId());
  selected.SetEventObject(m_MeasureList);
  selected.SetInt(index);
  m_MeasureList->GetEventHandler()->ProcessEvent(selected);
}

void appOp2DMeasure::RemoveEntry()
{
  const int selected = m_MeasureList ? m_MeasureList->GetSelection() : wxNOT_FOUND;
  if (selected == wxNOT_FOUND)
  {
    return;
  }
  // The node is found by its name; the first child whose name matches is removed. When none
  // matches, only the list entry goes.
  const std::string name =
    m_MeasureList->GetString(static_cast<unsigned int>(selected)).utf8_string();
  for (int i = 0; m_MeasuresGroup && i < m_MeasuresGroup->GetNumberOfChildren(); ++i)
  {
    qorVME *child = m_MeasuresGroup->GetChild(i);
    if (name == child->GetName())
    {
      m_MeasuresGroup->RemoveChild(child);
      break;
    }
  }
  m_MeasureList->Delete(static_cast<unsigned int>(selected));
  const int count = static_cast<int>(m_MeasureList->GetCount());
  // With three entries, removing index 2 leaves two entries and selects index 1. Removing the only
  // entry selects -1, which SelectEntry ignores.
  SelectEntry(std::min(selected, count - 1));
  EnableWidget(ID_REMOVE, count > 0);
  EnableWidget(ID_VIEW, count > 0);
}

void appOp2DMeasure::OpStop(int result)
{
  // Reports the input as modified to the logic manager before the run ends, on every result.
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->VmeModified(m_Input);
  }
  EndRun(result);
}

void appOp2DMeasure::Print(std::ostream &os, const int tabs) const
{
  qorOp2DMeasure::Print(os, tabs);
  // Indents two spaces deeper than the base's lines.
  const std::string indent(static_cast<size_t>(tabs) + 2, ' ');
  os << indent << "StoreInProgress: " << m_StoreInProgress << "\n"
     << indent << "Category: " << m_Category << "\n"
     << indent << "OtherType: " << m_OtherType << "\n"
     << indent << "MeasuresGroup: " << (m_MeasuresGroup ? m_MeasuresGroup->GetName() : "none")
     << "\n";
}
