#ifndef qorInteractionManager_h
#define qorInteractionManager_h

#include "qorEventHandlerTable.h"
#include "qorEventSender.h"
#include "qorObject.h"
#include "qorObserver.h"
#include "qorSmartPointer.h"
#include "qorStorable.h"
#include "qorString.h"

#include <vtkSmartPointer.h> // For the held renderer
#include <wx/weakref.h>      // The panel belongs to the window hierarchy

#include <map>
#include <memory>
#include <vector>

class qorAction;
class qorAvatar;
class qorDevice;
class qorDeviceButtonsPadMouse;
class qorDeviceManager;
class qorDeviceSet;
class qorEvent;
class qorGUI;
class qorGUICheckListBox;
class qorGUITree;
class qorInteractor;
class qorInteractorPER;
class qorInteractorSER;
class qorVME;
class qorView;
class vtkRenderer;
class wxTimer;

/**
  Owns and wires the interaction layer: the device manager with the persistent mouse, the
  static router with its action "PointAndManipulate", and the positional router bound to it,
  which can be replaced and restored (`PushPER`, `PopPER`). It relays the layer's notices to
  its listener, the application logic; updates each view's camera at most once per dispatch
  and per minimum interval, rendering an update it had to hold back as soon as the interval
  has passed; keeps a settings panel of devices and their bindings; and loads and saves the
  interaction settings ("MIS" version "2.0") on request. GUI thread only.
*/
class qorInteractionManager
  : public qorObject
  , public qorObserver
  , public qorEventSender
  , public qorStorable
{
  qorTypeMacro(qorInteractionManager, qorObject);

public:
  /** Module ids of the settings panel. */
  enum
  {
    ID_ADD_DEVICE = 13234,
    ID_REMOVE_DEVICE = 13235,
    ID_BINDING_LIST = 13238,
    ID_SAVE = 13239,
    ID_LOAD = 13240
  };

  qorInteractionManager();
  ~qorInteractionManager() override;

  /** The persistent mouse, device "Mouse"; null when it is gone. */
  qorDeviceButtonsPadMouse *GetMouseDevice();
  qorDeviceManager *GetDeviceManager() const { return m_DeviceManager.Get(); }
  qorInteractorPER *GetPositionalRouter() const { return m_PositionalRouter.Get(); }
  qorInteractorSER *GetStaticRouter() const { return m_StaticRouter.Get(); }

  /** @name Actions and routers */
  ///@{
  qorAction *AddAction(const char *name, float priority = 0.0f);
  /** -1 when there is no such action, else 0. */
  int BindInteractorToAction(const char *action, qorInteractor *interactor);
  int UnBindInteractorFromAction(const char *action, qorInteractor *interactor);
  /** Sets the current positional router aside (held) and installs the given one. */
  void PushPER(qorInteractorPER *router);
  /** Reinstalls the router set aside last; false when none is. */
  bool PopPER();
  /** Installs the router, moving the camera interactor's observers over from the old one. */
  void SetPER(qorInteractorPER *router);
  /** Whether presses select (the positional router's select mode). */
  void EnableSelect(bool select);
  /** Arms the positional router's fly-to. */
  void EnableFlyToMode(bool flyTo);
  /** Tells the positional router the node is picked; nothing for null. */
  void SetPickedVME(qorVME *node);
  ///@}

  /** @name Views and cameras */
  ///@{
  void ViewSelected(qorView *view);
  virtual void ViewSelected(qorEvent *event);
  /** Updates the view's camera (null: every view through the listener), throttled. */
  void CameraUpdate(qorView *view);
  virtual void CameraUpdate(qorEventBase *event);
  virtual void HoldCameraUpdates() { m_HoldCameraUpdates = 1; }
  /** Updates what was held, at most once per view. */
  virtual void FlushCameraUpdates();
  qorView *GetSelectedView() const { return m_SelectedView; }
  vtkRenderer *GetSelectedRenderer() const;
  /**
    Tells every device that the renderer's camera is about to be fitted, or has been
    (`CAMERA_RESET_BEGIN`, `CAMERA_RESET_END`), down through the device sets.
  */
  void CameraPreReset(vtkRenderer *renderer);
  void CameraPostReset(vtkRenderer *renderer);
  ///@{
  /** Seconds between two camera updates of a view (default: 0.02). */
  void SetMinCameraUpdateInterval(double seconds) { m_MinCameraUpdateInterval = seconds; }
  double GetMinCameraUpdateInterval() const { return m_MinCameraUpdateInterval; }
  ///@}
  ///@}

  /** @name Avatars of trackers, by their tracker's name */
  ///@{
  /** Registers the event's avatar and gives it the selected renderer and view. */
  virtual void AddAvatar(qorEventBase *event);
  /** 1 when the event's avatar was registered and is dropped now, else 0. */
  virtual int RemoveAvatar(qorEventBase *event);
  ///@}

  /** @name Devices and bindings */
  ///@{
  void AddDeviceToTree(qorDevice *device, qorDeviceSet *parent);
  void RemoveDeviceFromTree(qorDevice *device);
  virtual void OnDeviceAdded(qorEventBase *event);
  virtual void OnDeviceRemoving(qorEventBase *event);
  virtual void OnDeviceNameChanged(qorEventBase *event);
  /** Binds the device whose id the event carries to the sending action. */
  virtual void OnBindDevice(qorEvent *event);
  /** One ticked or unticked item per action for the selected device. */
  void UpdateBindingsList();
  /** The chosen device type and its description, and its index; -1 when none. */
  int ChooseDeviceType(qorString &typeName, qorString &description);
  ///@}

  /** @name Interaction settings file */
  ///@{
  /** The storage's result: 0 on success; a binding of a device that is not there fails it. */
  int LoadSettings(const char *path);
  int StoreSettings(const char *path);
  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;
  ///@}

  qorGUI *GetGui() const { return m_Gui; }
  qorDevice *GetSelectedDevice() const { return m_SelectedDevice; }

  void OnEvent(qorEventBase *event) override;

protected:
  /** The panel of devices and bindings. */
  void CreateGui();
  /** Fills the dispatch tables, once, in the constructor. */
  void FillHandlers();
  /** Whether the sender is one of the settings panel's windows. */
  bool IsPanel(void *sender) const;
  /** An event of the settings panel: selection, bindings and the panel's buttons. */
  void OnPanelEvent(qorEvent *event);
  /** Asks for a settings file to save or load, then saves or loads it. */
  void ChooseSettingsFile(bool save);
  /** Makes the device the one whose panel and bindings are shown; null shows none. */
  void SelectDevice(qorDevice *device);
  /** Hands the event to the listener, when there is one. */
  void Relay(qorEventBase *event);
  /** A bind request: an action's is bound, any other kind relayed. */
  void OnBindRequest(qorEventBase *event);
  /** Relays a node selection or double click as a framework event carrying the node. */
  void RelayNode(qorEventBase *event);
  /** A view selection; one without a view deselects. */
  void OnViewSelect(qorEventBase *event);
  /** Relays a view's request for its contextual menu, refused for gizmos. */
  void RelayContextualMenu(qorEventBase *event);
  /** The panel's "add" and "remove" device buttons. */
  void OnAddDevice();
  void OnRemoveDevice();
  /** Renders what is held back once the interval has passed since the last update. */
  void ScheduleTrailingUpdate();
  /** Asks the listener to update every view's camera. */
  void UpdateAllCameras();
  /** Hands a notice with the renderer to the root device set, which passes it to its members. */
  void TellDevices(int id, vtkRenderer *renderer);

  // The windows go with the window that holds them, possibly before the manager.
  wxWeakRef<qorGUI> m_Gui;
  wxWeakRef<qorGUITree> m_DevicesTree;
  wxWeakRef<qorGUICheckListBox> m_BindingsList;
  wxWeakRef<qorGUI> m_BindingsGui;
  qorDevice *m_SelectedDevice = nullptr;
  qorString m_SettingsFile;
  /** A binding of the settings being restored named a device that is not there. */
  bool m_BindingRefused = false;
  qorSmartPointer<qorDeviceManager> m_DeviceManager;
  qorSmartPointer<qorInteractorPER> m_PositionalRouter;
  qorSmartPointer<qorInteractorSER> m_StaticRouter;
  std::map<qorString, qorSmartPointer<qorAvatar>> m_Avatars;
  std::vector<qorSmartPointer<qorInteractorPER>> m_PERStack;
  /** Held views in the order they asked; a null entry stands for every view. */
  std::vector<qorView *> m_PendingCameraUpdates;
  qorView *m_SelectedView = nullptr;
  vtkSmartPointer<vtkRenderer> m_SelectedRenderer;
  int m_HoldCameraUpdates = 0;
  double m_LastCameraUpdateTime = 0;
  double m_MinCameraUpdateInterval = 0.02;
  std::unique_ptr<wxTimer> m_TrailingUpdateTimer;
  /** The layer's and the logic's events; an id without a row goes to the listener. */
  qorEventHandlerTable m_Handlers;
  /** The settings panel's buttons; other ids of the panel go to the listener. */
  qorEventHandlerTable m_PanelHandlers;
};

#endif
