/*
 * Checks the views library's start-up: a preview render unit made for a frame is the interactor
 * kind, and running initialization again leaves the registered factories unchanged.
 */
#include "qorViewsInitialize.h"
#include "qorGUIRenderUnit.h"
#include "qorGUITestHelpers.h"
#include "qorObjectFactory.h"
#include "qorRWIRenderUnit.h"
#include "qorTestInitialize.h"

#include <gtest/gtest.h>

#include <memory>

TEST(qorViewsInitialize, PreviewsGetRenderUnits)
{
  qorTestFrame frame;
  std::unique_ptr<qorGUIRenderUnit> unit(qorGUIRenderUnit::Make(frame.Frame));
  EXPECT_NE(dynamic_cast<qorRWIRenderUnit *>(unit.get()), nullptr);
}

TEST(qorViewsInitialize, StartingAgainChangesNothing)
{
  // The list is copied before re-initializing, so the two can be compared.
  const auto factories = qorObjectFactory::GetRegisteredFactories();
  ASSERT_FALSE(factories.empty());
  qorTestInitialize();
  qorViewsInitialize();
  EXPECT_EQ(qorObjectFactory::GetRegisteredFactories(), factories);
}
