#include "appPlanningInitialize.h"

#include <gtest/gtest.h>

namespace
{
/** Starts the planning library once the test main has started the framework. */
class appPlanningTestEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { appPlanningInitialize(); }
};

::testing::Environment *const appPlanningEnvironment =
  ::testing::AddGlobalTestEnvironment(new appPlanningTestEnvironment);
} // namespace
