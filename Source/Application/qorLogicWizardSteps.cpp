/*
 * Carries out the steps a running wizard asks of the logic and reports each outcome through the
 * wizard manager's `WizardContinue`. A step that runs an operation sets `m_StartingOperation`
 * before calling the operation manager. `OperationStarted` clears it, so a flag still set when the
 * call returns makes `FailUnstarted` fail the step at once. Otherwise `OperationTerminated` later
 * continues the wizard with the operation's result. Progress events are routed by sender: those
 * from the wizard manager go to the docked gauge that `CreateGauge` makes, all others go to the
 * main frame's bar.
 */
#include "qorLogicWizardSteps.h"

#include "qorEvent.h"
#include "qorGUIMDIChild.h"
#include "qorGUIMDIFrame.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorLogicWithManagers.h"
#include "qorOpManager.h"
#include "qorOpSelect.h"
#include "qorString.h"
#include "qorVMEManager.h"
#include "qorView.h"
#include "qorViewManager.h"
#include "qorWizardManager.h"

#include <wx/aui/framemanager.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

qorLogicWizardSteps::qorLogicWizardSteps(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

void qorLogicWizardSteps::CreateGauge()
{
  qorGUIMDIFrame *frame = m_Logic.GetMainFrame();
  // With a range of 100, an argument of 40 passed on by `SetProgress` fills two fifths of the
  // gauge.
  m_Gauge = new wxGauge(frame, wxID_ANY, 100);
  m_Label = new wxStaticText(frame, wxID_ANY, _(" Wizard\n Progress"));
  // A flat tool bar that holds only a separator, docked as a pane of its own next to the gauge and
  // label.
  auto *separator = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT);
  separator->AddSeparator();
  separator->Realize();
  const struct
  {
    wxWindow *Window;
    const char *Name;
  } panes[] = { { m_Gauge, "wizardgauge" },
                { m_Label, "wizardlabel" },
                { separator, "wizardseparator" } };
  // Each window becomes a tool-bar pane at the top on layer 2, under a name that `ShowGauge` uses
  // to toggle it.
  for (const auto &pane : panes)
  {
    frame->AddDockPane(
      pane.Window, wxAuiPaneInfo().Name(pane.Name).ToolbarPane().Top().Layer(2), _("&View"));
  }
  // Starts hidden; later only the label and gauge are toggled, while the separator pane stays as
  // docked.
  ShowGauge(false);
}

void qorLogicWizardSteps::Forget()
{
  // The frame destroys these windows; the null pointers make `ShowGauge` and `SetProgress` skip
  // them afterwards.
  m_Gauge = nullptr;
  m_Label = nullptr;
}

void qorLogicWizardSteps::ShowGauge(bool show)
{
  // Resetting on hide makes the next wizard's gauge start from 0.
  if (m_Gauge && !show)
  {
    m_Gauge->SetValue(0);
  }
  qorGUIMDIFrame *frame = m_Logic.GetMainFrame();
  if (frame && m_Gauge)
  {
    frame->ShowDockPane("wizardlabel", show);
    frame->ShowDockPane("wizardgauge", show);
  }
}

bool qorLogicWizardSteps::FromWizardManager(const qorEvent &event) const
{
  qorWizardManager *wizards = m_Logic.GetWizardManager();
  // Compared by address; with no wizard manager no event matches, so all progress goes to the
  // frame's bar.
  return wizards && event.GetSender() == static_cast<void *>(wizards);
}

void qorLogicWizardSteps::ShowProgress(const qorEvent &event, bool show)
{
  if (FromWizardManager(event))
  {
    ShowGauge(show);
  }
  else if (show)
  {
    m_Logic.GetMainFrame()->ProgressBarShow();
  }
  else
  {
    m_Logic.GetMainFrame()->ProgressBarHide();
  }
}

void qorLogicWizardSteps::SetProgress(const qorEvent &event)
{
  const int value = static_cast<int>(event.GetArg());
  if (!FromWizardManager(event))
  {
    m_Logic.GetMainFrame()->ProgressBarSetVal(value);
  }
  else if (m_Gauge)
  {
    m_Gauge->SetValue(value);
  }
}

void qorLogicWizardSteps::ShowView(const char *label)
{
  qorViewManager *views = m_Logic.GetViewManager();
  if (!views || !label)
  {
    return;
  }
  // An existing view with the label is only activated and never duplicated.
  if (qorView *view = views->GetViewByLabel(qorString(label)))
  {
    views->Activate(view);
    return;
  }
  views->ViewCreateByLabel(qorString(label));
}

void qorLogicWizardSteps::CloseView(const char *label)
{
  qorViewManager *views = m_Logic.GetViewManager();
  qorView *view = views && label ? views->GetViewByLabel(qorString(label)) : nullptr;
  if (!view)
  {
    return;
  }
  // Closing its frame deletes the view through the view manager.
  if (auto *frame = dynamic_cast<qorGUIMDIChild *>(view->GetFrame()))
  {
    // The close is allowed first so that the forced close goes through.
    frame->SetAllowCloseWindow(true);
    frame->Close(true);
    return;
  }
  // A view whose frame is not an MDI child is deleted by the view manager directly.
  views->ViewDelete(view);
}

void qorLogicWizardSteps::RunOperation(qorOp *op)
{
  m_Logic.UpdateFrameTitle();
  m_Logic.RunOperation(op);
}

void qorLogicWizardSteps::RunByName(const char *typeName)
{
  qorLogMessage("wiz starting :%s", typeName ? typeName : "");
  // Set before the call; a null type name or a missing operation manager leaves it set, so the
  // step fails below.
  m_StartingOperation = true;
  m_Logic.UpdateFrameTitle();
  if (qorOpManager *operations = m_Logic.GetOpManager(); operations && typeName)
  {
    operations->OpRunByName(typeName, nullptr);
  }
  FailUnstarted();
}

void qorLogicWizardSteps::DeleteSelected()
{
  m_StartingOperation = true;
  m_Logic.UpdateFrameTitle();
  if (qorOpManager *operations = m_Logic.GetOpManager())
  {
    operations->OpRunByMenuId(OP_DELETE);
  }
  // Nothing was deleted nor refused (no node, or the user kept it): the step failed.
  FailUnstarted();
}

void qorLogicWizardSteps::FailUnstarted()
{
  // Only a step whose operation never started fails here; once started, the outcome comes from
  // `OperationTerminated`.
  if (m_StartingOperation)
  {
    m_StartingOperation = false;
    Continue(false);
  }
}

void qorLogicWizardSteps::NewProject()
{
  if (qorVMEManager *nodes = m_Logic.GetVMEManager())
  {
    nodes->NewProject();
  }
  // The wizard hears success even when there is no node manager.
  Continue(true);
}

void qorLogicWizardSteps::ReloadProject()
{
  m_Logic.UpdateFrameTitle();
  qorVMEManager *nodes = m_Logic.GetVMEManager();
  // Without a node manager the name is empty, so the early return also keeps `nodes` from being
  // dereferenced below.
  const qorString file = nodes ? nodes->GetFileName() : "";
  if (file.IsEmpty())
  {
    qorLogMessage("Reload requested whitout opened XDL");
    Continue(false);
    return;
  }
  // Any result other than `PROJECT_FAILED` counts as success.
  Continue(nodes->OpenProject(file) != qorVMEManager::PROJECT_FAILED);
}

void qorLogicWizardSteps::RunWizard(const qorEvent &event)
{
  if (qorWizardManager *wizards = m_Logic.GetWizardManager())
  {
    wizards->WizardRunByMenuId(static_cast<int>(event.GetArg()));
  }
}

void qorLogicWizardSteps::OperationStarted()
{
  m_StartingOperation = false;
}

void qorLogicWizardSteps::OperationTerminated(const qorEvent &event)
{
  m_StartingOperation = false;
  // A selection made on the way is no step of the wizard.
  if (!qorOpSelect::SafeDownCast(event.GetOp()))
  {
    // An argument of 0 continues the wizard with failure; any other value continues it with
    // success.
    Continue(event.GetArg() != 0);
  }
}

void qorLogicWizardSteps::Continue(bool success)
{
  if (qorWizardManager *wizards = m_Logic.GetWizardManager())
  {
    wizards->WizardContinue(success);
  }
}

void qorLogicWizardSteps::Tell(bool success)
{
  // Outside a running wizard the outcome is dropped.
  if (m_Logic.IsWizardRunning())
  {
    Continue(success);
  }
}
