#ifndef qorGizmoInterface_h
#define qorGizmoInterface_h

#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorServiceClient.h"
#include "qorString.h"

class qorVME;

/**
  The base of the gizmos: a named helper that works on one input node and reports to a
  listener, with the settings the gizmo pipe and the autoscale transform read.
*/
class qorGizmoInterface
  : public qorObserver
  , public qorServiceClient
{
public:
  qorGizmoInterface();
  ~qorGizmoInterface() override;

  /** The base ignores every event. */
  void OnEvent(qorEventBase *event) override {}

  ///@{
  /** The node the gizmo works on; not held (default: none). */
  virtual void SetInput(qorVME *node) { m_InputVME = node; }
  qorVME *GetInput() const { return m_InputVME; }
  ///@}

  /** Shows or hides the gizmo; the base has nothing to show. */
  virtual void Show(bool show) {}

  ///@{
  /** The gizmo's name (default: "UNDEFINED_GIZMO_NAME"). */
  void SetName(const char *name) { m_Name = name; }
  const char *GetName() const { return m_Name.GetCStr(); }
  ///@}
  ///@{
  /** Receives the gizmo's events (default: none). */
  void SetListener(qorObserver *listener) { m_Listener = listener; }
  qorObserver *GetListener() const { return m_Listener.Get(); }
  ///@}
  ///@{
  /** The share of the view the autoscaled gizmo covers (default: 0.2). */
  void SetAutoscaleFactor(double factor) { m_AutoscaleFactor = factor; }
  double GetAutoscaleFactor() const { return m_AutoscaleFactor; }
  ///@}
  ///@{
  /** Drawn in the front renderer, over everything (default: off). */
  void SetAlwaysVisible(bool visible) { m_AlwaysVisible = visible; }
  bool GetAlwaysVisible() const { return m_AlwaysVisible; }
  ///@}
  ///@{
  /** Keeps a constant size on screen (default: off). */
  void SetAutoscale(bool autoscale) { m_Autoscale = autoscale; }
  bool GetAutoscale() const { return m_Autoscale; }
  ///@}

protected:
  qorString m_Name;
  qorVME *m_InputVME = nullptr;
  qorObserverPointer m_Listener;
  double m_AutoscaleFactor = 0.2;
  bool m_AlwaysVisible = false;
  bool m_Autoscale = false;
};

#endif
