#ifndef qorAction_h
#define qorAction_h

#include "qorAgent.h"
#include "qorSmartPointer.h"
#include "qorStorable.h"

#include <vector>

class qorDevice;
class qorInteractor;

/**
  A named meeting point of devices and interactors: the input a bound device sends on
  `MCH_INPUT` goes through the action to every bound interactor, and the feedback an
  interactor sends on `MCH_OUTPUT` goes back to every bound device. The action holds a
  reference to each bound device; it lives in the static event router under its name.
*/
class qorAction
  : public qorAgent
  , public qorStorable
{
  qorTypeMacro(qorAction, qorAgent);

public:
  qorAction();

  /** Links the device both ways and lists it; a device bound twice is listed twice. */
  void BindDevice(qorDevice *device);
  /** Unlinks the device both ways and drops its first listing. */
  void UnBindDevice(qorDevice *device);
  /** Links the interactor both ways and starts it: 0 when it started now, else 1. */
  int BindInteractor(qorInteractor *interactor);
  /** Stops the interactor and unlinks it. */
  void UnBindInteractor(qorInteractor *interactor);

  /** The bound devices in binding order. */
  std::vector<qorDevice *> GetDevices() const;
  /** True when a device with the id is bound. */
  bool IsDeviceBound(int id) const;

  /**
    Answers `QUERY_CONNECTED_DEVICES` with one `DEVICE_PLUGGED` per running device to the
    asking interactor, turns a device's start and stop into `DEVICE_BIND` and
    `DEVICE_UNPLUGGED` for the interactors, and relays everything else on its channel.
  */
  void OnEvent(qorEventBase *event) override;

  /** Attribute "Name" and one "Device" (attributes "Name" and "ID") per bound device; 0. */
  qorResult InternalStore(qorStorageElement *element) override;
  /**
    Takes the name and asks the listener, with one `DEVICE_BIND` per stored device not bound
    yet, to bind the device with that id; 1 for a "Device" without id or name.
  */
  qorResult InternalRestore(qorStorageElement *element) override;

  ///@{
  /**
    "qorAction::DEVICE_BIND", "qorAction::DEVICE_PLUGGED", "qorAction::DEVICE_UNPLUGGED" and
    "qorAction::QUERY_CONNECTED_DEVICES".
  */
  static int GetDeviceBindId();
  static int GetDevicePluggedId();
  static int GetDeviceUnpluggedId();
  static int GetQueryConnectedDevicesId();
  ///@}

protected:
  std::vector<qorSmartPointer<qorDevice>> m_Devices;
};

#endif
