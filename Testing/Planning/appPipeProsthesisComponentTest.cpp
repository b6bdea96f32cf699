#include "appPipeProsthesisComponent.h"

#include "appVMEProsthesisComponent.h"
#include "qorGUITestHelpers.h"
#include "qorRXPipesTestScene.h"
#include "qorSmartPointer.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <cstdlib>
#include <vector>

namespace
{
/** A component holding a sphere of radius 10 about the origin, shown in a test view. */
struct appPipeProsthesisComponentScene
{
  appPipeProsthesisComponentScene()
  {
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(10);
    sphere->SetThetaResolution(32);
    sphere->SetPhiResolution(32);
    sphere->Update();
    Component = appVMEProsthesisComponent::New();
    Component->SetName("cup");
    EXPECT_EQ(Component->SetData(sphere->GetOutput(), 0), 0);
    Scene.Add(Component);
    const double position[3] = { 0, 0, 100 };
    const double focus[3] = { 0, 0, 0 };
    const double up[3] = { 0, 1, 0 };
    Pipe = Scene.MakePipe<appPipeProsthesisComponent>(Component);
    Scene.LookAt(position, focus, up);
  }

  /** The colour of the middle of the sphere, which faces the light. */
  std::vector<int> Middle() { return qorPixel(Scene.Capture(), 32, 32); }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  appVMEProsthesisComponent *Component = nullptr;
  appPipeProsthesisComponent *Pipe = nullptr;
};

/** Whether the pixel is the colour within a few steps per channel (0..1 as 0..255). */
bool appPipeProsthesisComponentNear(const std::vector<int> &pixel, const double color[3])
{
  for (int c = 0; c < 3; ++c)
  {
    if (std::abs(pixel[c] - static_cast<int>(color[c] * 255 + 0.5)) > 12)
    {
      return false;
    }
  }
  return true;
}
} // namespace

TEST(appPipeProsthesisComponent, DrawsTheComponentInTheProsthesisColourAndHighlightsOnRequest)
{
  appPipeProsthesisComponentScene scene;
  vtkProperty *property = scene.Pipe->GetActor()->GetProperty();
  EXPECT_EQ(property->GetAmbient(), 0);
  EXPECT_EQ(property->GetDiffuse(), 1);
  EXPECT_EQ(property->GetSpecular(), 0);

  const std::vector<int> normal = scene.Middle();
  EXPECT_TRUE(appPipeProsthesisComponentNear(normal, appPipeProsthesisComponent::NORMAL_COLOR))
    << normal[0] << " " << normal[1] << " " << normal[2];

  scene.Component->SetHighlight(true);
  const std::vector<int> highlighted = scene.Middle();
  EXPECT_TRUE(
    appPipeProsthesisComponentNear(highlighted, appPipeProsthesisComponent::HIGHLIGHT_COLOR))
    << highlighted[0] << " " << highlighted[1] << " " << highlighted[2];

  scene.Component->SetHighlight(false);
  EXPECT_TRUE(appPipeProsthesisComponentNear(scene.Middle(), appPipeProsthesisComponent::NORMAL_COLOR));
}

TEST(appPipeProsthesisComponent, ShowsNoSelectionOutlineOfItsOwn)
{
  appPipeProsthesisComponentScene scene;
  scene.Pipe->Select(true);
  EXPECT_FALSE(scene.Pipe->GetOutlineActor()->GetVisibility());
  // The colour stays the component's: selection is the prosthesis's business.
  EXPECT_TRUE(appPipeProsthesisComponentNear(scene.Middle(), appPipeProsthesisComponent::NORMAL_COLOR));
}

TEST(appPipeProsthesisComponent, EveryPipeOfTheComponentHearsTheHighlight)
{
  appPipeProsthesisComponentScene scene;
  // A second view's pipe of the same component.
  qorSmartPointer<appPipeProsthesisComponent> other = appPipeProsthesisComponent::New();
  other->Create(scene.Scene.Sg->Vme2Node(scene.Component));
  scene.Component->SetHighlight(true);
  for (appPipeProsthesisComponent *pipe : { scene.Pipe, other.Get() })
  {
    double color[3];
    pipe->GetActor()->GetProperty()->GetColor(color);
    EXPECT_DOUBLE_EQ(color[0], 1.0);
    EXPECT_DOUBLE_EQ(color[1], 128 / 255.0);
    EXPECT_DOUBLE_EQ(color[2], 0.0);
  }
  // A pipe that went no longer listens: the component's next notice reaches only the other.
  other = nullptr;
  scene.Component->SetHighlight(false);
  double color[3];
  scene.Pipe->GetActor()->GetProperty()->GetColor(color);
  EXPECT_DOUBLE_EQ(color[0], 87 / 255.0);
}
