#ifndef qorLogicOperations_h
#define qorLogicOperations_h

#include <memory>

class qorEvent;
class qorGUISettings;
class qorLogicWithManagers;
class qorOp;

/**
  What the logic asks of the operation manager: operations plugged with their actions, run by
  menu id or by the text of their item in the operations menu, stopped, the undo stack
  forgotten and the warning setting passed on. Each request does nothing without the manager.
*/
class qorLogicOperations
{
public:
  explicit qorLogicOperations(qorLogicWithManagers &logic);
  qorLogicOperations(const qorLogicOperations &) = delete;
  qorLogicOperations &operator=(const qorLogicOperations &) = delete;

  /** Registers the operation with the operation manager; its actions with the interaction one. */
  void Plug(std::unique_ptr<qorOp> op,
            const char *menuPath,
            bool canUndo,
            std::unique_ptr<qorGUISettings> page);
  /** Runs the operation whose menu id is the event's argument. */
  void RunFromMenu(const qorEvent &event);
  /** Runs the operations-menu item whose text is `label`; refused while an operation runs. */
  void RunByMenuLabel(const char *label);
  void StopAll();
  /** Forgets undo and redo, unless an operation runs. */
  void ClearUndoStack();
  /** The application settings' warning before operations that cannot be undone. */
  void ApplySettings();

private:
  qorLogicWithManagers &m_Logic;
};

#endif
