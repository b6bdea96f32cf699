/*
 * Tracks the selected landmark in m_Selected and drives the visibility of landmarks and clouds in
 * every view of the view manager's list and in the side bar. Select hides the previously selected
 * landmark and draws the new one on its own. ShowCloud and ShowLandmark change the cloud's shown
 * set, then redraw the selected landmark when it belongs to that cloud. Forget keeps m_Selected
 * from pointing at a node that has left the tree.
 */
#include "qorLogicLandmarks.h"

#include "qorAbsSideBar.h"
#include "qorLogicWithManagers.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorView.h"
#include "qorViewCompound.h"
#include "qorViewManager.h"

qorLogicLandmarks::qorLogicLandmarks(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

void qorLogicLandmarks::Select(qorVME *node)
{
  qorViewManager *views = m_Logic.GetViewManager();
  if (m_Selected)
  {
    for (qorView *view = views->GetList(); view; view = view->GetNext())
    {
      view->VmeShow(m_Selected, false);
    }
    if (qorAbsSideBar *sideBar = m_Logic.GetSideBar())
    {
      sideBar->VmeShow(m_Selected, false);
    }
  }
  // This is cleared before the type check, so selecting a node that is not a landmark leaves no
  // landmark selected.
  m_Selected = nullptr;
  if (qorVMELandmark::SafeDownCast(node))
  {
    ShowInViews(node, true);
    m_Selected = node;
  }
}

void qorLogicLandmarks::Forget(qorVME *node)
{
  if (node == m_Selected)
  {
    m_Selected = nullptr;
  }
}

bool qorLogicLandmarks::SelectedViewDraws(qorVME *node) const
{
  qorViewManager *views = m_Logic.GetViewManager();
  qorView *view = views ? views->GetSelectedView() : nullptr;
  // A compound view is judged by its sub-views alone: true as soon as any sub-view has a pipe for
  // the node. A null view gives false.
  if (auto *compound = qorViewCompound::SafeDownCast(view))
  {
    for (int i = 0; i < compound->GetNumberOfSubViews(); ++i)
    {
      if (compound->GetSubView(i)->GetNodePipe(node))
      {
        return true;
      }
    }
    return false;
  }
  return view && view->GetNodePipe(node);
}

void qorLogicLandmarks::ShowCloud(qorVME *node, bool show)
{
  auto *cloud = qorVMELandmarkCloud::SafeDownCast(node);
  // Showing marks every landmark of the cloud as shown; hiding leaves the cloud's own shown set
  // unchanged.
  if (show)
  {
    cloud->ShowAllLandmarks(true);
  }
  if (qorAbsSideBar *sideBar = m_Logic.GetSideBar())
  {
    for (int i = 0; i < cloud->GetNumberOfLandmarks(); ++i)
    {
      qorVME *landmark = cloud->GetLandmark(i);
      if (landmark && landmark->GetVisibleToTraverse())
      {
        sideBar->VmeShow(landmark, show);
      }
    }
  }
  m_Logic.GetViewManager()->VmeShowInView(cloud, show);
  // The views have just been updated for the whole cloud, so the selected landmark of this cloud
  // is drawn on its own again.
  if (m_Selected && m_Selected->GetParent() == cloud)
  {
    ShowInViews(m_Selected, true);
  }
}

void qorLogicLandmarks::ShowLandmark(qorVME *node, bool show)
{
  auto *landmark = qorVMELandmark::SafeDownCast(node);
  auto *cloud = qorVMELandmarkCloud::SafeDownCast(node->GetParent());
  if (!cloud)
  {
    return;
  }
  qorViewManager *views = m_Logic.GetViewManager();
  // The count is read before ShowLandmark below changes it, so on hide this branch runs only when
  // the cloud already shows no landmark.
  if (show || cloud->GetNumberOfShownLandmarks() == 0)
  {
    // Example: a cloud of five landmarks that the selected view does not draw. Showing the second
    // landmark clears all five here, and ShowLandmark below leaves only the second one shown.
    if (show && !SelectedViewDraws(cloud))
    {
      cloud->ShowAllLandmarks(false);
    }
    views->VmeShowInView(cloud, show);
    qorAbsSideBar *sideBar = m_Logic.GetSideBar();
    if (sideBar && cloud->GetVisibleToTraverse())
    {
      sideBar->VmeShow(cloud, show);
    }
    auto *selected = qorVMELandmark::SafeDownCast(m_Selected);
    // A different selected landmark of the same cloud stops being drawn on its own once the cloud
    // is shown through its chosen landmarks.
    if (selected && selected != landmark && cloud->FindLandmarkIndex(selected) >= 0)
    {
      for (qorView *view = views->GetList(); view; view = view->GetNext())
      {
        view->VmeShow(selected, false);
      }
    }
  }
  cloud->ShowLandmark(landmark, show);
  if (node == m_Selected)
  {
    ShowInViews(node, show);
  }
}

void qorLogicLandmarks::ShowInViews(qorVME *node, bool show)
{
  auto *landmark = qorVMELandmark::SafeDownCast(node);
  auto *cloud = qorVMELandmarkCloud::SafeDownCast(node->GetParent());
  qorViewManager *views = m_Logic.GetViewManager();
  if (!views || !landmark)
  {
    return;
  }
  if (!show)
  {
    for (qorView *view = views->GetList(); view; view = view->GetNext())
    {
      view->VmeShow(landmark, false);
    }
    return;
  }
  if (!cloud || !cloud->IsLandmarkShown(landmark))
  {
    return;
  }
  // Each view draws the landmark on its own only when its status for the cloud is 2; every other
  // view hides it.
  for (qorView *view = views->GetList(); view; view = view->GetNext())
  {
    view->VmeShow(landmark, view->GetNodeStatus(cloud) == 2);
  }
}
