/*
 * Checks a gizmo's defaults and that it stops reporting a listener once that listener is
 * destroyed.
 */
#include "qorGizmoInterface.h"

#include "qorInteractionTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

TEST(qorGizmoInterface, StartsUnnamedWithoutInputAndDefaultSettings)
{
  qorGizmoInterface gizmo;
  EXPECT_STREQ(gizmo.GetName(), "UNDEFINED_GIZMO_NAME");
  EXPECT_EQ(gizmo.GetInput(), nullptr);
  EXPECT_EQ(gizmo.GetListener(), nullptr);
  EXPECT_DOUBLE_EQ(gizmo.GetAutoscaleFactor(), 0.2);
  EXPECT_FALSE(gizmo.GetAlwaysVisible());
  EXPECT_FALSE(gizmo.GetAutoscale());
}

TEST(qorGizmoInterface, ForgetsAListenerThatIsDestroyed)
{
  qorGizmoInterface gizmo;
  auto listener = std::make_unique<qorInteractionRecorder>();
  gizmo.SetListener(listener.get());
  EXPECT_EQ(gizmo.GetListener(), listener.get());
  // After the recorder is destroyed the gizmo returns null, so its reference does not outlive the
  // listener.
  listener.reset();
  EXPECT_EQ(gizmo.GetListener(), nullptr);
}
