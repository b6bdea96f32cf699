/*
 * Acts for the logic on view frames, printing, pictures, snapshots and context menus, reaching
 * each manager through the logic. Each request looks up the view manager's selected view at the
 * moment it runs rather than keeping one. Frame-bound requests act on the main frame's active
 * child, when it is a view frame.
 */
#include "qorLogicViews.h"

#include "qorEvent.h"
#include "qorGUIContextualMenu.h"
#include "qorGUIMDIChild.h"
#include "qorGUIMDIFrame.h"
#include "qorGUITreeContextualMenu.h"
#include "qorInteractionManager.h"
#include "qorLogicIds.h"
#include "qorLogicWithManagers.h"
#include "qorOpManager.h"
#include "qorPrintManager.h"
#include "qorRWIBase.h"
#include "qorSideBar.h"
#include "qorSnapshotManager.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorView.h"
#include "qorViewCompound.h"
#include "qorViewManager.h"

qorLogicViews::qorLogicViews(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

qorView *qorLogicViews::GetSelectedView() const
{
  qorViewManager *views = m_Logic.GetViewManager();
  return views ? views->GetSelectedView() : nullptr;
}

void qorLogicViews::Created(qorView *view)
{
  qorGUIMDIFrame *main = m_Logic.GetMainFrame();
  if (!view || !main)
  {
    return;
  }
  auto *frame = new qorGUIMDIChild(main, view);
  // The frame reports to the view manager, and the view keeps its frame so that Resize can reach
  // the window.
  frame->SetListener(m_Logic.GetViewManager());
  view->SetFrame(frame);
}

void qorLogicViews::Deleted(qorView *view)
{
  if (qorAbsSideBar *sideBar = m_Logic.GetSideBar())
  {
    sideBar->ViewDeleted(view);
  }
  if (qorInteractionManager *interaction = m_Logic.GetInteractionManager())
  {
    // The cast picks the view overload of ViewSelected, telling the interaction that no view is
    // selected.
    interaction->ViewSelected(static_cast<qorView *>(nullptr));
  }
  // The commands are re-enabled against the remaining views, and then the operation manager
  // re-enables its operations if it is idle.
  m_Logic.EnableMenuAndToolbar();
  if (qorOpManager *operations = m_Logic.GetOpManager())
  {
    operations->EnableOpIfIdle();
  }
}

void qorLogicViews::AllowCloseActiveView(bool allow)
{
  qorGUIMDIFrame *main = m_Logic.GetMainFrame();
  // dynamic_cast gives null when there is no active child or it is not a view frame, and nothing
  // changes then.
  if (auto *child = main ? dynamic_cast<qorGUIMDIChild *>(main->GetActiveChild()) : nullptr)
  {
    child->SetAllowCloseWindow(allow);
  }
}

void qorLogicViews::AnswerSelectedView(qorEvent &event)
{
  qorView *view = GetSelectedView();
  // The flag is false exactly when the view pointer is null.
  event.SetBool(view != nullptr);
  event.SetView(view);
}

void qorLogicViews::Resize(const qorEvent &event)
{
  qorViewManager *views = m_Logic.GetViewManager();
  // The event is ignored when it has no text, no view has that label, or the view has no frame.
  qorView *view =
    views && event.GetString() ? views->GetViewByLabel(*event.GetString()) : nullptr;
  if (view && view->GetFrame())
  {
    // The event's size and place are converted to int before the frame takes them.
    view->GetFrame()->SetSize(static_cast<int>(event.GetWidth()),
                              static_cast<int>(event.GetHeight()));
    view->GetFrame()->Move(static_cast<int>(event.GetX()), static_cast<int>(event.GetY()));
  }
}

void qorLogicViews::Print(bool preview)
{
  qorPrintManager *printer = m_Logic.GetPrintManager();
  if (preview)
  {
    printer->OnPrintPreview(GetSelectedView());
  }
  else
  {
    printer->OnPrint(GetSelectedView());
  }
}

void qorLogicViews::SaveImage(bool compound)
{
  qorView *view = GetSelectedView();
  qorRWIBase *rwi = view ? view->GetRWI() : nullptr;
  if (!rwi)
  {
    return;
  }
  // The compound save is used only when asked for and the view is compound. Every other case falls
  // back to SaveImageAs.
  if (compound && qorViewCompound::SafeDownCast(view))
  {
    rwi->SaveImage(view->GetLabel(), view);
    return;
  }
  rwi->SaveImageAs(view->GetLabel(), 1);
}

void qorLogicViews::TakeSnapshot()
{
  qorSnapshotManager *snapshots = m_Logic.GetSnapshotManager();
  qorVMEManager *nodes = m_Logic.GetVMEManager();
  bool taken = false;
  if (snapshots && nodes && m_Logic.GetViewManager())
  {
    // The menu and toolbar are refreshed after the attempt, since the tree may now hold a new
    // snapshot.
    taken = snapshots->CreateSnapshot(nodes->GetRoot(), GetSelectedView());
    m_Logic.EnableMenuAndToolbar();
  }
  // A wizard's step goes on only with the picture taken.
  if (m_Logic.IsWizardRunning())
  {
    // taken stays false also when a manager was missing, so the wizard still hears that the step
    // failed.
    qorEvent next(&m_Logic, WIZARD_RUN_CONTINUE, taken);
    m_Logic.OnEvent(&next);
  }
}

void qorLogicViews::ManageSnapshots()
{
  qorSnapshotManager *snapshots = m_Logic.GetSnapshotManager();
  qorVMEManager *nodes = m_Logic.GetVMEManager();
  if (snapshots && nodes)
  {
    snapshots->ShowSnapshotPreview(nodes->GetRoot());
    m_Logic.EnableMenuAndToolbar();
  }
}

void qorLogicViews::ShowViewMenu(bool nodeMenu)
{
  qorGUIMDIFrame *main = m_Logic.GetMainFrame();
  auto *child = main ? dynamic_cast<qorGUIMDIChild *>(main->GetActiveChild()) : nullptr;
  if (!child)
  {
    return;
  }
  qorGUIContextualMenu menu;
  menu.SetListener(&m_Logic);
  menu.CreateContextualMenu(child, GetSelectedView(), nodeMenu);
}

void qorLogicViews::ShowTreeMenu(const qorEvent &event)
{
  // Only the framework side bar has a tree to pop the menu over.
  auto *sideBar = dynamic_cast<qorSideBar *>(m_Logic.GetSideBar());
  qorGUITreeContextualMenu menu;
  menu.SetOpManager(m_Logic.GetOpManager());
  // With any other side bar the tree is null, and the menu is built without one.
  menu.CreateContextualMenu(
    sideBar ? sideBar->GetTree() : nullptr, GetSelectedView(), event.GetVme(), event.GetBool());
  menu.ShowContextualMenu();
}
