#ifndef qorDevice_h
#define qorDevice_h

#include "qorAgentThreaded.h"
#include "qorStorable.h"

#include <wx/weakref.h>

class qorGUI;

/**
  An input device: a named agent with an id that the device manager gives it, started and
  stopped by its device set, with a settings panel and its own storage. Devices that the
  program creates itself (the default mouse) are persistent: they are not stored, not removed
  unless forced and numbered from their own counter. A device with a worker thread handles
  its queued events on it.
*/
class qorDevice
  : public qorAgentThreaded
  , public qorStorable
{
  qorTypeMacro(qorDevice, qorAgentThreaded);

public:
  /** Stored devices are numbered above this value and store their id less it. */
  static const int StoredIdBase = 1000000;

  qorDevice() = default;
  ~qorDevice() override;

  /** Sets the name and sends `DEVICE_NAME_CHANGED` up. */
  void SetName(const char *name) override;

  /** Starts the device and sends `DEVICE_STARTED` on `MCH_INPUT`; 1 when it cannot start. */
  virtual int Start();
  /** Stops a started device and sends `DEVICE_STOPPED` on `MCH_INPUT`. */
  virtual void Stop();
  /** `Start` when the device starts with its set, else 0. */
  virtual int StartIfAutoStart();

  /** The settings panel, built on the first call; it goes with the device. */
  qorGUI *GetGui();
  /** Brings the panel in line with the device's state. */
  virtual void UpdateGui();

  ///@{
  /** The device id, given by the device manager (default: 0). */
  void SetID(int id) { m_ID = id; }
  int GetID() const { return m_ID; }
  ///@}
  ///@{
  /** Start the device when its set starts (default: 0); set by every start. */
  void SetAutoStart(int autoStart) { m_AutoStart = autoStart; }
  int GetAutoStart() const { return m_AutoStart; }
  ///@}
  ///@{
  /** Created by the program itself (default: false). */
  void SetPersistent(bool persistent) { m_PersistentFlag = persistent; }
  bool IsPersistent() const { return m_PersistentFlag; }
  ///@}

  /** Handles its panel's events; the rest goes to the threaded agent. */
  void OnEvent(qorEventBase *event) override;

  /** "Name", "ID" (the id less `StoredIdBase`) and "AutoStart"; 1 when one fails. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Reads them back; 1 without "Name" or with an "ID" outside the stored range. */
  qorResult InternalRestore(qorStorageElement *element) override;

  ///@{
  /** "qorDevice::DEVICE_NAME_CHANGED", "qorDevice::DEVICE_STARTED", "qorDevice::DEVICE_STOPPED". */
  static int GetDeviceNameChangedId();
  static int GetDeviceStartedId();
  static int GetDeviceStoppedId();
  ///@}

protected:
  /** The threaded agent's start; from then on the device starts with its set. */
  int StartUp() override;
  /** Builds the panel: name, start and auto start. */
  virtual void CreateGui();

  /** Null once the window holding the panel has destroyed it. */
  wxWeakRef<qorGUI> m_Gui;
  int m_ID = 0;
  int m_AutoStart = 0;
  /** The panel's "start" box: the started state. */
  int m_StartCheck = 0;
  bool m_PersistentFlag = false;
};

#endif
