/*
 * Checks qorAxes, which shows orientation markers in one of three forms. It can be a 2D triad
 * actor in the given renderer, using global axes or, for a node, local ones. It can also be a cube
 * or a head inside a vtkQOROrientationMarkerWidget corner viewport, which needs the window's
 * interactor. An object factory override swaps the head actor for one whose model file does not
 * exist, to drive the error path. The last test renders off screen and counts pure red, green and
 * blue pixels to see where the triad is drawn and how it turns with the camera.
 */
#include "qorAxes.h"
#include "qorRenderTestHelpers.h"
#include "qorTestRecorders.h"
#include "qorViewsTestScene.h"
#include "vtkQORAnnotatedCubeActor.h"
#include "vtkQORGlobalAxesHeadActor.h"
#include "vtkQORGlobalAxisCoordinate.h"
#include "vtkQORLocalAxisCoordinate.h"
#include "vtkQOROrientationMarkerWidget.h"

#include <gtest/gtest.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkVersionMacros.h>

#include <array>
#include <vector>

namespace
{
/** A head whose model file has a name no data folder holds. */
class qorAxesTestMissingHead : public vtkQORGlobalAxesHeadActor
{
public:
  // Built with plain new, so the object base is initialized by hand as VTK expects.
  static qorAxesTestMissingHead *New()
  {
    auto *head = new qorAxesTestMissingHead;
    head->InitializeObjectBase();
    return head;
  }

protected:
  qorAxesTestMissingHead()
  {
    // Names a model file that is not found, then loads the head from it.
    this->HeadFileName = "3dHeadMissing.vtk";
    this->ReadHead();
  }
};

/** Makes every head a head without model while it is registered. */
class qorAxesTestMissingHeadFactory : public vtkObjectFactory
{
public:
  static qorAxesTestMissingHeadFactory *New()
  {
    auto *factory = new qorAxesTestMissingHeadFactory;
    factory->InitializeObjectBase();
    return factory;
  }
  vtkTypeMacro(qorAxesTestMissingHeadFactory, vtkObjectFactory);
  const char *GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char *GetDescription() override { return "heads without model"; }

protected:
  qorAxesTestMissingHeadFactory()
  {
    this->RegisterOverride("vtkQORGlobalAxesHeadActor",
                           "qorAxesTestMissingHead",
                           "heads without model",
                           1,
                           []() -> vtkObject * { return qorAxesTestMissingHead::New(); });
  }
};
} // namespace

TEST(qorAxes, TriadJoinsTheRendererHiddenAndLeavesWithTheMarker)
{
  vtkNew<vtkRenderer> renderer;
  {
    // Scoped so that the destructor runs before the check at 834, which expects the triad actor
    // removed from the renderer.
    qorAxes axes(renderer);
    vtkActor2D *actor = axes.GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(renderer->HasViewProp(actor));
    // The triad is added hidden and unpickable, so it cannot catch clicks.
    EXPECT_FALSE(actor->GetVisibility());
    EXPECT_FALSE(actor->GetPickable());
    EXPECT_TRUE(vtkQORGlobalAxisCoordinate::SafeDownCast(axes.GetCoordinate()));
    axes.SetVisibility(true);
    EXPECT_TRUE(actor->GetVisibility());
  }
  EXPECT_EQ(renderer->GetViewProps()->GetNumberOfItems(), 0);

  // The cube needs the window's interactor: without one it is shown nowhere.
  qorAxes cube(renderer, nullptr, qorAxes::CUBE);
  // A renderer with no window interactor yields neither an actor nor a marker, and visibility then
  // changes nothing.
  EXPECT_EQ(cube.GetActor(), nullptr);
  EXPECT_EQ(cube.GetOrientationMarker(), nullptr);
  cube.SetVisibility(true);
  EXPECT_EQ(renderer->GetViewProps()->GetNumberOfItems(), 0);
}

TEST(qorAxes, CubeAndHeadSitInTheirCornersOfTheWindow)
{
  vtkNew<vtkRenderer> renderer;
  vtkSmartPointer<vtkRenderWindow> window = qorMakeOffScreenWindow(renderer, 100);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  {
    // The widget is enabled but not interactive and sits in the lower-left 0.4 by 0.4 of the
    // window. It adds its own renderer, which brings the window to two.
    qorAxes cube(renderer, nullptr, qorAxes::CUBE);
    vtkQOROrientationMarkerWidget *widget = cube.GetOrientationMarker();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->GetEnabled());
    EXPECT_FALSE(widget->GetInteractive());
    EXPECT_EQ(widget->GetOrientationMarker(), cube.GetCube());
    const double *viewport = widget->GetViewport();
    EXPECT_EQ(std::vector<double>(viewport, viewport + 4), (std::vector<double>{ 0, 0, 0.4, 0.4 }));
    EXPECT_EQ(window->GetRenderers()->GetNumberOfItems(), 2);
    cube.SetVisibility(false);
    EXPECT_FALSE(cube.GetCube()->GetVisibility());

    qorAxes head(renderer, nullptr, qorAxes::HEAD);
    ASSERT_NE(head.GetOrientationMarker(), nullptr);
    EXPECT_EQ(head.GetOrientationMarker()->GetOrientationMarker(), head.GetHead());
    viewport = head.GetOrientationMarker()->GetViewport();
    // The head takes the lower-right quarter.
    EXPECT_EQ(std::vector<double>(viewport, viewport + 4),
              (std::vector<double>{ 0.75, 0, 1, 0.25 }));
    // The head ignores visibility.
    head.SetVisibility(false);
    EXPECT_TRUE(head.GetHead()->GetVisibility());
  }
  // The markers leave the window with their owners.
  EXPECT_EQ(window->GetRenderers()->GetNumberOfItems(), 1);
  EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(qorAxes, HeadWithoutModelTellsTheUserAndShowsNothing)
{
  vtkNew<vtkRenderer> renderer;
  vtkSmartPointer<vtkRenderWindow> window = qorMakeOffScreenWindow(renderer, 100);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  vtkNew<qorAxesTestMissingHeadFactory> factory;
  // Registered before the head is built and unregistered after it is gone, so the override affects
  // only this head.
  vtkObjectFactory::RegisterFactory(factory);
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  {
    qorAxes head(renderer, nullptr, qorAxes::HEAD);
    EXPECT_EQ(head.GetOrientationMarker(), nullptr);
    // The failed head adds no renderer, and the user gets one message box.
    EXPECT_EQ(window->GetRenderers()->GetNumberOfItems(), 1);
  }
  vtkObjectFactory::UnRegisterFactory(factory);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Message,
            "Head VTK file not found: 3dHead.vtk NOT FOUND! cannot create 3d head marker");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Message");
}

TEST(qorAxes, NodeTriadTakesTheNodePose)
{
  qorViewsTestNode *node = qorViewsTestNode::Make("Node", nullptr);
  node->Register(nullptr);
  qorMatrix pose;
  // Node translation of 25 along x.
  pose.GetVTKMatrix()->SetElement(0, 3, 25);
  node->SetMatrix(pose);
  vtkNew<vtkRenderer> renderer;
  {
    qorAxes axes(renderer, node);
    auto *local = vtkQORLocalAxisCoordinate::SafeDownCast(axes.GetCoordinate());
    ASSERT_NE(local, nullptr);
    // The node's triad uses the node's matrix, with no dataset.
    EXPECT_EQ(local->GetDataSet(), nullptr);
    ASSERT_NE(local->GetMatrix(), nullptr);
    EXPECT_EQ(local->GetMatrix()->GetElement(0, 3), 25);
  }
  node->UnRegister(nullptr);
}

TEST(qorAxes, WorldTriadIsDrawnInTheCornerAndTurnsWithTheCamera)
{
  vtkNew<vtkRenderer> renderer;
  // A 200 x 200 off-screen window.
  vtkSmartPointer<vtkRenderWindow> window = qorMakeOffScreenWindow(renderer, 200);
  qorAxes axes(renderer);
  axes.SetVisibility(true);
  vtkCamera *camera = renderer->GetActiveCamera();
  camera->SetPosition(3, 2, 5);
  camera->SetFocalPoint(0, 0, 0);

  // Red, green and blue pixels in the 50 x 50 corner, nothing lit outside it.
  auto census = [&window]()
  {
    vtkSmartPointer<vtkImageData> image =
      qorCaptureRendering(window, [&window] { window->Render(); });
    std::array<int, 4> counts{}; // red, green, blue, lit outside the corner
    for (int y = 0; y < 200; ++y)
    {
      for (int x = 0; x < 200; ++x)
      {
        const std::vector<int> p = qorPixel(image, x, y);
        // A pixel is lit when its channels sum past 60. It counts as a pure colour when that
        // channel is above 100 and the other two are below 60.
        const bool lit = p[0] + p[1] + p[2] > 60;
        // The triad must fit in the 50 x 50 lower-left corner, so any lit pixel outside it is
        // counted separately and must stay at zero.
        if (x >= 50 || y >= 50)
        {
          counts[3] += lit;
          continue;
        }
        for (int c = 0; c < 3; ++c)
        {
          counts[c] += p[c] > 100 && p[(c + 1) % 3] < 60 && p[(c + 2) % 3] < 60;
        }
      }
    }
    return counts;
  };
  const std::array<int, 4> oblique = census();
  EXPECT_GT(oblique[0], 10);
  EXPECT_GT(oblique[1], 10);
  EXPECT_GT(oblique[2], 10);
  EXPECT_EQ(oblique[3], 0);

  // Looking along x, the red axis points at the viewer and shrinks to a dot.
  camera->SetPosition(5, 0, 0);
  const std::array<int, 4> side = census();
  EXPECT_LT(side[0], oblique[0] / 2);
  EXPECT_GT(side[1], 10);
  EXPECT_GT(side[2], 10);
  // Releases the off-screen window's graphics resources before the window is destroyed.
  window->Finalize();
}
