#ifndef qorPipe_h
#define qorPipe_h

#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorReferenceCounted.h"
#include "qorServiceClient.h"

#include <wx/weakref.h>

#include <vector>

class qorEvent;
class qorGUI;
class qorSceneGraph;
class qorSceneNode;
class qorVME;
class qorView;
class vtkProp;
class vtkProp3D;
class vtkQORAssembly;
class vtkRenderer;

/**
  The base of visual pipes: draws one data-tree node in one view. A view makes the pipe by
  class name through the pipe factory and binds it to the node's scene node with `Create`;
  concrete pipes then put their props into the scene node's assemblies with `AddProp`, so that
  the props follow the node's pose and visibility. The base takes every prop added that way
  out again when the pipe goes, and deletes the pipe's panel; concrete pipes write no teardown.
  The scene node holds the pipe while the node is shown. GUI thread only (checked when the
  build has QOR_CHECK_GUI_THREAD).

  Events take one way through `OnEvent`: those of the pipe's own node go to `OnNodeEvent` (a
  pipe that asks for them in `Create` observes its node), the rows of a panel to
  `OnPanelEvent`, and anything else to `OnOtherEvent`. Concrete pipes override the handlers,
  not `OnEvent`; what they leave to the base's handlers goes on to the listener or not as the
  pipe says (`GetUnhandled`).
*/
class qorPipe
  : public qorReferenceCounted
  , public qorObserver
  , public qorServiceClient
{
  qorTypeMacro(qorPipe, qorReferenceCounted);

public:
  /**
    Takes the scene node's scene graph, node, assemblies and renderers and becomes the scene
    node's pipe; a scene node that another pipe draws keeps that one (a sub-pipe of a pipe
    made of several). Nothing for null.
  */
  virtual void Create(qorSceneNode *sceneNode);
  /** Shows or hides the pipe's selection marks; the base has none. */
  virtual void Select(bool select) {}
  /** Re-reads the node's material or tags; the base has nothing to read. */
  virtual void UpdateProperty(bool fromTag = false) {}
  virtual vtkQORAssembly *GetAssemblyFront() { return m_AssemblyFront; }
  virtual vtkQORAssembly *GetAssemblyBack() { return m_AssemblyBack; }
  /**
    Builds the pipe's panel and returns it: concrete pipes start from `NewGui` and add their
    rows. The base panel: the row "type :" "qorPipe" and a gap.
  */
  virtual qorGUI *CreateGui();

  /**
    An event whose sender is the pipe's node goes to `OnNodeEvent`, a `qorEvent` of another
    sender (a panel's row; not one a node delivered to its observers) to `OnPanelEvent`,
    anything else to `OnOtherEvent`. Nothing for null.
  */
  void OnEvent(qorEventBase *event) override;

  /** The panel; null until made and once it is gone, with its window or the pipe. */
  qorGUI *GetGui() const { return m_Gui; }
  /** Receives what concrete pipes do not handle; set by whoever made the pipe. */
  void SetListener(qorObserver *listener) { m_Listener = listener; }
  qorObserver *GetListener() const { return m_Listener; }
  /** The view that made the pipe; set before `Create`, else taken from the scene graph. */
  void SetView(qorView *view) { m_View = view; }
  qorView *GetView() const { return m_View; }

  qorVME *GetVME() const { return m_Vme; }
  qorSceneGraph *GetSceneGraph() const { return m_Sg; }
  vtkQORAssembly *GetAlwaysVisibleAssembly() const { return m_AlwaysVisibleAssembly; }
  vtkRenderer *GetRenFront() const { return m_RenFront; }
  vtkRenderer *GetRenBack() const { return m_RenBack; }
  vtkRenderer *GetAlwaysVisibleRenderer() const { return m_AlwaysVisibleRenderer; }

protected:
  /** What becomes of the events a pipe's handlers leave to the base. */
  enum class Unhandled
  {
    /** None goes on. */
    Drop,
    /** The rows of a panel go on; the rest are dropped. */
    PassRows,
    /**
      The rows and the events of other senders go on; the node's own are dropped, and so is
      what a node delivers to its observers (channel MCH_NODE).
    */
    PassForeign,
    /** Every event goes on, the node's own included. */
    PassAll
  };

  qorPipe();
  /** Takes out every prop the pipe added and deletes the panel. */
  ~qorPipe() override;

  /**
    @name Props in the scene
    The pipe keeps each prop it adds and takes it out of where it put it when the pipe goes.
    A null assembly, renderer or prop adds nothing.
  */
  ///@{
  void AddProp(vtkQORAssembly *assembly, vtkProp3D *prop);
  void AddProp(vtkRenderer *renderer, vtkProp *prop);
  /** Takes the prop out of everything the pipe added it to, at once. */
  void RemoveProp(vtkProp *prop);
  ///@}

  /**
    A new, empty panel that reports to the pipe, in place of the one before (deleted). The pipe
    deletes it when it goes; a panel that goes first with its window is simply forgotten.
    `gui`, when given, is the new panel, made by the caller for a panel of another kind.
  */
  qorGUI *NewGui(qorGUI *gui = nullptr);
  /** Has the application logic render every view again. */
  void RenderViews();

  /**
    @name Event flow
    What `OnEvent` sorts the events into.
  */
  ///@{
  /** What the base does with the events this pipe's handlers leave to it. */
  virtual Unhandled GetUnhandled() const { return Unhandled::PassForeign; }
  /**
    Observes the node, so that its events reach `OnNodeEvent`: called in `Create`, once the
    pipe has its node; nothing before.
  */
  void ObserveNode();
  /** An event of the pipe's node; the base passes it on as `GetUnhandled` says. */
  virtual void OnNodeEvent(int id);
  /** A row of a panel; the base passes it on as `GetUnhandled` says. */
  virtual void OnPanelEvent(int id);
  /**
    An event neither of the node nor of a panel, such as one of another node the pipe
    observes; the base passes it on as `GetUnhandled` says.
  */
  virtual void OnOtherEvent(qorEventBase *event);
  /** The panel event `OnPanelEvent` handles, for its argument and sender; null outside it. */
  qorEvent *GetPanelEvent() const;
  /** Passes an event the pipe does not handle on to the listener, if there is one. */
  void PassToListener(qorEventBase *event);
  ///@}

  qorVME *m_Vme = nullptr;
  vtkQORAssembly *m_AssemblyFront = nullptr;
  vtkQORAssembly *m_AssemblyBack = nullptr;
  vtkQORAssembly *m_AlwaysVisibleAssembly = nullptr;
  qorSceneGraph *m_Sg = nullptr;
  bool m_Selected = false;
  vtkRenderer *m_RenFront = nullptr;
  vtkRenderer *m_RenBack = nullptr;
  vtkRenderer *m_AlwaysVisibleRenderer = nullptr;
  qorView *m_View = nullptr;
  qorObserverPointer m_Listener;

private:
  /** One prop the pipe added, with the assembly or renderer that holds it. */
  struct AddedProp;
  /** The handler `OnEvent` gives an event to. */
  enum class Kind
  {
    Node,
    Row,
    Other
  };

  Kind Sort(qorEventBase *event) const;
  /** Passes an event a handler left to the base on, if `GetUnhandled` lets it go. */
  void PassUnhandled(qorEventBase *event);

  wxWeakRef<qorGUI> m_Gui;
  std::vector<AddedProp> m_AddedProps;
  /** The event `OnEvent` is handing out; null outside it. */
  qorEventBase *m_Event = nullptr;
};

#endif
