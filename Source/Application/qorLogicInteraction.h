#ifndef qorLogicInteraction_h
#define qorLogicInteraction_h

class qorEvent;
class qorLogicWithManagers;

/**
  What the logic asks of the interaction manager and the views' cameras: positional routers
  pushed, popped and handed out, interactors bound to actions, devices placed in the device
  tree, camera resets passed on to the devices, and the cameras updated, reset, fitted to the
  selection or flown to a pick. Each request does nothing without the manager it needs.
*/
class qorLogicInteraction
{
public:
  explicit qorLogicInteraction(qorLogicWithManagers &logic);
  qorLogicInteraction(const qorLogicInteraction &) = delete;
  qorLogicInteraction &operator=(const qorLogicInteraction &) = delete;

  /** @name Positional routers */
  ///@{
  /** Pushes the event's router. */
  void PushRouter(const qorEvent &event);
  void PopRouter();
  /** The event carries the positional router. */
  void AnswerRouter(qorEvent &event);
  ///@}

  /** Binds the event's interactor to the action of its text, or unbinds it. */
  void BindInteractor(const qorEvent &event, bool bind);
  /** The event's device joins the interaction manager's tree, or leaves it. */
  void PlaceDevice(const qorEvent &event, bool add);
  /** The interaction manager hears that a camera reset of the event's renderer starts or ends. */
  void PassCameraReset(const qorEvent &event, bool begin);

  /** @name Cameras */
  ///@{
  /** Every view's camera, and the devices following the selected view's. */
  void UpdateCameras();
  /** Every view's camera alone. */
  void UpdateViewCameras();
  /** The views' cameras reset to their whole scene, or fitted to the selection. */
  void ResetCameras(bool toSelection);
  void StartFlyTo();
  ///@}

private:
  qorLogicWithManagers &m_Logic;
};

#endif
