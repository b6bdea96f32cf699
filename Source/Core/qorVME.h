#ifndef qorVME_h
#define qorVME_h

#include "qorEventBroadcaster.h"
#include "qorLabeled.h"
#include "qorObserver.h"
#include "qorReferenceCounted.h"
#include "qorResult.h"
#include "qorServiceClient.h"
#include "qorSmartPointer.h"
#include "qorStorable.h"
#include "qorString.h"
#include "qorTimeStamped.h"
#include "qorVMELinks.h"

#include <wx/weakref.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

class qorAbsMatrixPipe;
class qorAttribute;
class qorDataPipe;
class qorEventBase;
class qorGUI;
class qorInteractor;
class qorMatrix;
class qorMatrixPipe;
class qorMatrixVector;
class qorTagArray;
class qorTransform;
class qorVMEIterator;
class qorVMEOutput;

/**
  The node of the data tree. A node has a name and an id handed out by the root, ordered
  children and one parent, named attributes, named links to other nodes, a current time,
  a local pose (matrix pipe), a world pose (absolute matrix pipe), data (data pipe) and an
  output through which the rest of the system reads it. Requests climb the tree on MCH_UP,
  time changes descend on MCH_DOWN, and the node's notices go to its observers on MCH_NODE.
  GUI thread only (checked when the build has QOR_CHECK_GUI_THREAD). Operations that change
  the tree, hand over pipes, initialise or copy answer QOR_OK or QOR_ERROR.
*/
class qorVME
  : public qorReferenceCounted
  , public qorEventBroadcaster
  , public qorStorable
  , public qorObserver
  , public qorTimeStamped
  , public qorServiceClient
  , public qorLabeled
{
  qorAbstractTypeMacro(qorVME, qorReferenceCounted);

public:
  using NodeSet = std::set<qorVME *>;

  /** The deepest a tree may nest: deeper trees are refused, so no walk overflows the stack. */
  static constexpr int MaxTreeDepth = 1000;

  ~qorVME() override;

  /** Warns and detaches a node whose last reference is the parent's. */
  void UnRegister(void *owner) override;

  /** @name Tree */
  ///@{
  /** QOR_ERROR when the child refuses this node as parent. */
  virtual qorResult AddChild(qorVME *node);
  virtual void RemoveChild(qorVME *node);
  virtual void RemoveChildAt(int index, bool onlyVisible = false);
  /** Detaches every child and releases them; no event of its own. */
  void RemoveAllChildren();
  /** Empties the subtree bottom-up. */
  void CleanTree();
  /** Moves the node; on failure it is put back where it was and QOR_ERROR is returned. */
  virtual qorResult ReparentTo(qorVME *newParent);
  virtual qorResult SetParent(qorVME *parent);
  virtual bool CanReparentTo(qorVME *parent);
  qorVME *GetParent() const { return m_Parent; }
  int GetNumberOfChildren() const { return static_cast<int>(m_Children.size()); }
  int CountChildren(bool onlyVisible = false) const;
  qorVME *GetChild(int index, bool onlyVisible = false) const;
  qorVME *GetFirstChild(bool onlyVisible = false) const { return GetChild(0, onlyVisible); }
  /** The top of the node's tree (the node itself without parent). */
  qorVME *GetRoot();
  /** True when `node` lies in this node's subtree (this node included). */
  bool IsInTree(qorVME *node);
  qorVME *FindInTreeById(int id);
  qorVME *FindInTreeByName(const char *name, bool matchCase = true, bool wholeWord = true);
  /** A new iterator over this subtree; the caller deletes it. */
  std::unique_ptr<qorVMEIterator> NewIterator();
  ///@}

  /** @name Identity */
  ///@{
  virtual void SetName(const char *name);
  const char *GetName() const { return m_Name.GetCStr(); }
  /** The name, by which the event log names the node. */
  const qorString &GetLabel() const override { return m_Name; }
  int GetId() const { return m_Id; }
  /** Takes a new id from the root of the node's tree; nothing under another top. */
  void UpdateId();
  bool GetVisibleToTraverse() const { return m_VisibleToTraverse; }
  void SetVisibleToTraverse(bool flag) { m_VisibleToTraverse = flag; }
  void VisibleToTraverseOn() { SetVisibleToTraverse(true); }
  void VisibleToTraverseOff() { SetVisibleToTraverse(false); }
  bool IsInitialized() const { return m_Initialized; }
  int GetCrypting() const { return m_Crypting; }
  void SetCrypting(int flag);
  bool GetTestMode() const { return m_TestMode; }
  void SetTestMode(bool flag) { m_TestMode = flag; }
  bool GetDependsOnLinkedNode() const { return m_DependsOnLinkedNode; }
  /** The interactor that moves the node (not held, not stored, not copied; default: none). */
  void SetBehavior(qorInteractor *behavior) { m_Behavior = behavior; }
  qorInteractor *GetBehavior() const { return m_Behavior; }
  ///@}

  /** @name Attributes */
  ///@{
  /** Holds one reference on the attribute, releasing the one stored under the name. */
  void SetAttribute(const char *name, qorAttribute *attribute);
  qorAttribute *GetAttribute(const char *name) const;
  /** The attribute under the name when it is a T; otherwise a new T stored under the name. */
  template<class T>
  T *GetOrMakeAttribute(const char *name)
  {
    T *attribute = T::SafeDownCast(GetAttribute(name));
    if (!attribute)
    {
      attribute = T::New();
      SetAttribute(name, attribute);
    }
    return attribute;
  }
  void RemoveAttribute(const char *name);
  const std::map<qorString, qorSmartPointer<qorAttribute>> &GetAttributes() const
  {
    return m_Attributes;
  }
  /** The "TagArray" attribute, made when missing. */
  qorTagArray *GetTagArray();
  ///@}

  /** @name Links */
  ///@{
  void SetLink(const char *name, qorVME *node) { m_Links.Set(name, node); }
  void SetLinkWithBackLink(const char *name, qorVME *node) { m_Links.SetWithBackLink(name, node); }
  /** Null without link, without target or while the target is out of a rooted tree. */
  qorVME *GetLink(const char *name) { return m_Links.Get(name); }
  void RemoveLink(const char *name) { m_Links.Remove(name); }
  void RemoveAllLinks() { m_Links.RemoveAll(); }
  int GetNumberOfLinks() const { return static_cast<int>(GetLinks().size()); }
  const qorVMELinks::LinkMap &GetLinks() const { return m_Links.GetLinks(); }
  void AddSubIdLink(const char *name, int nodeId, int subId)
  {
    m_Links.AddSubIdLink(name, nodeId, subId);
  }
  const std::vector<qorVMELinks::SubIdLink> &GetSubIdLinks() const
  {
    return m_Links.GetSubIdLinks();
  }
  void AddBackLink(const char *name, qorVME *holder) { m_Links.AddBackLink(name, holder); }
  void RemoveBackLink(const char *name, qorVME *holder) { m_Links.RemoveBackLink(name, holder); }
  const std::vector<qorVMELinks::BackLink> &GetBackLinks() const { return m_Links.GetBackLinks(); }
  /**
    The element of a compound node by index (a landmark of a landmark cloud); links to one
    element are resolved through it. None for ordinary nodes.
  */
  virtual qorVME *GetSubElement(int index) { return nullptr; }
  /** The nodes derived from this node or its subtree through back links. */
  NodeSet GetDependentNodes();
  /** Detaches the dependent nodes that lie in this node's tree. */
  void DetachDependentNodes();
  ///@}

  /** @name Life cycle */
  ///@{
  /** QOR_OK when initialized (also when it was already); QOR_ERROR on failure. */
  qorResult Initialize();
  void Shutdown();
  ///@}

  /** @name Copies */
  ///@{
  virtual bool CanCopy(qorVME *node);
  virtual qorResult DeepCopy(qorVME *source);
  virtual qorResult ShallowCopy(qorVME *source) { return DeepCopy(source); }
  virtual bool Equals(qorVME *node);
  /**
    A new node of the same class, deep-copied, for the caller to own; null for a class that
    makes none or a copy that fails.
  */
  static qorVME *MakeCopy(qorVME *node);
  /**
    Copies the subtree (without nodes invisible to traverse) under `parent`, which then holds
    the copy; without parent, or refused by it, the copy is new, for the caller to own.
  */
  static qorVME *CopyTree(qorVME *source, qorVME *parent);
  ///@}

  /** @name Time */
  ///@{
  /** Negative times become 0; the pipes take the time. */
  virtual void SetCurrentTime(double t);
  /** Sets the time and tells the observers (VME_TIME_SET). */
  virtual void SetTimeStamp(double t);
  virtual double GetTimeStamp() const { return m_CurrentTime; }
  /** Sets the time of the whole subtree, then tells every node's observers. */
  void SetTreeTime(double t);
  virtual void GetLocalTimeStamps(std::vector<double> &stamps) = 0;
  virtual void GetLocalTimeBounds(double tbounds[2]);
  virtual void GetTimeStamps(std::vector<double> &stamps);
  virtual void GetAbsTimeStamps(std::vector<double> &stamps);
  /** Union of two ascending lists, each value once; `out` may be `a` or `b`. */
  static void MergeTimeStamps(const std::vector<double> &a,
                              const std::vector<double> &b,
                              std::vector<double> &out);
  virtual bool IsAnimated() { return false; }
  virtual bool IsDataAvailable() { return true; }
  /** Includes the linked nodes' times when the node depends on them. */
  vtkMTimeType GetMTime() override;
  ///@}

  /** @name Pose */
  ///@{
  /** Stores the local pose at the matrix's time stamp. */
  virtual void SetMatrix(const qorMatrix &matrix) = 0;
  /** Sets the local pose so that the world pose is `matrix` at its time stamp. */
  virtual void SetAbsMatrix(const qorMatrix &matrix);
  /** The same at time t (the current time when t < 0). */
  void SetAbsMatrix(const qorMatrix &matrix, double t);
  void SetAbsMatrixAt(const qorMatrix &matrix, double t) { SetAbsMatrix(matrix, t); }
  void SetPose(double x, double y, double z, double rx, double ry, double rz, double t = -1);
  void SetAbsPose(double x, double y, double z, double rx, double ry, double rz, double t = -1);
  ///@}

  /** @name Pipes and output */
  ///@{
  /** QOR_ERROR when the pipe refuses the node; the caller keeps the refused pipe then. */
  virtual qorResult SetDataPipe(qorDataPipe *pipe);
  qorDataPipe *GetDataPipe() const { return m_DataPipe; }
  qorResult SetMatrixPipe(qorMatrixPipe *pipe);
  qorMatrixPipe *GetMatrixPipe() const { return m_MatrixPipe; }
  qorAbsMatrixPipe *GetAbsMatrixPipe() const { return m_AbsMatrixPipe; }
  /** The poses over time of a time-varying node; none for other nodes. */
  virtual qorMatrixVector *GetMatrixVector() { return nullptr; }
  /** Takes ownership of the output, deleting the previous one. */
  void SetOutput(qorVMEOutput *output);
  virtual qorVMEOutput *GetOutput() { return m_Output; }
  /** Updates the pipes; answers whether data is available. */
  virtual bool Update();
  bool IsDataNotAvailable() const { return m_DataNotAvailable; }
  /** The class name of the visual pipe showing the node; empty for none. */
  virtual qorString GetVisualPipe() { return qorString(); }
  ///@}

  /** @name Events */
  ///@{
  void OnEvent(qorEventBase *event) override;
  /** Hands the event to the parent on MCH_UP (a root without parent takes it itself). */
  void ForwardUpEvent(qorEventBase *event);
  void ForwardUpEvent(qorEventBase &event) { ForwardUpEvent(&event); }
  /** Hands the event to every child on MCH_DOWN. */
  void ForwardDownEvent(qorEventBase *event);
  void ForwardDownEvent(qorEventBase &event) { ForwardDownEvent(&event); }
  void SendEventDown(qorEventBase *event) { ForwardDownEvent(event); }
  /**
    Asks up the tree (VME_CHOOSE) for a node under `title`, offering those `accept` takes
    (any node without one); null when none was chosen.
  */
  qorVME *AskForNode(const qorString &title, bool (*accept)(qorVME *) = nullptr);
  /** The id that data items send when their data changed. */
  static int GetItemDataModifiedId();
  ///@}

  /** @name Panel */
  ///@{
  /**
    Makes the node's settings panel (replacing one made before): the print button captioned
    with the type description (with a help button when the application has help for the
    class), the name field and whether the node is animated.
  */
  virtual qorGUI *CreateGui();
  /** The panel, made on first use. */
  qorGUI *GetGui();
  /** The readable name of the node's class given by the factory that makes it; "" for none. */
  qorString GetTypeDescription() const;
  ///@}

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVME();

  /** Deletes the panel; subclasses whose own fields the panel shows call it first. */
  void DeleteGui();

  virtual qorResult InternalInitialize();
  virtual void InternalShutdown() {}
  /**
    The node has just left its parent: removed, moved elsewhere or dropped with the cleaning of
    the tree. Nodes whose helpers hold them let go of those helpers here.
  */
  virtual void InternalDetached() {}
  virtual void InternalPreUpdate() {}
  virtual void InternalUpdate() {}

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;
  /**
    The base restore, then the pose stored under "Transform" into the transform; QOR_ERROR
    when either fails. For nodes that keep their pose in a transform of their own.
  */
  qorResult RestoreWithPose(qorStorageElement *element, qorTransform *pose);

  /** The second half of `OnEvent`: panel events, requests, forwarding and link notices. */
  void OnNodeEvent(qorEventBase *event);

  static void CollectDependentNodes(NodeSet &collected, NodeSet &visited, qorVME *node);

  void SetId(int id) { m_Id = id; }

  /** Null once the window holding the panel has destroyed it. */
  wxWeakRef<qorGUI> m_Gui;
  qorString m_Name;
  qorString m_GuiName;
  int m_Id = -1;
  bool m_VisibleToTraverse = true;
  bool m_Initialized = false;
  bool m_DependsOnLinkedNode = false;
  bool m_TestMode = false;
  int m_Crypting = 0;
  /** The copy of the crypting flag bound to a panel's check box. */
  int m_GuiCrypting = 0;
  bool m_DataNotAvailable = false;
  double m_CurrentTime = 0;

  qorSmartPointer<qorDataPipe> m_DataPipe;
  qorSmartPointer<qorMatrixPipe> m_MatrixPipe;
  qorSmartPointer<qorAbsMatrixPipe> m_AbsMatrixPipe;
  qorVMEOutput *m_Output = nullptr;
  qorInteractor *m_Behavior = nullptr;

private:
  /** Logs the printout line by line. */
  void LogPrintout();
  /** Sends NODE_DETACHED_FROM_TREE up and to the observers. */
  void AnnounceDetached();
  /** Sends NODE_ATTACHED_TO_TREE up and to the observers. */
  void AnnounceAttached();
  /** Leaves the parent, announcing it (NODE_DETACHED_FROM_TREE); nothing without parent. */
  void DetachFromParent();
  /** Points the absolute pose pipe at the node again, after its parent or pipes changed. */
  void UpdateAbsMatrixPipe();
  /** The levels of the subtree below and with this node (1 for a leaf). */
  int GetSubtreeHeight() const;
  /** Ids of the subtree, so a failed move can give them back. */
  void CollectIds(std::vector<std::pair<qorVME *, int>> &ids);
  vtkMTimeType GetMTime(NodeSet &visited);
  /** New ids for the subtree in pre-order, skipping nodes invisible to traverse. */
  void UpdateSubtreeIds();
  /** The nodes a pre-order walk yields, without taking references. */
  void CollectTraversable(std::vector<qorVME *> &nodes);

  /** Each child is held once, by its parent. */
  std::vector<qorSmartPointer<qorVME>> m_Children;
  qorVME *m_Parent = nullptr;
  std::map<qorString, qorSmartPointer<qorAttribute>> m_Attributes;
  qorVMELinks m_Links{ this };
};

#endif
