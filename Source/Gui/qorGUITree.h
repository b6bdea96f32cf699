#ifndef qorGUITree_h
#define qorGUITree_h

#include "qorGUINamedPanel.h"
#include "qorObserverPointer.h"
#include "qorServiceClient.h"

// Item ids are held by value in the key table and item data derives from wxTreeItemData.
#include <wx/treebase.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

class qorObserver;
class wxImageList;
class wxSizeEvent;
class wxTreeCtrl;
class wxTreeEvent;

/**
  A titled panel with a tree control whose items are keyed by node: owners add, rename,
  re-icon, select and delete items by a 64-bit key. A user's selection reaches the listener
  as VME_SELECT with the item's key as the argument; selecting by code does not.
*/
class qorGUITree : public qorGUINamedPanel, public qorServiceClient
{
public:
  /** The data every item carries: its node key. */
  class qorGUITreeItemData : public wxTreeItemData
  {
  public:
    explicit qorGUITreeItemData(uint64_t key) : m_NodeKey(key) {}
    uint64_t GetNodeKey() const { return m_NodeKey; }

  private:
    uint64_t m_NodeKey;
  };

  qorGUITree(wxWindow *parent, wxWindowID id = wxID_ANY, bool closeButton = false,
             bool hideTitle = false);
  ~qorGUITree() override;

  /**
    Adds an item under the parent's item, or the root item when the tree is empty and the
    parent key is 0. False when the key exists or the parent is unknown.
  */
  bool AddNode(uint64_t nodeKey, uint64_t parentKey, const wxString &label, int icon = 0);
  /** Deletes the item and its subtree; a selected item hands the selection to its parent. */
  bool DeleteNode(uint64_t nodeKey);
  bool SetNodeLabel(uint64_t nodeKey, const wxString &label);
  bool SetNodeIcon(uint64_t nodeKey, int icon);
  /** Selects the item without telling the listener. */
  bool SelectNode(uint64_t nodeKey);
  /** Sorts the item's children by label; key 0 sorts the root's. */
  void SortChildren(uint64_t nodeKey);

  bool NodeExist(uint64_t nodeKey) const;
  /** The key's item; callers test NodeExist first (an invalid item otherwise). */
  wxTreeItemId GetNodeItem(uint64_t nodeKey) const;
  /** The item's key; 0 for an item without data. */
  uint64_t GetNodeFromItem(const wxTreeItemId &item) const;
  /** The root item's key; 0 while the tree is empty. */
  uint64_t GetRootKey() const { return m_RootKey; }

  /** Takes ownership of the list; set it before adding nodes. */
  void SetImageList(wxImageList *images);
  wxImageList *GetImageList() const { return m_NodeImages.get(); }

  void SetListener(qorObserver *listener) { m_Listener = listener; }

  /** Re-sort children after adds and renames (default: off). */
  void SetAutoSort(bool sort) { m_Autosort = sort; }
  bool GetAutoSort() const { return m_Autosort; }

  /** Empties the tree. */
  void Reset();

  wxTreeCtrl *GetTree() const { return m_NodeTree; }

protected:
  /** The tree control's window id. */
  static constexpr int ID_NODE_TREE = 200;

  virtual void OnSelectionChanged(wxTreeEvent &event);
  /** Tells the listener that the user selected the key's item. */
  virtual void SendSelection(uint64_t key);
  void OnSize(wxSizeEvent &event);

  /** The icon clamped to the image list, logging an index outside it. */
  int CheckIconId(int icon) const;

  bool m_PreventNotify = false;
  bool m_Autosort = false;
  uint64_t m_RootKey = 0;
  wxTreeCtrl *m_NodeTree = nullptr;
  std::unique_ptr<wxImageList> m_NodeImages;
  // Keyed by the whole key: node addresses may share their low 32 bits.
  std::unordered_map<uint64_t, wxTreeItemId> m_NodeTable;
  qorObserverPointer m_Listener;

private:
  /** Removes the keys of the item and its subtree from the table. */
  void ForgetSubtree(const wxTreeItemId &item);

  wxDECLARE_EVENT_TABLE();
};

#endif
