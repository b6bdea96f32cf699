#include "qorViewsInitialize.h"
#include "qorEvent.h"
#include "qorGUIRenderUnit.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorObjectFactory.h"
#include "qorRWIRenderUnit.h"
#include "qorTestInitialize.h"
#include "qorView.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class qorInitializeTestView : public qorView
{
  qorTypeMacro(qorInitializeTestView, qorView);

public:
  void SetBackgroundColor(wxColour) override {}

protected:
  qorInitializeTestView()
    : qorView("Front")
  {
  }
};
} // namespace

TEST(qorViewsInitialize, EventLogNamesViewsAndPreviewsGetRenderUnits)
{
  qorInitializeTestView *view = qorInitializeTestView::New();
  qorEvent event(nullptr, VIEW_SELECT, view);
  EXPECT_NE(event.GetLogText().find(" : Front"), std::string::npos) << event.GetLogText();
  view->Delete();

  qorTestFrame frame;
  std::unique_ptr<qorGUIRenderUnit> unit(qorGUIRenderUnit::Make(frame.Frame));
  EXPECT_NE(dynamic_cast<qorRWIRenderUnit *>(unit.get()), nullptr);
}

TEST(qorViewsInitialize, StartingAgainChangesNothing)
{
  const auto factories = qorObjectFactory::GetRegisteredFactories();
  ASSERT_FALSE(factories.empty());
  qorTestInitialize();
  qorViewsInitialize();
  EXPECT_EQ(qorObjectFactory::GetRegisteredFactories(), factories);
}
