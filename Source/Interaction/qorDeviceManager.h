#ifndef qorDeviceManager_h
#define qorDeviceManager_h

#include "qorAgentEventHandler.h"
#include "qorSmartPointer.h"
#include "qorStorable.h"

class qorDevice;
class qorDeviceSet;

/**
  Owns every input device in a tree of device sets under one root set ("DeviceSet"), makes
  devices by type name through the interaction factory, numbers them (stored devices from
  1000001, the root taking the first; persistent ones from 1), stores and restores the tree,
  and brings the devices' asynchronous events onto the GUI thread: a member's dispatch
  request is queued here and run by the GUI thread's event loop, between `DISPATCH_START` and
  `DISPATCH_END`. The manager's own dispatch runs on the GUI thread only.
*/
class qorDeviceManager
  : public qorAgentEventHandler
  , public qorStorable
{
  qorTypeMacro(qorDeviceManager, qorAgentEventHandler);

public:
  qorDeviceManager();
  /** Releases the root set and with it every device; no removal notice goes up. */
  ~qorDeviceManager() override;

  /**
    A new device of a registered type, named after the type's description ("Mouse", then
    "Mouse (1)", ...) and added to the root set; null when it cannot be made or got no id.
  */
  virtual qorDevice *AddDevice(const char *typeName, bool persistent = false);
  /** Adds the device to the root set; its id. */
  virtual int AddDevice(qorDevice *device);
  /** The root set's removal. */
  int RemoveDevice(qorDevice *device, bool force = false);

  /** The root set for its id, else the device with the id anywhere in the tree. */
  qorDevice *GetDevice(int id);
  /** The root set's direct member of that name. */
  qorDevice *GetDevice(const char *name);
  qorDeviceSet *GetDeviceSet() const { return m_DeviceSet.Get(); }
  /** The last id given to a stored device. */
  int GetDeviceIdCounter() const { return m_DeviceIdCounter; }

  /** Dispatches the queued member requests between `DISPATCH_START` and `DISPATCH_END`. */
  bool DispatchEvents() override;

  /** Queues members' dispatch requests and numbers added devices; the rest goes up. */
  void OnEvent(qorEventBase *event) override;

  /** Attribute "DeviceIdCounter" and the root set as "DeviceSet"; 1 when it fails. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Reads them back keeping the stored ids; the root set's result. */
  qorResult InternalRestore(qorStorageElement *element) override;

  ///@{
  /** "qorDeviceManager::DISPATCH_START" and "qorDeviceManager::DISPATCH_END". */
  static int GetDispatchStartId();
  static int GetDispatchEndId();
  ///@}

protected:
  /** Starts the root set and with it the devices that start automatically. */
  int StartUp() override;
  /** Stops the root set, then lets the GUI process what is pending. */
  void Shutdown() override;

  /** Drops the queued dispatch requests of a device that goes. */
  void ForgetRequestsOf(qorDevice *device);

  qorSmartPointer<qorDeviceSet> m_DeviceSet;
  int m_DeviceIdCounter = 1000000;
  int m_PersistentDeviceIdCounter = 0;
  bool m_RestoringFlag = false;
};

#endif
