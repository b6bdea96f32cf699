#ifndef qorGUITreeContextualMenu_h
#define qorGUITreeContextualMenu_h

#include "qorServiceClient.h"

#include <wx/menu.h>

class qorGUICheckTree;
class qorOpManager;
class qorSceneGraph;
class qorVME;
class qorView;

/**
  The pop-up menu of the data tree: shows and hides the clicked node in the selected view,
  runs the edit operations on it, sorts the tree and switches the encryption of what is
  stored. It lives for one pop-up.
*/
class qorGUITreeContextualMenu : public wxMenu, public qorServiceClient
{
public:
  /** Item ids; the same numbers mean other things in other pop-ups. */
  enum
  {
    ID_DISPLAY_MENU = 13234,
    ID_CRYPT_MENU = 13235,
    ID_SHOW_HIDE = 13236,
    ID_SHOW_SUBTREE = 13237,
    ID_SHOW_SAME_TYPE = 13238,
    ID_HIDE_SUBTREE = 13239,
    ID_HIDE_SAME_TYPE = 13240,
    ID_ADD_GROUP = 13241,
    ID_CUT = 13242,
    ID_COPY = 13243,
    ID_PASTE = 13244,
    ID_DELETE = 13245,
    ID_REPARENT = 13246,
    ID_SORT_CHILDREN = 13247,
    ID_KEEP_SORTED = 13248,
    ID_CRYPT_VME = 13249,
    ID_ENABLE_CRYPT_SUBTREE = 13250,
    ID_DISABLE_CRYPT_SUBTREE = 13251,
    ID_LAST = 13252
  };

  qorGUITreeContextualMenu();

  /** The operation manager that runs and enables the edit items; set it before building. */
  void SetOpManager(qorOpManager *manager) { m_OpManager = manager; }

  /** Builds the items for `node` (none when `nodeMenu` is false). */
  virtual void CreateContextualMenu(qorGUICheckTree *tree, qorView *view, qorVME *node,
                                    bool nodeMenu);
  /** Pops the menu up over the tree at the mouse pointer; returns when it closes. */
  void ShowContextualMenu();
  /** Runs the chosen item. */
  virtual void OnContextualMenu(wxCommandEvent &event);
  /** Sets the encrypt-on-store flag of the node and of every node below it. */
  void CryptSubTree(bool enable);

  qorSceneGraph *GetSceneGraph() const { return m_SceneGraph; }

private:
  void CreateDisplayMenu();
  void AddEditItems();
  void AddCryptMenu();
  void RunItem(int id);

  qorView *m_View = nullptr;
  qorVME *m_Node = nullptr;
  qorGUICheckTree *m_Tree = nullptr;
  qorOpManager *m_OpManager = nullptr;
  qorSceneGraph *m_SceneGraph = nullptr;
  wxMenu *m_DisplayMenu = nullptr;
  bool m_KeepSorted = false;
  bool m_Crypt = false;
};

#endif
