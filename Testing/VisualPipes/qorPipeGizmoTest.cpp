/*
 * Tests qorPipeGizmo, which draws a gizmo node's polydata with the node's material, plus a hidden
 * white outline for selection and a 2D caption. The fixture makes a red sphere gizmo of radius 2
 * and a 64-pixel off-screen window for the front renderer. Show wraps the node in a qorSceneNode
 * with optional front and top renderers, then calls Create. The tests follow how the gizmo
 * interface's always-visible and autoscale flags choose the assembly and the autoscale helper, how
 * selection drives the outline, which events refresh the caption, and how a pipe never created
 * handles calls.
 */
#include "qorPipeGizmo.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGizmoAutoscaleHelper.h"
#include "qorGizmoInterface.h"
#include "qorIds.h"
#include "qorObjectFactory.h"
#include "qorRenderTestHelpers.h"
#include "qorSceneNode.h"
#include "qorServiceClient.h"
#include "qorTestLogic.h"
#include "qorVMEGizmo.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkActor2DCollection.h>
#include <vtkCamera.h>
#include <vtkCaptionActor2D.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>

#include <memory>
#include <string>

namespace
{
class qorPipeGizmoTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Makes Logic the default logic manager, so camera update requests from the pipe reach the
    // test's qorTestLogic, where they are counted.
    qorServiceClient::SetDefaultLogicManager(&Logic);
    Gizmo = qorVMEGizmo::New();
    // The extra reference keeps the node alive while scene nodes and pipes come and go; TearDown
    // releases it.
    Gizmo->Register(nullptr);
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(2);
    // Update fills the sphere's output before it is handed to the node.
    sphere->Update();
    Gizmo->SetData(sphere->GetOutput());
    Gizmo->GetMaterial()->m_Prop->SetColor(1, 0, 0);
    Window = qorMakeOffScreenWindow(Front, 64);
  }
  void TearDown() override
  {
    // The scene node goes first, so it never outlives the gizmo it refers to.
    SceneNode.reset();
    Gizmo->UnRegister(nullptr);
    qorServiceClient::SetDefaultLogicManager(nullptr);
  }
  /** A pipe for the gizmo node in a scene node over the front (and top) renderer. */
  qorPipeGizmo *Show(bool withTop = true, bool withFront = true)
  {
    // A null renderer leaves that layer out; with withTop false there is no always-visible
    // assembly, which is why the first test checks top for null.
    SceneNode = std::make_unique<qorSceneNode>(nullptr,
                                               nullptr,
                                               Gizmo,
                                               withFront ? Front.GetPointer() : nullptr,
                                               nullptr,
                                               withTop ? Top.GetPointer() : nullptr);
    qorPipeGizmo *pipe = qorPipeGizmo::New();
    pipe->Create(SceneNode.get());
    return pipe;
  }
  // A missing assembly or prop counts as not held, so callers need no null checks.
  static bool Holds(vtkQORAssembly *assembly, vtkProp3D *prop)
  {
    return assembly && prop && assembly->GetParts()->IsItemPresent(prop) != 0;
  }

  qorTestLogic Logic;
  vtkNew<vtkRenderer> Front;
  vtkNew<vtkRenderer> Top;
  vtkSmartPointer<vtkRenderWindow> Window;
  qorVMEGizmo *Gizmo = nullptr;
  // Attached to the gizmo only in tests that call SetGizmo; its always-visible and autoscale flags
  // steer the pipe.
  qorGizmoInterface Interface;
  // Show replaces it each time, so only the latest scene node stays alive.
  std::unique_ptr<qorSceneNode> SceneNode;
};
} // namespace

TEST_F(qorPipeGizmoTest, TheGizmosFlagsChooseTheLayerAndTheConstantSize)
{
  enum Where
  {
    FRONT,
    TOP,
    NONE
  };
  // Each row sets whether the gizmo has this interface, its flags, and whether a top renderer
  // exists, plus where the actor and autoscale helper must end up. Without the interface the flags
  // count for nothing, and always-visible needs a top renderer. Autoscale uses the renderer of the
  // actor's layer: row 4 puts both on TOP, and row 5, lacking a top renderer, puts both on FRONT.
  const struct
  {
    bool Owned;
    bool AlwaysVisible;
    bool Autoscale;
    bool TopLayer;
    Where Actor;
    Where Autoscaler;
  } rows[] = {
    { false, true, true, true, FRONT, NONE },  { true, false, false, true, FRONT, NONE },
    { true, true, false, true, TOP, NONE },    { true, false, true, true, FRONT, FRONT },
    { true, true, true, true, TOP, TOP },      { true, true, true, false, FRONT, FRONT },
  };
  for (const auto &row : rows)
  {
    // The pointer difference gives the row's index for failure messages.
    const std::string at = std::to_string(&row - rows);
    Interface.SetAlwaysVisible(row.AlwaysVisible);
    Interface.SetAutoscale(row.Autoscale);
    Gizmo->SetGizmo(row.Owned ? &Interface : nullptr);
    qorPipeGizmo *pipe = Show(row.TopLayer);
    vtkQORAssembly *front = SceneNode->GetAssemblyFront();
    vtkQORAssembly *top = SceneNode->GetAlwaysVisibleAssembly();
    EXPECT_EQ(pipe->GetGizmoInterface(), row.Owned ? &Interface : nullptr) << at;
    EXPECT_EQ(Holds(front, pipe->GetActor()), row.Actor == FRONT) << at;
    EXPECT_EQ(Holds(top, pipe->GetActor()), row.Actor == TOP) << at;
    // Whatever the layer, the actor draws with the gizmo material's own property object.
    EXPECT_EQ(pipe->GetActor()->GetProperty(), Gizmo->GetMaterial()->m_Prop) << at;
    // The outline stays in the scene, hidden and out of picking.
    EXPECT_TRUE(Holds(front, pipe->GetOutlineActor())) << at;
    EXPECT_FALSE(pipe->GetOutlineActor()->GetVisibility()) << at;
    EXPECT_FALSE(pipe->GetOutlineActor()->GetPickable()) << at;

    qorGizmoAutoscaleHelper *autoscaler = pipe->GetAutoscaler();
    ASSERT_EQ(autoscaler != nullptr, row.Autoscaler != NONE) << at;
    if (autoscaler)
    {
      // The helper measures on the renderer of the layer that holds the actor.
      EXPECT_EQ(autoscaler->GetRenderer(),
                row.Autoscaler == TOP ? Top.GetPointer() : Front.GetPointer())
        << at;
      EXPECT_TRUE(autoscaler->GetAutoscale()) << at;
      EXPECT_EQ(autoscaler->GetActor(), pipe->GetActor()) << at;
      EXPECT_EQ(autoscaler->GetVME(), Gizmo) << at;
    }
    // The scene node lets the pipe go: nothing of it stays behind.
    SceneNode->DeletePipe();
    EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0) << at;
    EXPECT_TRUE(!top || top->GetParts()->GetNumberOfItems() == 0) << at;
    EXPECT_EQ(Front->GetActors2D()->GetNumberOfItems(), 0) << at;
    std::vector<qorObserver *> observers;
    Gizmo->GetObservers(observers);
    EXPECT_TRUE(observers.empty()) << at;
  }
}

TEST_F(qorPipeGizmoTest, TheHandleIsDrawnWithTheMaterialAndKeepsItsSizeWhenAutoscaled)
{
  // The gizmo works on its own node here: the size follows that node's diagonal.
  Interface.SetAutoscale(true);
  // Show(false) gives no top renderer below, so the autoscale helper works on Front.
  Interface.SetInput(Gizmo);
  Gizmo->SetGizmo(&Interface);
  qorPipeGizmo *pipe = Show(false);
  // A parallel projection with scale 10 shows 20 units vertically, so the 4-unit-wide sphere
  // covers the centre of the 64-pixel picture.
  vtkCamera *camera = Front->GetActiveCamera();
  camera->SetPosition(0, 0, 100);
  camera->SetFocalPoint(0, 0, 0);
  camera->ParallelProjectionOn();
  camera->SetParallelScale(10);
  // Renders at the given parallel scale and counts lit pixels. Without autoscale, going from 10 to
  // 100 would shrink the handle's area about a hundredfold.
  auto litAt = [this](double scale)
  {
    Front->GetActiveCamera()->SetParallelScale(scale);
    vtkSmartPointer<vtkImageData> shot = qorCaptureRendering(Window, [this] { Window->Render(); });
    return qorLitPixels(shot);
  };
  // The lit count at scale 10 may change at scale 100 only by a tenth plus 2; for example, 120
  // pixels allow 106 to 134.
  const int near = litAt(10);
  EXPECT_GT(near, 0);
  // The centre pixel must be clearly red, showing the material colour is drawn.
  EXPECT_GT(qorPixel(qorCaptureRendering(Window, [this] { Window->Render(); }), 32, 32)[0], 100);
  // Zooming out ten times leaves the handle its size on screen.
  EXPECT_NEAR(litAt(100), near, near / 10 + 2);
  // A user matrix on the actor is expected once autoscaling has run.
  ASSERT_NE(pipe->GetActor()->GetUserMatrix(), nullptr);
}

TEST_F(qorPipeGizmoTest, SelectionShowsTheOutlineOnlyOnAVisibleHandle)
{
  qorPipeGizmo *pipe = Show();
  // Rows apply in order to the same pipe, so each result can depend on the state the previous row
  // left.
  const struct
  {
    bool Visible;
    bool Select;
    bool Outline;
  } rows[] = { { true, true, true },
               { true, false, false },
               { false, true, false },
               { true, true, true },
               { false, false, true } };
  for (const auto &row : rows)
  {
    pipe->GetActor()->SetVisibility(row.Visible);
    pipe->Select(row.Select);
    EXPECT_EQ(pipe->GetOutlineActor()->GetVisibility() != 0, row.Outline) << (&row - rows);
  }
  // The outline is drawn as white wireframe.
  const double *colour = pipe->GetOutlineActor()->GetProperty()->GetColor();
  EXPECT_EQ(std::vector<double>(colour, colour + 3), (std::vector<double>{ 1, 1, 1 }));
  EXPECT_EQ(pipe->GetOutlineActor()->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
}

TEST_F(qorPipeGizmoTest, TheCaptionFollowsOnlyItsOwnNodesDataUpdates)
{
  // Colour, position, text and visibility are set on the node before Show, so the caption starts
  // with them.
  const double colour[3] = { 0, 1, 0 };
  const double position[3] = { 1, 2, 3 };
  Gizmo->SetTextColour(colour);
  Gizmo->SetTextPosition(position);
  Gizmo->SetTextValue("cup");
  Gizmo->SetTextVisibility(1);
  qorPipeGizmo *pipe = Show();
  vtkCaptionActor2D *caption = pipe->GetCaptionActor();
  EXPECT_EQ(Front->GetActors2D()->IsItemPresent(caption) != 0, true);
  EXPECT_STREQ(caption->GetCaption(), "cup");
  EXPECT_TRUE(caption->GetVisibility());
  EXPECT_EQ(std::vector<double>(caption->GetAttachmentPoint(), caption->GetAttachmentPoint() + 3),
            (std::vector<double>{ 1, 2, 3 }));
  vtkTextProperty *text = caption->GetCaptionTextProperty();
  EXPECT_EQ(std::vector<double>(text->GetColor(), text->GetColor() + 3),
            (std::vector<double>{ 0, 1, 0 }));
  EXPECT_EQ(text->GetFontFamily(), VTK_ARIAL);
  EXPECT_TRUE(text->GetBold());
  EXPECT_FALSE(text->GetItalic());
  EXPECT_TRUE(text->GetShadow());
  // Caption height is a viewport fraction. With the 64-pixel renderer, 0.03 is 1.92 pixels, and
  // the position checks expect the caption shifted by half of that, -0.96, in both x and y.
  EXPECT_EQ(caption->GetHeight(), 0.03);
  EXPECT_FALSE(caption->GetBorder());
  EXPECT_FALSE(caption->GetLeader());
  // Half the caption's height share of the 64-pixel renderer, down and left.
  EXPECT_NEAR(caption->GetPosition()[0], -0.5 * 64 * 0.03, 1e-9);
  EXPECT_NEAR(caption->GetPosition()[1], -0.5 * 64 * 0.03, 1e-9);

  // The node changes, but neither a data update from another gizmo nor a time change on this one
  // may refresh the caption.
  Gizmo->SetTextValue("stem");
  Gizmo->SetTextVisibility(0);
  qorVMEGizmo *other = qorVMEGizmo::New();
  other->Register(nullptr);
  qorEventBase foreign(other, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&foreign);
  qorEventBase time(Gizmo, VME_TIME_SET);
  pipe->OnEvent(&time);
  EXPECT_STREQ(caption->GetCaption(), "cup");
  other->UnRegister(nullptr);

  // Only this node's own data update copies the new text and hides the caption.
  qorEventBase update(Gizmo, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&update);
  EXPECT_STREQ(caption->GetCaption(), "stem");
  EXPECT_FALSE(caption->GetVisibility());

  // Panel events go to the listener, and nowhere without one.
  qorEvent panel(this, 13300);
  // Without a listener the panel event is dropped. After SetListener it is recorded once, the data
  // update is not forwarded, and no event asked for a camera update.
  pipe->OnEvent(&panel);
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  pipe->OnEvent(&panel);
  pipe->OnEvent(&update);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ 13300 }));
  EXPECT_EQ(Logic.CameraUpdates, 0);
}

TEST_F(qorPipeGizmoTest, WithoutAFrontRendererTheCaptionStaysOutButFollowsTheNode)
{
  // With neither renderer the caption is still made but never positioned, so its x position stays
  // 0 even after an update changes the text.
  qorPipeGizmo *pipe = Show(false, false);
  vtkCaptionActor2D *caption = pipe->GetCaptionActor();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetPosition()[0], 0);
  Gizmo->SetTextValue("neck");
  qorEventBase update(Gizmo, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&update);
  EXPECT_STREQ(caption->GetCaption(), "neck");
  EXPECT_EQ(caption->GetPosition()[0], 0);
}

TEST_F(qorPipeGizmoTest, ViewsMakeItByNameAndAPipeNeverCreatedGoesQuietly)
{
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeGizmo");
  ASSERT_NE(qorPipeGizmo::SafeDownCast(made), nullptr);
  made->Delete();
  // A pipe made with New but never given Create: Select, UpdateText and OnEvent must return
  // without effect, and it has no actor.
  qorPipeGizmo *pipe = qorPipeGizmo::New();
  pipe->Select(true);
  pipe->UpdateText();
  qorEventBase update(Gizmo, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&update);
  EXPECT_EQ(pipe->GetActor(), nullptr);
  pipe->Delete();
}
