/*
 * Keeps actions in a map by name. `AddAction` creates an action and makes the router its MCH_UP
 * observer, so each action reports to the router. Binding calls are delegated to the action named.
 * A device's bindings are found by scanning the device's MCH_INPUT observers for actions. Storage
 * writes every action and restores only into actions already present.
 */
#include "qorInteractorSER.h"

#include "qorAction.h"
#include "qorDevice.h"
#include "qorLog.h"
#include "qorStorageElement.h"

qorInteractorSER::qorInteractorSER() = default;

qorAction *qorInteractorSER::AddAction(const char *name, float)
{
  // A repeated name returns the existing action, so the router never observes it twice.
  if (qorAction *action = GetAction(name))
  {
    return action;
  }
  qorAction *action = qorAction::New();
  m_Actions[qorString(name)] = action;
  action->SetName(name);
  action->AddObserver(this, MCH_UP);
  return action;
}

std::vector<qorString> qorInteractorSER::GetActionNames() const
{
  std::vector<qorString> names;
  for (const auto &entry : m_Actions)
  {
    names.push_back(entry.first);
  }
  return names;
}

qorAction *qorInteractorSER::GetAction(const char *name) const
{
  const auto found = m_Actions.find(qorString(name));
  return found == m_Actions.end() ? nullptr : found->second;
}

int qorInteractorSER::BindInteractorToAction(const char *action, qorInteractor *interactor)
{
  qorAction *found = GetAction(action);
  if (!found)
  {
    // An unknown name changes nothing.
    return -1;
  }
  found->BindInteractor(interactor);
  return 0;
}

int qorInteractorSER::UnBindInteractorFromAction(const char *action, qorInteractor *interactor)
{
  qorAction *found = GetAction(action);
  if (!found)
  {
    return -1;
  }
  found->UnBindInteractor(interactor);
  return 0;
}

void qorInteractorSER::BindDeviceToAction(qorDevice *device, qorAction *action)
{
  if (action)
  {
    action->BindDevice(device);
  }
}

void qorInteractorSER::BindDeviceToAction(qorDevice *device, const char *action)
{
  BindDeviceToAction(device, GetAction(action));
}

void qorInteractorSER::UnBindDeviceFromAction(qorDevice *device, const char *action)
{
  if (qorAction *found = GetAction(action))
  {
    found->UnBindDevice(device);
  }
}

void qorInteractorSER::GetDeviceBindings(qorDevice *device, std::vector<qorAction *> &actions) const
{
  // `device` must not be null. The result lists every action observing the device, including any
  // that are not in this router's table.
  actions.clear();
  std::vector<qorObserver *> observers;
  device->GetObservers(MCH_INPUT, observers);
  for (qorObserver *observer : observers)
  {
    if (auto *action = dynamic_cast<qorAction *>(observer))
    {
      actions.push_back(action);
    }
  }
}

void qorInteractorSER::UnBindDevice(qorDevice *device)
{
  std::vector<qorAction *> actions;
  // The bindings are gathered first, so the loop walks a copy while the device's observers change.
  GetDeviceBindings(device, actions);
  for (qorAction *action : actions)
  {
    action->UnBindDevice(device);
  }
}

qorResult qorInteractorSER::InternalStore(qorStorageElement *element)
{
  for (const auto &entry : m_Actions)
  {
    // Entries are stored in map order, which is name order. The result is always OK.
    element->StoreObject("Action", entry.second);
  }
  return QOR_OK;
}

qorResult qorInteractorSER::InternalRestore(qorStorageElement *element)
{
  for (qorStorageElement *child : element->GetChildren())
  {
    // The first child that is not an "Action" aborts with an error, after the children before it
    // have been restored.
    if (!qorString::Equals(child->GetName(), "Action"))
    {
      qorErrorMacro("Unexpected element <" << child->GetName() << ">");
      return QOR_ERROR;
    }
    qorString name;
    child->GetAttribute("Name", name);
    qorAction *action = GetAction(name);
    // Unknown names are skipped without a message. A failed restore is logged, the loop goes on,
    // and the result is still OK.
    if (action && action->Restore(child) != QOR_OK)
    {
      qorErrorMacro("I/O Error restoring action");
    }
  }
  return QOR_OK;
}
