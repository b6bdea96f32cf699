/*
 * Runs the distance, angle and indicator interactors through the same middle-button drag, key and
 * right clicks, and checks that only the distance passes those buttons on to picking, selection
 * and the context menu, while the others measure with the right button.
 */
#include "qorInteractor2DAngle.h"
#include "qorInteractor2DDistance.h"
#include "qorInteractor2DIndicator.h"
#include "qorInteractor2DMeasureTestScene.h"
#include "qorVMEGeneric.h"

#include <functional>
#include <string>

TEST(qorInteractor2DMeasure, RoutesTheOtherButtonsAndKeysAsTheClassSays)
{
  struct Case
  {
    std::string Name;
    std::function<qorInteractor2DMeasure *()> Make;
    std::function<int()> ClickCounter;
    /** The middle and right buttons pick and select as in any view. */
    bool Picks;
  };
  // Picks is true only for the distance.
  const Case cases[] = {
    { "distance",
      [] { return qorInteractor2DDistance::New(); },
      &qorInteractor2DDistance::GetClickCounter,
      true },
    { "angle",
      [] { return qorInteractor2DAngle::New(); },
      &qorInteractor2DAngle::GetClickCounter,
      false },
    { "indicator",
      [] { return qorInteractor2DIndicator::New(); },
      &qorInteractor2DIndicator::GetClickCounter,
      false },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorInteractor2DMeasureTestScene scene;
    qorSmartPointer<qorVMEGeneric> node = qorVMEGeneric::New();
    scene.View->Hit = true;
    // Picks hit a generic VME, so the selection events can be counted.
    scene.View->HitNode = node;
    qorSmartPointer<qorInteractor2DMeasure> measure = c.Make();
    EXPECT_TRUE(measure->IsATypeName("qorInteractorPER"));
    scene.Attach(measure);

    // The middle button measures nothing.
    scene.Press(100, 100, qorInteractor2DMeasureTestScene::VIEW_A, 1);
    scene.Move(150, 150);
    scene.Release(150, 150, qorInteractor2DMeasureTestScene::VIEW_A, 1);
    EXPECT_EQ(measure->GetNumberOfLabels(), 0);
    EXPECT_EQ(scene.View->Pokes, c.Picks ? 1 : 0);
    EXPECT_EQ(scene.Up.Count(VME_SELECT), c.Picks ? 1 : 0);

    // Keys do nothing, not even the views' fit.
    scene.Key('r');
    EXPECT_EQ(scene.Up.Count(CAMERA_FIT), 0);

    // Two right clicks: the context menu twice, or one measure drawn as with the left button.
    for (int click = 0; click < 2; ++click)
    {
      scene.Press(120, 100, qorInteractor2DMeasureTestScene::VIEW_A, 2);
      scene.Release(120, 100, qorInteractor2DMeasureTestScene::VIEW_A, 2);
    }
    // For the distance, each right click gives a menu and a poke, so the two clicks bring the
    // pokes to 3 with the middle drag's 1; the others turn the two clicks into one measure.
    EXPECT_EQ(scene.Up.Count(SHOW_VIEW_CONTEXTUAL_MENU), c.Picks ? 2 : 0);
    EXPECT_EQ(measure->GetNumberOfMeasures(), c.Picks ? 0 : 1);
    EXPECT_EQ(scene.View->Pokes, c.Picks ? 3 : 0);
    // No click is left counted, and the interactor is no longer interacting with the mouse.
    EXPECT_EQ(c.ClickCounter(), 0);
    EXPECT_FALSE(measure->IsInteractingWith(scene.Mouse.Get(), -1));
  }
}
