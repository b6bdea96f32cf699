#ifndef qorViewManager_h
#define qorViewManager_h

#include "qorIds.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorResult.h"
#include "qorSmartPointer.h"

#include <vector>

class qorDeviceButtonsPadMouse;
class qorRWIBase;
class qorString;
class qorVME;
class qorView;
class wxMenu;

/**
  Keeps the view templates and the open views of the application. A new view is a copy of a
  template; each open view gets its template's id and the lowest instance number free among
  that template's open views. Every open view hears of the data tree (nodes added, removed,
  selected, shown, changed) and a new view receives the whole tree and the selection before
  it is announced. The manager tracks the selected view, routes the mouse to it, and fills the
  view menu. At most `MaxTemplates` templates and `MaxViewsPerTemplate` open views of one
  template exist; more are refused. The application logic is its listener; view frames send
  it their selection and closing. GUI thread only.
*/
class qorViewManager : public qorObserver
{
public:
  /** Template ids are this plus the template's index in registration order. */
  static constexpr int FirstTemplateId = OP_END + 1;
  static constexpr int MaxTemplates = 200;
  static constexpr int MaxViewsPerTemplate = 200;

  qorViewManager();
  /** Takes the mouse from the views, destroys the open views, then the templates. */
  ~qorViewManager() override;
  qorViewManager(const qorViewManager &) = delete;
  qorViewManager &operator=(const qorViewManager &) = delete;

  /**
    `VIEW_CREATE` (template id as argument), `VIEW_DELETE` and `VIEW_SELECT` (with the view)
    are handled; a change of selected view is told to the listener. Other framework events
    go to the listener; other event classes are dropped.
  */
  void OnEvent(qorEventBase *event) override;

  /**
    Registers a template, which the manager then holds; one without menu entry is still
    creatable. QOR_ERROR, the view released, once `MaxTemplates` are registered.
  */
  virtual qorResult ViewAdd(qorView *view, bool visibleInMenu = true);
  /** A new view of the first template with exactly that label; null when none matches. */
  virtual qorView *ViewCreateByLabel(const qorString &label);
  /**
    A new view of the template: inserted, announced with `VIEW_CREATED`, its frame maximised
    and shown. Null for an id that names no template or a template whose instances are all
    open.
  */
  virtual qorView *ViewCreate(int templateId);
  /**
    Clears the view selection, tells the listener, frees the view's number and lets the view
    go: it is destroyed unless someone else holds it.
  */
  virtual void ViewDelete(qorView *view);
  /**
    Closes every open view through its frame (a view without frame is deleted at once); stops
    at a frame that refuses to close.
  */
  virtual void ViewDeleteAll();

  /** The mouse device, told which view is selected. */
  void SetMouse(qorDeviceButtonsPadMouse *mouse);
  void SetListener(qorObserver *listener) { m_Listener = listener; }

  qorView *GetSelectedView() const { return m_SelectedView; }
  /** The first open view with exactly that label; null when none. */
  qorView *GetViewByLabel(const qorString &label) const;
  /** The first open view; the others follow through `qorView::GetNext`. */
  qorView *GetList() const { return m_ViewList; }
  int GetNumberOfTemplates() const { return static_cast<int>(m_Templates.size()); }
  qorView *GetTemplate(int index) const;
  qorVME *GetSelectedVme() const { return m_SelectedVme; }
  /** Gives the keyboard focus to the view's frame. */
  void Activate(qorView *view);
  /** One item per template with a menu entry: the template id, its label and its icon. */
  void FillMenu(wxMenu *menu);

  /** @name The data tree, told to every open view */
  ///@{
  /** The root node becomes the known root and the selected node. */
  void VmeAdd(qorVME *node);
  void VmeRemove(qorVME *node);
  /** Deselects the previous node, selects this one and re-renders every view. */
  void VmeSelect(qorVME *node);
  /** Shows or hides the node in the view being created, else in the selected view. */
  void VmeShowInView(qorVME *node, bool show);
  /** The selected node's properties changed. */
  void PropertyUpdate(bool fromTag = false);
  ///@}

  /** Re-renders the selected view only, when asked and there is one; else every view. */
  void CameraUpdate(bool onlySelected = false);
  /** Fits the selected view's camera to the selected node, or to everything. */
  void CameraReset(bool toSelectedNode = false);

  /** Makes the view hear the manager, gives it the mouse, the tree and the selection, lists it. */
  void ViewInsert(qorView *view);
  /** The view becomes the selected one; the mouse is told on `MCH_OUTPUT`. */
  void ViewSelect(qorView *view);

private:
  /** Makes the view of the template and records its instance number; null when full. */
  qorView *MakeView(int index);
  /** Takes the manager's reference to one of its open views out of its instance slot. */
  qorSmartPointer<qorView> TakeOwned(qorView *view);
  /** Takes the mouse from the selected view's window and clears the selection. */
  void ClearSelection();

  qorDeviceButtonsPadMouse *m_Mouse = nullptr;
  qorView *m_ViewList = nullptr;
  std::vector<qorSmartPointer<qorView>> m_Templates;
  qorObserverPointer m_Listener;
  qorVME *m_RootVme = nullptr;
  qorVME *m_SelectedVme = nullptr;
  qorView *m_SelectedView = nullptr;
  qorRWIBase *m_SelectedRWI = nullptr;
  qorView *m_ViewBeingCreated = nullptr;
  /** Per template, its open views by instance number, each held once; empty is a free number. */
  std::vector<std::vector<qorSmartPointer<qorView>>> m_ViewMatrixID;
  std::vector<int> m_IdInvisibleMenuList;
};

#endif
