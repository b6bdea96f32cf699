#ifndef qorGUITransformInterface_h
#define qorGUITransformInterface_h

#include "qorObserver.h"
#include "qorObserverPointer.h"

#include <wx/weakref.h>

class qorGUI;
class qorVME;

/**
  The base of the small panels with which an operation lets the user move a node: the node,
  the listener that applies the moves, the panel and the reference node whose absolute pose
  gives the custom frames. In test mode no panel is built.
*/
class qorGUITransformInterface : public qorObserver
{
public:
  ~qorGUITransformInterface() override;
  qorGUITransformInterface(const qorGUITransformInterface &) = delete;
  qorGUITransformInterface &operator=(const qorGUITransformInterface &) = delete;

  /** The base handles nothing. */
  void OnEvent(qorEventBase *) override {}

  /** Enables or disables the panel's controls and the node's mouse moves. */
  virtual void EnableWidgets(bool enable) = 0;

  /** The node whose absolute pose gives the custom frames; null changes nothing. */
  void SetRefSysVME(qorVME *node);
  qorVME *GetRefSysVME() const { return m_RefSysVME; }

  qorVME *GetInputVME() const { return m_InputVME; }
  /** The panel, for the operation to put into its own; null in test mode. */
  qorGUI *GetGui() const { return m_Gui; }
  bool GetTestMode() const { return m_TestMode; }

protected:
  qorGUITransformInterface(qorVME *input, qorObserver *listener, bool testMode);

  /** Builds the panel; the base builds none. */
  virtual void CreateGui() {}
  /** Takes the reference node's pose into the frames; the base has none. */
  virtual void RefreshRefSys() {}

  qorVME *m_InputVME;
  qorObserverPointer m_Listener;
  /** Cleared when the window holding the panel destroys it first. */
  wxWeakRef<qorGUI> m_Gui;
  qorVME *m_RefSysVME = nullptr;
  bool m_TestMode;
};

#endif
