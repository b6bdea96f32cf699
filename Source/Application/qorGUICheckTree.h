#ifndef qorGUICheckTree_h
#define qorGUICheckTree_h

#include "qorGUITree.h"

#include <cstdint>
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
  qorGUICheckTree(wxWindow *parent, wxWindowID id = wxID_ANY, bool closeButton = false,
                  bool hideTitle = false);
  ~qorGUICheckTree() override;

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

  /**
    The current view's state of the node: 0 not showable, 1 hidden, 2 shown, 3 and 4 the same
    for a kind shown one at a time; 0 without view.
  */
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

  /** The listener hears the selected node itself. */
  void SendSelection(uint64_t key) override;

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
