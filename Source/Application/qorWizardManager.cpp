/*
 * Owns the wizards, numbers their menu ids by list position, builds their menu entries and runs
 * one wizard at a time. A wizard's events arrive at OnEvent: ids with a handler are handled here,
 * and every other event goes on to the listener with the manager as sender. m_RunningWizard is set
 * by WizardRun and cleared by WizardStop. It decides whether a new selection goes to the wizard or
 * re-enables the entries, and re-enabling needs SetMenuBar first.
 */
#include "qorWizardManager.h"

#include "qorEvent.h"
#include "qorGUISettingsDialog.h"
#include "qorLog.h"
#include "qorLogicIds.h"
#include "qorWizard.h"
#include "qorWizardSettings.h"
#include "qorWizardWaitOp.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>

namespace
{
/** The request's text, empty when it carries none. */
qorString RequestText(const qorEvent &event)
{
  // A null string pointer gives an empty text, which matches none of the keywords.
  return event.GetString() ? *event.GetString() : qorString();
}
} // namespace

qorWizardManager::qorWizardManager()
  : m_Settings(std::make_unique<qorWizardSettings>(this))
  , m_WaitOp(std::make_unique<qorWizardWaitOp>())
{
  // The incoming terminated event is not forwarded itself; WizardStop sends a new one from the
  // manager.
  m_Handlers.Set(WIZARD_RUN_TERMINATED, [this](qorEvent &) { WizardStop(); });
  m_Handlers.Set(WIZARD_OP_RUN_BY_NAME, [this](qorEvent &e) { RelayRequest(e); });
  m_Handlers.Set(WIZARD_RUN_NEXT, [this](qorEvent &e) { RunNext(RequestText(e)); });
  m_Handlers.Set(WIZARD_INFORMATION_BOXES_SET, [this](qorEvent &e) { SetInformationBoxes(e); });
  // The answer is written into the asking event, so the sender reads the flag from its own event
  // after sending it.
  m_Handlers.Set(WIZARD_INFORMATION_BOXES_GET, [this](qorEvent &e) { AnswerInformationBoxes(e); });
}

qorWizardManager::~qorWizardManager() = default;

void qorWizardManager::Send(qorEventBase &event)
{
  if (m_Listener)
  {
    m_Listener->OnEvent(&event);
  }
}

void qorWizardManager::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  // Only a qorEvent can reach the handler table; other event types always go on to the listener.
  if (qorEvent *e = qorEvent::SafeDownCast(event); e && m_Handlers.Dispatch(*e))
  {
    return;
  }
  event->SetSender(this);
  Send(*event);
}

void qorWizardManager::RelayRequest(qorEvent &request)
{
  const qorString keyword = RequestText(request);
  // Matches are exact, so "SAVE_AS" never triggers "SAVE"; each keyword becomes a new command
  // event with no text.
  const struct
  {
    const char *Keyword;
    int Id;
  } commands[] = { { "SAVE", MENU_FILE_SAVE }, { "SAVE_AS", MENU_FILE_SAVEAS },
                   { "OPEN", MENU_FILE_OPEN }, { "DELETE", WIZARD_OP_DELETE },
                   { "NEW", WIZARD_OP_NEW },   { "RELOAD", WIZARD_RELOAD_XDL } };
  if (keyword == "PAUSE")
  {
    qorEvent pause(this, WIZARD_OP_RUN, static_cast<qorOp *>(m_WaitOp.get()));
    Send(pause);
    return;
  }
  if (keyword == "SNAPSHOT")
  {
    qorEvent snapshot(this, CREATE_SNAPSHOT, true);
    Send(snapshot);
    return;
  }
  for (const auto &command : commands)
  {
    if (keyword == command.Keyword)
    {
      Notify(command.Id);
      return;
    }
  }
  // Any other text is the type name of an operation, so the request itself goes on, text included.
  request.SetSender(this);
  Send(request);
}

void qorWizardManager::SetInformationBoxes(qorEvent &event)
{
  m_Settings->SetShowInformationBoxes(event.GetBool());
}

void qorWizardManager::AnswerInformationBoxes(qorEvent &event)
{
  event.SetBool(m_Settings->GetShowInformationBoxes() != 0);
}

void qorWizardManager::RunNext(const qorString &name)
{
  // The first wizard with that name runs, through its menu id; a name no wizard has, such as
  // "END", stops the run.
  for (const auto &wizard : m_Wizards)
  {
    if (wizard->GetName() == name)
    {
      WizardRunByMenuId(wizard->GetMenuId());
      return;
    }
  }
  WizardStop();
}

void qorWizardManager::WizardAdd(std::unique_ptr<qorWizard> wizard, const char *menuPath)
{
  if (!wizard)
  {
    return;
  }
  wizard->SetMenuPath(menuPath ? menuPath : "");
  // The count before the push is the new wizard's index, so the third wizard gets
  // WIZARD_MENU_FIRST + 2, which WizardRunByMenuId maps back to index 2.
  wizard->SetMenuId(WIZARD_MENU_FIRST + GetNumberOfWizards());
  wizard->SetListener(this);
  m_Wizards.push_back(std::move(wizard));
}

void qorWizardManager::FillMenu(wxMenu *menu)
{
  if (!menu)
  {
    return;
  }
  int subMenuId = 1;
  for (const auto &wizard : m_Wizards)
  {
    const wxString label = wxGetTranslation(wizard->GetLabel().ToWx());
    if (wizard->GetMenuPath().IsEmpty())
    {
      menu->Append(wizard->GetMenuId(), label, label);
      continue;
    }
    wxMenu *current = menu;
    bool anyPart = false;
    // Empty tokens are skipped, so "A//B" gives A then B and "/" gives nothing.
    wxStringTokenizer parts(wizard->GetMenuPath().ToWx(), "/", wxTOKEN_STRTOK);
    while (parts.HasMoreTokens())
    {
      const wxString part = wxGetTranslation(parts.GetNextToken());
      anyPart = true;
      wxMenu *found = nullptr;
      for (wxMenuItem *item : current->GetMenuItems())
      {
        // Keeps the first item of that label that has a sub-menu; a plain item with the same label
        // yields null, so a new sub-menu is made beside it.
        found = found ? found : (item->GetItemLabelText() == part ? item->GetSubMenu() : nullptr);
      }
      if (!found)
      {
        found = new wxMenu;
        current->Append(subMenuId++, part, found);
      }
      current = found;
    }
    if (!anyPart)
    {
      qorLogMessage("%s", _("error in FillMenu").utf8_str().data());
      continue;
    }
    current->Append(wizard->GetMenuId(), label, label);
  }
}

void qorWizardManager::WizardRunByMenuId(int id)
{
  const int index = id - WIZARD_MENU_FIRST;
  if (index >= 0 && index < GetNumberOfWizards())
  {
    WizardRun(m_Wizards[index].get());
  }
}

void qorWizardManager::WizardRun(qorWizard *wizard, const char *parameters)
{
  if (!wizard)
  {
    return;
  }
  // The entries are disabled and the wizard is recorded before Notify and Execute, so listeners
  // told of the start already find it as the running wizard.
  EnableWizardMenus(false);
  m_RunningWizard = wizard;
  if (parameters)
  {
    wizard->SetParameters(parameters);
  }
  Notify(WIZARD_RUN_STARTING);
  wizard->SetSelectedVME(m_SelectedVME);
  wizard->Execute();
}

void qorWizardManager::WizardContinue(bool success)
{
  if (!m_RunningWizard)
  {
    qorLogMessage("Error no wizard running");
    return;
  }
  m_RunningWizard->Continue(success);
}

void qorWizardManager::VmeSelected(qorVME *node)
{
  m_SelectedVME = node;
  if (m_RunningWizard)
  {
    m_RunningWizard->SetSelectedVME(node);
  }
  else
  {
    EnableWizardMenus(true);
  }
}

void qorWizardManager::VmeModified(qorVME *node)
{
  if (!m_RunningWizard && node == m_SelectedVME)
  {
    EnableWizardMenus(true);
  }
}

void qorWizardManager::EnableWizardMenus(bool enable)
{
  if (m_MenuBar)
  {
    for (const auto &wizard : m_Wizards)
    {
      if (m_MenuBar->FindItem(wizard->GetMenuId()))
      {
        m_MenuBar->Enable(wizard->GetMenuId(), enable && wizard->Accept(m_SelectedVME));
      }
    }
  }
}

void qorWizardManager::WizardStop()
{
  // Cleared before the listener is told, so it sees no running wizard.
  m_RunningWizard = nullptr;
  EnableWizardMenus(true);
  Notify(WIZARD_RUN_TERMINATED);
}

void qorWizardManager::Notify(int id)
{
  qorEvent event(this, id);
  Send(event);
}

void qorWizardManager::FillSettingDialog(qorGUISettingsDialog *dialog)
{
  if (dialog)
  {
    dialog->AddPage(m_Settings->GetGui(), m_Settings->GetLabel());
  }
}

qorString qorWizardManager::GetDescription() const
{
  return m_RunningWizard ? m_RunningWizard->GetDescription() : qorString("No running wizard");
}
