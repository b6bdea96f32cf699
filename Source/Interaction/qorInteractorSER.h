#ifndef qorInteractorSER_h
#define qorInteractorSER_h

#include "qorInteractor.h"
#include "qorSmartPointer.h"
#include "qorStorable.h"

#include <map>
#include <vector>

class qorAction;

/**
  The static event router: a table of named actions, each joining the devices bound to it
  with the interactors bound to it, decided once rather than per click. What the actions
  report goes up to the router's listener. The bindings of devices are stored by device id.
*/
class qorInteractorSER
  : public qorInteractor
  , public qorStorable
{
  qorTypeMacro(qorInteractorSER, qorInteractor);

public:
  qorInteractorSER();

  /**
    The action of that name, made and entered on the first request. Actions have no order
    but their names: the priority is accepted and not kept.
  */
  qorAction *AddAction(const char *name, float priority = 0.0f);
  /** The action of that name, or null. */
  qorAction *GetAction(const char *name) const;
  /** The names of the actions, in name order. */
  std::vector<qorString> GetActionNames() const;

  /** Binds the interactor to the named action; -1 when there is no such action, else 0. */
  int BindInteractorToAction(const char *action, qorInteractor *interactor);
  /** Unbinds the interactor from the named action; -1 when there is no such action, else 0. */
  int UnBindInteractorFromAction(const char *action, qorInteractor *interactor);

  ///@{
  /** Binds the device to the action; nothing for an unknown name. */
  void BindDeviceToAction(qorDevice *device, qorAction *action);
  void BindDeviceToAction(qorDevice *device, const char *action);
  ///@}
  /** Unbinds the device from the named action; nothing for an unknown name. */
  void UnBindDeviceFromAction(qorDevice *device, const char *action);
  /** The actions the device is bound to, in binding order. */
  void GetDeviceBindings(qorDevice *device, std::vector<qorAction *> &actions) const;
  /** Unbinds the device from every action. */
  void UnBindDevice(qorDevice *device);

  /** One "Action" per action, in name order; 0. */
  qorResult InternalStore(qorStorageElement *element) override;
  /**
    Restores the actions the router has by the names in the element, skipping the others;
    1 for a child that is not an "Action".
  */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  std::map<qorString, qorSmartPointer<qorAction>> m_Actions;
};

#endif
