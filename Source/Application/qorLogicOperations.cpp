/*
 * Connects the logic to its operation manager. It plugs operations and registers their interaction
 * actions, runs operations by menu id or by item text in the Operations menu, stops them, clears
 * the undo stack and applies the warning setting. Each call fetches the manager from the logic and
 * does nothing without it.
 */
#include "qorLogicOperations.h"

#include "qorEvent.h"
#include "qorGUIApplicationSettings.h"
#include "qorGUISettings.h"
#include "qorInteractionManager.h"
#include "qorLogicWithManagers.h"
#include "qorMessagePresenter.h"
#include "qorOp.h"
#include "qorOpManager.h"
#include "qorResult.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace
{
/** Where the operation manager's menu items are found by their text. */
constexpr char OPERATIONS_MENU[] = "&Operations";
} // namespace

qorLogicOperations::qorLogicOperations(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

void qorLogicOperations::Plug(std::unique_ptr<qorOp> op,
                              const char *menuPath,
                              bool canUndo,
                              std::unique_ptr<qorGUISettings> page)
{
  qorOpManager *operations = m_Logic.GetOpManager();
  if (!operations || !op)
  {
    return;
  }
  // The actions are read before op is moved into the manager, since op is empty after the move.
  const std::vector<std::string> actions = op->GetActions();
  // If the manager rejects the operation, its actions are never registered with the interaction
  // manager.
  if (operations->OpAdd(std::move(op), menuPath, canUndo, std::move(page)) != QOR_OK)
  {
    return;
  }
  if (qorInteractionManager *interaction = m_Logic.GetInteractionManager())
  {
    for (const std::string &action : actions)
    {
      interaction->AddAction(action.c_str(), 0.0f);
    }
  }
}

void qorLogicOperations::RunFromMenu(const qorEvent &event)
{
  if (qorOpManager *operations = m_Logic.GetOpManager())
  {
    // The event's argument is the menu id, narrowed to int.
    operations->OpRunByMenuId(static_cast<int>(event.GetArg()));
  }
}

void qorLogicOperations::RunByMenuLabel(const char *label)
{
  qorOpManager *operations = m_Logic.GetOpManager();
  if (!operations)
  {
    return;
  }
  // The running check comes before the label check, so even a null label brings up this message
  // while an operation runs.
  if (operations->Running())
  {
    qorMessagePresenter::GetPresenter()->Show(
      _("There is an other operation running!!").utf8_str(), "", wxOK | wxCENTRE);
    return;
  }
  wxMenuBar *bar = m_Logic.GetMenuBar();
  // The menu is found by its translated title, and the item within it by its text. A missing menu
  // bar, menu or item ends the call without running anything.
  const int index = bar ? bar->FindMenu(_(OPERATIONS_MENU)) : wxNOT_FOUND;
  if (index == wxNOT_FOUND || !label)
  {
    return;
  }
  const int id = bar->GetMenu(index)->FindItem(wxString::FromUTF8(label));
  if (id != wxNOT_FOUND)
  {
    operations->OpRunByMenuId(id);
  }
}

void qorLogicOperations::StopAll()
{
  if (qorOpManager *operations = m_Logic.GetOpManager())
  {
    operations->StopAllOperations();
  }
}

void qorLogicOperations::ClearUndoStack()
{
  qorOpManager *operations = m_Logic.GetOpManager();
  // The undo stack is kept while an operation is running.
  if (operations && !m_Logic.IsOperationRunning())
  {
    operations->ClearUndoStack();
  }
}

void qorLogicOperations::ApplySettings()
{
  if (qorOpManager *operations = m_Logic.GetOpManager())
  {
    operations->SetWarningFlag(m_Logic.GetApplicationSettings()->GetWarnUserFlag());
  }
}
