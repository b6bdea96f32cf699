#ifndef appPlanningViewsTestScene_h
#define appPlanningViewsTestScene_h

#include "KavorPlan.h"
#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorSmartPointer.h"
#include "qorTestLogic.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorView.h"
#include "qorViewCompound.h"

#include <gtest/gtest.h>
#include <vtkImageData.h>

#include <vector>

/**
  A tree with grey volumes made to measure, the test logic as every node's and view's logic,
  a frame for the views' windows and a recorder as the views' listener. `Open` makes a working
  view from a template as the application does and gives it the tree.
*/
class appPlanningViewsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qorServiceClient::SetDefaultLogicManager(&Logic);
    // The planning views' buttons show the program's pictures.
    KavorPlan::AddPictures();
    Root = qorVMERoot::New();
    ASSERT_EQ(Root->Initialize(), QOR_OK);
  }
  void TearDown() override
  {
    for (auto it = Views.rbegin(); it != Views.rend(); ++it)
    {
      (*it)->VmeRemove(Root);
    }
    Views.clear();
    Root->CleanTree();
    Root = nullptr;
    qorServiceClient::SetDefaultLogicManager(nullptr);
  }

  /**
    A grey volume of nx x ny x nz points, spacing 1, from the origin, under the root; the
    values rise by one from point to point.
  */
  qorVMEVolumeGray *AddVolume(int nx, int ny, int nz, const double origin[3] = nullptr)
  {
    vtkNew<vtkImageData> image;
    image->SetDimensions(nx, ny, nz);
    if (origin)
    {
      image->SetOrigin(origin[0], origin[1], origin[2]);
    }
    image->AllocateScalars(VTK_SHORT, 1);
    auto *values = static_cast<short *>(image->GetScalarPointer());
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
    {
      values[i] = static_cast<short>(i % 1000);
    }
    qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
    volume->SetName("CT");
    EXPECT_EQ(volume->SetData(image, 0), 0);
    EXPECT_EQ(Root->AddChild(volume), QOR_OK);
    return volume;
  }

  /**
    A CT of soft tissue, n points on each side: shown dark, so that white drawings stand out on
    it; its one bright point, at the origin, widens the window.
  */
  qorVMEVolumeGray *AddSoftTissueCT(int n)
  {
    vtkNew<vtkImageData> image;
    image->SetDimensions(n, n, n);
    image->AllocateScalars(VTK_SHORT, 1);
    auto *values = static_cast<short *>(image->GetScalarPointer());
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
    {
      values[i] = static_cast<short>(100 + i % n + (i / n) % n);
    }
    values[0] = 1000;
    qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
    volume->SetName("CT");
    EXPECT_EQ(volume->SetData(image, 0), 0);
    EXPECT_EQ(Root->AddChild(volume), QOR_OK);
    return volume;
  }

  /** Every node of the tree to the view, then its panel, a size and one render. */
  template<class T>
  T *Open(qorView *templateView, bool withPanel = true, qorObserver *listener = nullptr)
  {
    qorSmartPointer<qorView> view = templateView->Copy(listener ? listener : &Listener);
    Views.push_back(view);
    std::vector<qorVME *> nodes;
    CollectTree(Root, nodes);
    for (qorVME *node : nodes)
    {
      view->VmeAdd(node);
    }
    if (withPanel)
    {
      view->GetGui();
    }
    wxWindow *window = view->GetWindow();
    window->SetSize(0, 0, 1002, 602);
    window->Show();
    Frame.Frame->Show();
    wxSizeEvent size(window->GetSize());
    view->OnSize(size);
    return dynamic_cast<T *>(view.Get());
  }

  /** Adds the node, created after the view, to every open view. */
  void Announce(qorVME *node)
  {
    for (qorView *view : Views)
    {
      view->VmeAdd(node);
    }
  }

  static void CollectTree(qorVME *node, std::vector<qorVME *> &nodes)
  {
    nodes.push_back(node);
    for (int i = 0; i < node->GetNumberOfChildren(); ++i)
    {
      CollectTree(node->GetChild(i), nodes);
    }
  }

  qorTestFrame Frame;
  qorTestLogic Logic;
  qorEventRecorder Listener;
  qorSmartPointer<qorVMERoot> Root;
  std::vector<qorSmartPointer<qorView>> Views;
};

#endif
