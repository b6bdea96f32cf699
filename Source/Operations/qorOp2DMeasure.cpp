/*
 * Runs an interactive 2D measurement with three interactors for distance, angle and indicator,
 * made in OpRun; the one matching the chosen measure type is pushed through the listener.
 * Interactor events update the shown value texts, the enabled entry fields and a history stack
 * that Undo Measure pops. The user may type a manual value or a label, and Store appends a
 * described value to a list restored from and written back to a tag on the input's root. Every way
 * out reaches OpStop, which saves the list and calls EndRun to remove meters, hide the panel, pop
 * the interactor and send the end event last.
 */
#include "qorOp2DMeasure.h"

#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIChooser.h"
#include "qorInteractor2DAngle.h"
#include "qorInteractor2DDistance.h"
#include "qorInteractor2DIndicator.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVME.h"

#include <wx/intl.h>
#include <wx/listbox.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr char DEGREE_SIGN[] = "\xC2\xB0";
// The tag on the input's root holding one string component per list entry.
constexpr char TAG_NAME[] = "2D_MEASURE";

// Returns the translation of the text as a UTF-8 qorString.
qorString Tr(const char *text)
{
  return qorString(wxGetTranslation(text).utf8_string().c_str());
}

/** Reads the whole text as a number. */
bool ReadNumber(const qorString &text, double &value)
{
  // Leading spaces are skipped by strtod; only trailing spaces may follow the number. E.g. "12.5 "
  // gives true, while "12mm", "" and "inf" give false.
  const char *begin = text.GetCStr();
  char *end = nullptr;
  value = std::strtod(begin, &end);
  if (end == begin)
  {
    return false;
  }
  while (*end == ' ')
  {
    ++end;
  }
  return *end == '\0' && std::isfinite(value);
}
} // namespace

qorOp2DMeasure::qorOp2DMeasure(const char *label)
  : qorOp(label)
{
  // CopyAs passes this flag on, so every run copy can undo.
  m_CanUndo = true;
  m_OpKind = OPTYPE_OP;
  // These four rows share one handler: the run ends with OP_RUN_CANCEL only when no label is
  // pending.
  m_Handlers.Set(wxOK, [this](qorEvent &) { CancelUnlessLabelPending(); });
  m_Handlers.Set(wxCANCEL, [this](qorEvent &) { CancelUnlessLabelPending(); });
  m_Handlers.Set(OP_RUN_OK, [this](qorEvent &) { CancelUnlessLabelPending(); });
  m_Handlers.Set(OP_RUN_CANCEL, [this](qorEvent &) { CancelUnlessLabelPending(); });
  m_Handlers.Set(ID_MEASURE_TYPE, [this](qorEvent &) { OnMeasureTypeChosen(); });
  m_Handlers.Set(ID_PLOT_PROFILE, [this](qorEvent &) { OnPlotProfile(); });
  m_Handlers.Set(ID_DISTANCE_ENTRY, [this](qorEvent &) { OnDistanceEntry(); });
  m_Handlers.Set(ID_ANGLE_ENTRY, [this](qorEvent &) { OnAngleEntry(); });
  m_Handlers.Set(ID_INDICATOR_ENTRY, [this](qorEvent &) { OnIndicatorEntry(); });
  m_Handlers.Set(ID_UNDO_MEASURE, [this](qorEvent &) { OnUndoMeasure(); });
  m_Handlers.Set(ID_STORE, [this](qorEvent &) { StoreDescription(); });
  m_Handlers.Set(ID_REMOVE, [this](qorEvent &) { OnRemove(); });
  // An empty row keeps list selections from being forwarded to the listener.
  m_Handlers.Set(ID_MEASURE_LIST, [](qorEvent &) {});
  m_Handlers.Set(INDICATOR_EVENT, [this](qorEvent &) { OnIndicatorEvent(); });
  // Interactor events carry the measured value as the event's double.
  m_Handlers.Set(DISTANCE_EVENT, [this](qorEvent &e) { OnDistanceEvent(e.GetDouble()); });
  m_Handlers.Set(ANGLE_EVENT, [this](qorEvent &e) { OnAngleEvent(e.GetDouble()); });
}

qorOp2DMeasure::~qorOp2DMeasure() = default;

void qorOp2DMeasure::CancelUnlessLabelPending()
{
  // When a label is pending, the message has already been shown and the run continues.
  if (!LabelPendingTold())
  {
    OpStop(OP_RUN_CANCEL);
  }
}

void qorOp2DMeasure::OnPlotProfile()
{
  if (m_DistanceInteractor)
  {
    // The int bound to the checkbox is passed as a bool, non-zero meaning on.
    m_DistanceInteractor->GenerateHistogram(m_GenerateHistogram != 0);
  }
}

void qorOp2DMeasure::OnIndicatorEntry()
{
  // A pending label blocks applying the indicator text.
  if (LabelPendingTold())
  {
    return;
  }
  if (m_IndicatorInteractor)
  {
    m_IndicatorInteractor->SetLabel(m_IndicatorText);
  }
  Refresh();
}

void qorOp2DMeasure::OnEvent(qorEventBase *event)
{
  // Events that are not qorEvent are dropped, not forwarded to the listener as the base would do.
  if (qorEvent::SafeDownCast(event))
  {
    qorOp::OnEvent(event);
  }
}

std::unique_ptr<qorOp> qorOp2DMeasure::Copy()
{
  return CopyAs<qorOp2DMeasure>();
}

bool qorOp2DMeasure::Accept(qorVME *)
{
  // The node is ignored; the answer is the bool the listener puts into the VIEW_SELECTED query.
  qorEvent query(this, VIEW_SELECTED);
  Send(query);
  return query.GetBool();
}

double qorOp2DMeasure::Round2(double value)
{
  // Rounds to two decimals, e.g. 12.346 becomes 12.35.
  return std::round(value * 100.0) / 100.0;
}

qorString qorOp2DMeasure::FormatValue(const char *format, double value)
{
  // snprintf truncates anything longer than 63 characters.
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return qorString(text);
}

qorString qorOp2DMeasure::LastDistanceText() const
{
  // The distance interactor must exist; with no measures the text is "0".
  return m_DistanceInteractor->GetNumberOfMeasures() > 0
           ? FormatValue("%.2f", Round2(m_DistanceInteractor->GetLastDistance()))
           : qorString("0");
}

qorString qorOp2DMeasure::LastAngleText() const
{
  return m_AngleInteractor->GetNumberOfMeasures() > 0
           ? FormatValue("%.2f", Round2(m_AngleInteractor->GetLastAngle()))
           : qorString("0");
}

void qorOp2DMeasure::OpRun()
{
  // Only the distance interactor is pushed now; OnMeasureTypeChosen pushes the others when their
  // type is chosen.
  m_DistanceInteractor = qorInteractor2DDistance::New();
  if (m_Listener)
  {
    qorEvent push(this, PER_PUSH, static_cast<qorObject *>(m_DistanceInteractor.Get()));
    Send(push);
  }
  m_DistanceInteractor->SetListener(this);
  m_AngleInteractor = qorInteractor2DAngle::New();
  m_IndicatorInteractor = qorInteractor2DIndicator::New();
  m_FirstMeasureType = { POINTS, ANGLE_BY_LINES, INDICATOR };

  m_Gui = new qorGUI(this);
  m_Gui->Label(Tr("measure type"), true);
  const wxString types[] = {
    _("points"), _("lines"), _("angle by lines"), _("angle by points"), _("indicator")
  };
  // The combo writes its index into m_MeasureType, which OnMeasureTypeChosen compares with the
  // measure-type values.
  m_Gui->Combo(ID_MEASURE_TYPE, "", &m_MeasureType, 5, types);
  m_Gui->Bool(ID_PLOT_PROFILE, Tr("plot profile"), &m_GenerateHistogram, true);
  m_Gui->Divider(1);
  m_Gui->String(ID_DISTANCE_ENTRY, Tr("Distance:"), &m_DistanceText);
  m_Gui->Divider();
  m_Gui->String(ID_ANGLE_ENTRY, Tr("Angle:"), &m_AngleText);
  m_Gui->String(ID_INDICATOR_ENTRY, Tr("Indicator:"), &m_IndicatorText);
  m_Gui->Divider();
  m_Gui->Button(ID_UNDO_MEASURE, Tr("Undo Measure"));
  m_Gui->Label(Tr("Measure description."), true);
  m_Gui->Button(ID_STORE, Tr("Store"));
  m_Gui->Button(ID_REMOVE, Tr("Remove"));
  m_MeasureList = m_Gui->ListBox(ID_MEASURE_LIST, wxEmptyString, 60);
  m_Gui->OkCancel();
  m_Gui->Divider();

  // Entries saved by an earlier run's OpStop are restored into the list, translated.
  qorVME *root = m_Input ? m_Input->GetRoot() : nullptr;
  qorTagItem stored;
  if (root && root->GetTagArray()->GetTag(TAG_NAME, stored))
  {
    for (int i = 0; i < stored.GetNumberOfComponents(); ++i)
    {
      m_MeasureList->Append(wxGetTranslation(wxString::FromUTF8(stored.GetValue(i))));
    }
  }

  // Entry fields stay greyed until their interactor has a measure, and Remove until the list has
  // an entry.
  EnableWidget(ID_REMOVE, m_MeasureList->GetCount() > 0);
  EnableWidget(ID_PLOT_PROFILE, m_MeasureType == POINTS);
  EnableWidget(ID_DISTANCE_ENTRY, m_DistanceInteractor->GetNumberOfMeasures() > 0);
  EnableWidget(ID_ANGLE_ENTRY, m_AngleInteractor->GetNumberOfMeasures() > 0);
  EnableWidget(ID_INDICATOR_ENTRY, m_IndicatorInteractor->GetNumberOfMeasures() > 0);
  EnableWidget(ID_UNDO_MEASURE, AnyMeasure());
  ShowGui();
}

void qorOp2DMeasure::OpStop(int result)
{
  // The tag is rebuilt from the list each time, so removed entries vanish; an empty list stores a
  // tag with zero components.
  qorTagItem tag(TAG_NAME, "", qorTagItem::STRING);
  const std::vector<std::string> entries = GetListEntries();
  tag.SetNumberOfComponents(static_cast<int>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i)
  {
    tag.SetValue(entries[i].c_str(), static_cast<int>(i));
  }
  if (qorVME *root = m_Input ? m_Input->GetRoot() : nullptr)
  {
    // The old tag is deleted before the new one is set, so the root keeps one copy.
    root->GetTagArray()->DeleteTag(TAG_NAME);
    root->GetTagArray()->SetTag(tag);
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->VmeModified(root);
    }
  }
  // EndRun comes after saving because it destroys the list box that GetListEntries reads.
  EndRun(result);
}

void qorOp2DMeasure::EndRun(int result)
{
  // Each meter is removed before the panel and interactor go away.
  qorInteractor2DMeasure *all[] = { m_DistanceInteractor,
                                    m_AngleInteractor,
                                    m_IndicatorInteractor };
  for (qorInteractor2DMeasure *interactor : all)
  {
    if (interactor)
    {
      interactor->RemoveMeter();
    }
  }
  HideGui();
  // The list box went with the panel; clearing the pointer makes later reads of the list return
  // nothing.
  m_MeasureList = nullptr;
  // The interactors are released only after the pop, and the end event goes last because the
  // listener may destroy this operation on it.
  qorEvent pop(this, PER_POP);
  Send(pop);
  m_DistanceInteractor = nullptr;
  m_AngleInteractor = nullptr;
  m_IndicatorInteractor = nullptr;
  qorEvent end(this, result);
  Send(end);
}

std::vector<std::string> qorOp2DMeasure::GetListEntries() const
{
  std::vector<std::string> entries;
  // A null list yields an empty vector.
  for (unsigned int i = 0; m_MeasureList && i < m_MeasureList->GetCount(); ++i)
  {
    entries.push_back(m_MeasureList->GetString(i).utf8_string());
  }
  return entries;
}

bool qorOp2DMeasure::LabelPendingTold()
{
  // Only the distance and indicator interactors are asked here.
  const bool pending = (m_DistanceInteractor && m_DistanceInteractor->IsLabelPending()) ||
                       (m_IndicatorInteractor && m_IndicatorInteractor->IsLabelPending());
  if (pending)
  {
    // The message is shown every time this returns true, so each caller just stops.
    qorMessagePresenter::GetPresenter()->Show(
      _("Fix the label in the window").utf8_str(), _("Message").utf8_str(), wxOK | wxCENTRE);
  }
  return pending;
}

bool qorOp2DMeasure::AnyMeasure() const
{
  return (m_DistanceInteractor && m_DistanceInteractor->GetNumberOfMeasures() > 0) ||
         (m_AngleInteractor && m_AngleInteractor->GetNumberOfMeasures() > 0) ||
         (m_IndicatorInteractor && m_IndicatorInteractor->GetNumberOfMeasures() > 0);
}

void qorOp2DMeasure::PushInteractor(qorInteractor2DMeasure *interactor)
{
  // The pushed interactor is popped before the new one is pushed; without a listener only the
  // interactor's own listener is set.
  if (m_Listener)
  {
    qorEvent pop(this, PER_POP);
    Send(pop);
    qorEvent push(this, PER_PUSH, static_cast<qorObject *>(interactor));
    Send(push);
  }
  interactor->SetListener(this);
}

void qorOp2DMeasure::Refresh()
{
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

void qorOp2DMeasure::EnableWidget(int id, bool enable)
{
  if (m_Gui)
  {
    m_Gui->Enable(id, enable);
  }
}

void qorOp2DMeasure::OnMeasureTypeChosen()
{
  // The three interactors exist only between OpRun and EndRun.
  if (!m_DistanceInteractor || !m_AngleInteractor || !m_IndicatorInteractor)
  {
    return;
  }
  switch (m_MeasureType)
  {
    case POINTS:
    case LINES:
    {
      PushInteractor(m_DistanceInteractor);
      m_DistanceMeasure = LastDistanceText();
      // With a label pending, the combo is put back to POINTS and the measure type is left
      // unchanged.
      if (LabelPendingTold())
      {
        m_MeasureType = POINTS;
        Refresh();
      }
      else
      {
        // The interactor's type is the offset from POINTS, so POINTS gives 0.
        m_DistanceInteractor->SetMeasureType(m_MeasureType - POINTS);
        EnableWidget(ID_PLOT_PROFILE, m_MeasureType == POINTS);
      }
      EnableWidget(ID_DISTANCE_ENTRY, m_DistanceInteractor->GetNumberOfMeasures() > 0);
      EnableWidget(ID_ANGLE_ENTRY, false);
      break;
    }
    case ANGLE_BY_LINES:
    case ANGLE_BY_POINTS:
    {
      PushInteractor(m_AngleInteractor);
      m_AngleMeasure = LastAngleText();
      if (LabelPendingTold())
      {
        // The angle interactor stays pushed, but the combo shows POINTS again.
        m_MeasureType = POINTS;
        Refresh();
      }
      else
      {
        m_AngleInteractor->SetMeasureType(m_MeasureType - ANGLE_BY_LINES);
      }
      EnableWidget(ID_PLOT_PROFILE, false);
      EnableWidget(ID_DISTANCE_ENTRY, false);
      // This also checks the type because a pending label may have reset it to POINTS just above.
      EnableWidget(ID_ANGLE_ENTRY,
                   m_AngleInteractor->GetNumberOfMeasures() > 0 &&
                     (m_MeasureType == ANGLE_BY_LINES || m_MeasureType == ANGLE_BY_POINTS));
      break;
    }
    case INDICATOR:
      PushInteractor(m_IndicatorInteractor);
      EnableWidget(ID_PLOT_PROFILE, false);
      break;
    default:
      qorMessagePresenter::GetPresenter()->Show(
        _("Measure Not Yet Implemented").utf8_str(), _("Message").utf8_str(), wxOK);
      // An unknown type returns before Refresh.
      return;
  }
  Refresh();
}

void qorOp2DMeasure::OnDistanceEntry()
{
  if (LabelPendingTold() || !m_DistanceInteractor)
  {
    return;
  }
  // A number becomes a manual distance, e.g. "25"; zero or negative numbers such as "-3" are
  // silently ignored. Any other text, e.g. "femur", becomes the measure's label.
  if (ReadNumber(m_DistanceText, m_ManualValue))
  {
    if (m_ManualValue > 0)
    {
      m_DistanceMeasure = m_DistanceText;
      m_DistanceInteractor->SetManualDistance(m_ManualValue);
      Refresh();
    }
    return;
  }
  m_DistanceInteractor->SetLabel(m_DistanceText);
}

void qorOp2DMeasure::OnAngleEntry()
{
  if (LabelPendingTold() || !m_AngleInteractor)
  {
    return;
  }
  if (ReadNumber(m_AngleText, m_ManualValue))
  {
    // Manual angles are kept only from 0 to 180 inclusive, e.g. 200 is ignored.
    if (m_ManualValue >= 0 && m_ManualValue <= 180)
    {
      m_AngleMeasure = m_AngleText;
      m_AngleInteractor->SetManualAngle(m_ManualValue);
      Refresh();
    }
    return;
  }
  m_AngleInteractor->SetLabel(m_AngleText);
}

void qorOp2DMeasure::OnUndoMeasure()
{
  if (LabelPendingTold() || m_History.empty() || !m_DistanceInteractor)
  {
    return;
  }
  // m_History records which interactor completed each measure, so undo pops the last one and
  // undoes it there; any other value goes to the indicator.
  const int last = m_History.back();
  m_History.pop_back();
  switch (last)
  {
    case HISTORY_DISTANCE:
      m_DistanceInteractor->UndoMeasure();
      break;
    case HISTORY_ANGLE:
      m_AngleInteractor->UndoMeasure();
      break;
    default:
      m_IndicatorInteractor->UndoMeasure();
      break;
  }
  m_DistanceText = "";
  m_AngleText = "";
  m_IndicatorText = "";
  // An empty history yields 0, so all three texts stay cleared and Undo Measure is greyed by now
  // != 0.
  const int now = m_History.empty() ? 0 : m_History.back();
  switch (now)
  {
    case HISTORY_DISTANCE:
      m_DistanceText = m_DistanceInteractor->GetLastMeasureLabel();
      break;
    case HISTORY_ANGLE:
      m_AngleText = m_AngleInteractor->GetLastMeasureLabel();
      break;
    case HISTORY_INDICATOR:
      m_IndicatorText = m_IndicatorInteractor->GetLastMeasureLabel();
      break;
    default:
      break;
  }
  EnableWidget(ID_DISTANCE_ENTRY, now == HISTORY_DISTANCE);
  EnableWidget(ID_ANGLE_ENTRY, now == HISTORY_ANGLE);
  EnableWidget(ID_INDICATOR_ENTRY, now == HISTORY_INDICATOR);
  EnableWidget(ID_UNDO_MEASURE, now != 0 && AnyMeasure());
  Refresh();
}

void qorOp2DMeasure::StoreDescription()
{
  // The previous description, translated, is offered as the default answer.
  wxString answer = wxGetTranslation(wxString::FromUTF8(m_MeasureDescription.GetCStr()));
  if (!qorGUIChooser::GetChooser()->AskText(
        qorGetFrame(), _("Insert measure description"), wxEmptyString, answer))
  {
    return;
  }
  m_MeasureDescription = answer.utf8_string().c_str();
  // A cancelled or empty answer appends nothing.
  if (m_MeasureDescription.IsEmpty() || !m_MeasureList)
  {
    return;
  }
  qorString entry;
  // E.g. distance "12.5" and description "femur" give "12.5 femur"; an angle "45" with "knee"
  // gives 45, DEGREE_SIGN, then " (knee)".
  if (m_MeasureType == POINTS || m_MeasureType == LINES)
  {
    entry << m_DistanceMeasure.GetCStr() << Tr(" ").GetCStr() << m_MeasureDescription.GetCStr();
  }
  else
  {
    // The angle's description is closed in its parentheses.
    entry << m_AngleMeasure.GetCStr() << DEGREE_SIGN << " (" << m_MeasureDescription.GetCStr()
          << ")";
  }
  m_MeasureList->Append(wxString::FromUTF8(entry.GetCStr()));
  // The description is cleared so the next Store starts with an empty answer.
  m_MeasureDescription = "";
  EnableWidget(ID_REMOVE, true);
}

void qorOp2DMeasure::OnRemove()
{
  if (!m_MeasureList)
  {
    return;
  }
  const int selected = m_MeasureList->GetSelection();
  // With no selection nothing is deleted, but Remove is still greyed if the list is empty.
  if (selected != wxNOT_FOUND)
  {
    m_MeasureList->Delete(static_cast<unsigned int>(selected));
  }
  if (m_MeasureList->GetCount() == 0)
  {
    EnableWidget(ID_REMOVE, false);
  }
}

void qorOp2DMeasure::OnIndicatorEvent()
{
  if (!m_IndicatorInteractor)
  {
    return;
  }
  EnableWidget(ID_DISTANCE_ENTRY, false);
  EnableWidget(ID_ANGLE_ENTRY, false);
  EnableWidget(ID_INDICATOR_ENTRY, m_IndicatorInteractor->GetNumberOfMeasures() > 0);
  EnableWidget(ID_UNDO_MEASURE, AnyMeasure());
  // Only a completed indicator enters the history, with "Label" as its default text.
  if (m_IndicatorInteractor->IsMeasureCompleted())
  {
    m_History.push_back(HISTORY_INDICATOR);
    m_IndicatorText = "Label";
  }
  Refresh();
}

void qorOp2DMeasure::OnDistanceEvent(double value)
{
  if (!m_DistanceInteractor)
  {
    return;
  }
  // E.g. 12.3456 becomes 12.35, shown as "12.35"; the angle texts are reset to "0" because a
  // distance is now current.
  const double v = Round2(value);
  m_DistanceMeasure = FormatValue("%g", v);
  m_AngleMeasure = "0";
  m_SupplementaryAngle = "0";
  EnableWidget(ID_UNDO_MEASURE, AnyMeasure());
  EnableWidget(ID_DISTANCE_ENTRY, m_DistanceInteractor->GetNumberOfMeasures() > 0);
  EnableWidget(ID_ANGLE_ENTRY, false);
  EnableWidget(ID_INDICATOR_ENTRY, false);
  // Partial updates change the texts, but only completed measures can be undone.
  if (m_DistanceInteractor->IsMeasureCompleted())
  {
    m_History.push_back(HISTORY_DISTANCE);
  }
  m_DistanceText = qorString(v);
  Refresh();
}

void qorOp2DMeasure::OnAngleEvent(double value)
{
  if (!m_AngleInteractor)
  {
    return;
  }
  const double v = Round2(value);
  m_DistanceMeasure = "0";
  EnableWidget(ID_UNDO_MEASURE, AnyMeasure());
  EnableWidget(ID_ANGLE_ENTRY, m_AngleInteractor->GetNumberOfMeasures() > 0);
  EnableWidget(ID_DISTANCE_ENTRY, false);
  EnableWidget(ID_INDICATOR_ENTRY, false);
  m_AngleMeasure = FormatValue("%g", v);
  // The supplementary angle is 180 minus the rounded value, e.g. 60 gives 120.
  m_SupplementaryAngle = FormatValue("%g", 180.0 - v);
  if (m_AngleInteractor->IsMeasureCompleted())
  {
    m_History.push_back(HISTORY_ANGLE);
  }
  m_AngleText = qorString(v);
  Refresh();
}

void qorOp2DMeasure::Print(std::ostream &os, const int tabs) const
{
  qorOp::Print(os, tabs);
  // Fields are indented tabs + 2 spaces, under the base class's own lines.
  const std::string indent(static_cast<size_t>(tabs) + 2, ' ');
  os << indent << "DistanceMeasure: " << m_DistanceMeasure.GetCStr() << "\n"
     << indent << "AngleMeasure: " << m_AngleMeasure.GetCStr() << "\n"
     << indent << "SupplementaryAngle: " << m_SupplementaryAngle.GetCStr() << "\n"
     << indent << "MeasureDescription: " << m_MeasureDescription.GetCStr() << "\n"
     << indent << "MeasureType: " << m_MeasureType << "\n"
     << indent << "GenerateHistogram: " << m_GenerateHistogram << "\n"
     << indent << "DistanceText: " << m_DistanceText.GetCStr() << "\n"
     << indent << "AngleText: " << m_AngleText.GetCStr() << "\n"
     << indent << "IndicatorText: " << m_IndicatorText.GetCStr() << "\n"
     << indent << "ManualValue: " << m_ManualValue << "\n"
     << indent << "History: " << m_History.size() << " measures\n";
}
