#ifndef qorGUICheckTree_h
#define qorGUICheckTree_h

#include "qorGUITree.h"

#include <functional>
#include <map>
#include <string>

class qorGUICheckTreeEvtHandler;
class qorVME;
class qorView;
class wxBitmap;
class wxMouseEvent;

/**
  The data-tree view of the application. Each item shows the node's state in the selected
  view (check box or radio button, on, off or disabled) joined to the picture of the node's
  type. Clicking the state picture shows or hides the node through the application logic,
  right-clicking asks the listener for the tree's context menu (SHOW_TREE_CONTEXTUAL_MENU)
  and selecting an item selects the node (VME_SELECT). Node keys are node addresses.
*/
class qorGUICheckTree : public qorGUITree
{
public:
  /** A view's state of a node: 0 not showable, 1 hidden, 2 shown, 3 radio hidden, 4 radio shown. */
  using NodeStatusReader = int (*)(qorView *view, qorVME *node);

  qorGUICheckTree(wxWindow *parent, wxWindowID id = wxID_ANY, bool closeButton = false,
                  bool hideTitle = false);
  ~qorGUICheckTree() override;

  /**
    The views live in a library above this one: it tells the tree how a view answers a node's
    state, once at start-up. Until then every node reads as not showable.
  */
  static void SetNodeStatusReader(NodeStatusReader reader);

  /**
    What the tree reads of a node. The data tree lives in a library above this one and
    installs these once at start-up; until then nodes have no name and no pictures.
  */
  struct NodeAccess
  {
    const char *(*GetName)(qorVME *node) = nullptr;
    const char *(*GetTypeName)(qorVME *node) = nullptr;
    qorVME *(*GetParent)(qorVME *node) = nullptr;
    qorVME *(*GetRoot)(qorVME *node) = nullptr;
    bool (*IsDataAvailable)(qorVME *node) = nullptr;
    /** Visits the node's subtree in pre-order, each node followed by the nodes it links to. */
    void (*VisitSubtreeAndLinks)(qorVME *node, const std::function<void(qorVME *)> &visit) =
      nullptr;
  };
  static void SetNodeAccess(const NodeAccess &access);

  /** The node's key: its address. */
  static uint64_t NodeKey(const qorVME *node);

  /** @name Node notifications */
  ///@{
  void VmeAdd(qorVME *node);
  void VmeRemove(qorVME *node);
  void VmeModified(qorVME *node);
  /** Selects the node's item without telling the listener. */
  void VmeSelected(qorVME *node);
  void VmeShow(qorVME *node, bool show);
  ///@}

  /** @name View notifications */
  ///@{
  void ViewSelected(qorView *view);
  void ViewDeleted(qorView *view);
  qorView *GetView() const { return m_View; }
  ///@}

  /** Whether clicks on labels may select items (default: on). */
  void EnableSelect(bool enable) { m_EnableSelect = enable; }
  bool GetEnableSelect() const { return m_EnableSelect; }
  qorVME *GetSelectedNode() const { return m_SelectedVme; }

  /** The first image index of the node type; 0 (and a log line) for a type without pictures. */
  int ClassNameToIcon(const char *typeName) const;

  /** The node's state in the current view; 0 without view. */
  virtual int GetNodeStatus(qorVME *node);

  /** @name Mouse handling, called by the handler pushed on the tree control */
  ///@{
  void OnMouseDown(wxMouseEvent &event);
  virtual void OnIconClick(const wxTreeItemId &item);
  virtual void OnContextMenu(wxMouseEvent &event);
  void OnMouseEvent(wxMouseEvent &event);
  /** True when the position hits an item's picture. */
  bool IsOnIcon(const wxPoint &position) const;
  ///@}

protected:
  virtual void InitializeImageList();

  /** Sets the icons of the node's subtree and of the nodes they link to. */
  void UpdateIcons(qorVME *node);
  /** The state picture at the left of the node picture, on white. */
  static wxBitmap MergeBitmaps(const wxBitmap &state, const wxBitmap &node);

  qorView *m_View = nullptr;
  qorVME *m_SelectedVme = nullptr;
  bool m_EnableSelect = true;
  std::map<std::string, int> m_IconTable;
  qorGUICheckTreeEvtHandler *m_EventHandler = nullptr;

private:
  int IconOf(qorVME *node);

  wxDECLARE_EVENT_TABLE();
};

#endif
