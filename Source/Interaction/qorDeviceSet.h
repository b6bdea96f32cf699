#ifndef qorDeviceSet_h
#define qorDeviceSet_h

#include "qorDevice.h"
#include "qorSmartPointer.h"

#include <mutex>
#include <vector>

/**
  A device that holds other devices, each registered: starting the set starts its members
  that start automatically, stopping it stops them all. The set is its members' listener, so
  their notifications travel up through it, and it speaks to them on `MCH_DOWN`. The member
  list is guarded by a lock of its own; `DEVICE_REMOVING` is sent with it held.
*/
class qorDeviceSet : public qorDevice
{
  qorTypeMacro(qorDeviceSet, qorDevice);

public:
  qorDeviceSet() = default;
  /** Removes every member, persistent ones too. */
  ~qorDeviceSet() override;

  /** Adds the device as the last member and sends `DEVICE_ADDED` up; 1 for null. */
  virtual int AddDevice(qorDevice *device);
  /**
    Stops and releases a member after `DEVICE_REMOVING`; 0 when removed or when a
    persistent member stays (unless forced), 1 when the device is no direct member.
  */
  int RemoveDevice(qorDevice *device, bool force = false);
  /** Removes every member that is not persistent, or every member when forced. */
  void RemoveAllDevices(bool force = false);

  /** The first member with the id, searching nested sets after the direct members. */
  qorDevice *GetDeviceById(int id);
  /** The first direct member with exactly this name. */
  qorDevice *GetDeviceByName(const char *name);
  /** The direct members in order. */
  std::vector<qorDevice *> GetDevices();

  /** Adds and removes the devices that members ask it to; the rest as a device. */
  void OnEvent(qorEventBase *event) override;

  /** The set's own elements, then one "Device" per member that is not persistent. */
  qorResult InternalStore(qorStorageElement *element) override;
  /**
    Replaces the members that are not persistent with those of the element, restarting the
    set when it ran. A "Device" whose type is no registered device type is refused before
    anything is made, and one whose id is taken is refused too; 1 when any was.
  */
  qorResult InternalRestore(qorStorageElement *element) override;

  ///@{
  /**
    "qorDeviceSet::DEVICE_ADD" and "qorDeviceSet::DEVICE_REMOVE": a request to the set,
    "qorDeviceSet::DEVICE_ADDED" and "qorDeviceSet::DEVICE_REMOVING": notices up.
  */
  static int GetDeviceAddId();
  static int GetDeviceAddedId();
  static int GetDeviceRemoveId();
  static int GetDeviceRemovingId();
  ///@}

protected:
  /**
    Starts the set, then its members that start automatically and do not run yet; 1 when
    one fails.
  */
  int StartUp() override;
  /** Stops every member, then the set. */
  void Shutdown() override;

  /** The set and the member stop observing each other. */
  void Detach(qorDevice *device);
  /** A restored member, refused when its type is no device type or its id is taken. */
  qorDevice *RestoreMember(qorStorageElement *element);

  std::vector<qorSmartPointer<qorDevice>> m_Devices;
  std::recursive_mutex m_DevicesMutex;
};

#endif
