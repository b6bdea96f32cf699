/*
 * Tests how qorInteractionViewInterface::Of maps a view pointer to its interface. Null gives null,
 * and each living test view gives its own interface. Calls through that interface reach only that
 * view's overrides. Once the last reference to a view is dropped, its old pointer finds nothing.
 */
#include "qorInteractionViewInterface.h"
#include "qorInteractionTestView.h"
#include "qorSmartPointer.h"

#include <gtest/gtest.h>

TEST(qorInteractionViewInterfaceTest, EachLivingViewIsFoundByItsOwnPointer)
{
  EXPECT_EQ(qorInteractionViewInterface::Of(nullptr), nullptr);

  qorSmartPointer<qorInteractionTestView> first = qorInteractionTestView::New();
  qorSmartPointer<qorInteractionTestView> second = qorInteractionTestView::New();
  qorInteractionViewInterface *found = qorInteractionViewInterface::Of(first.Get());
  EXPECT_EQ(found, static_cast<qorInteractionViewInterface *>(first.Get()));
  EXPECT_EQ(qorInteractionViewInterface::Of(second.Get()),
            static_cast<qorInteractionViewInterface *>(second.Get()));

  // The calls reach the view's own overrides.
  first->Hit = true;
  EXPECT_TRUE(found->PickAt(1, 2));
  found->CameraUpdate();
  EXPECT_EQ(first->Picks, 1);
  EXPECT_EQ(first->CameraUpdates, 1);
  EXPECT_EQ(second->Picks, 0);
  // The test view has no renderer, so the interface reports none.
  EXPECT_EQ(found->GetFrontRenderer(), nullptr);
}

TEST(qorInteractionViewInterfaceTest, AViewThatIsGoneIsFoundNoMore)
{
  qorSmartPointer<qorInteractionTestView> view = qorInteractionTestView::New();
  const qorView *handle = view.Get();
  ASSERT_NE(qorInteractionViewInterface::Of(handle), nullptr);
  // Dropping the only smart pointer destroys the view; the stored raw pointer is then only
  // compared, never dereferenced.
  view = nullptr;
  EXPECT_EQ(qorInteractionViewInterface::Of(handle), nullptr);
}
