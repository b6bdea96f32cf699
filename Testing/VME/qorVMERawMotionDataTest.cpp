/*
 * Stores a named, posed raw motion data node in a project, reopens the project, and checks three
 * things about the restored node: it equals the original, it is still a group node, and its visual
 * pipe is empty.
 */
#include "qorVMERawMotionData.h"

#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <gtest/gtest.h>

TEST_F(qorVMEProjectTest, RawMotionDataKeepsItsGroupFieldsThroughTheProject)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMERawMotionData *node = qorVMERawMotionData::New();
  node->SetName("gait");
  node->SetPose(1, 2, 3, 0, 0, 90, 0);
  ASSERT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
  ASSERT_EQ(storage->Store(), 0);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMERawMotionData *restored =
    qorVMERawMotionData::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->Equals(node));
  EXPECT_TRUE(restored->IsATypeName("qorVMEGroup"));
  EXPECT_EQ(restored->GetVisualPipe(), "");
  reopened->Delete();
  storage->Delete();
}
