/*
 * Tests a node's output object, here the null output. The cases cover the pose and matrix with and
 * without a matrix pipe, subtree bounds that skip hidden nodes yet keep their children, bounds
 * filtered by an iterator, bounds at another time that leave the data pipe's time alone, 4D bounds
 * over the local stamps, time bounds merged from children, an update that touches nothing, and
 * printing. Bounds come from a test data pipe that keeps one box per time stamp.
 */
#include "qorDataPipe.h"
#include "qorEventBase.h"
#include "qorEventRecorder.h"
#include "qorMatrixPipe.h"
#include "qorTestNode.h"
#include "qorTransform.h"
#include "qorVMEIterator.h"
#include "qorVMEOutputNULL.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace
{
/** A data pipe whose bounds are given per time stamp (nearest entry before the time). */
class qorTestBoundsPipe : public qorDataPipe
{
  qorTypeMacro(qorTestBoundsPipe, qorDataPipe);

public:
  // upper_bound finds the first stamp after the pipe's time, and stepping back gives the last
  // stamp at or before it. For stamps {0, 5} and time 3, upper_bound lands on 5 and the step back
  // picks 0. A time before every stamp stays at begin, so it uses the first box, and an empty map
  // sets nothing. BoundsUpdates counts the calls.
  void UpdateBounds() override
  {
    ++BoundsUpdates;
    auto it = BoundsAt.upper_bound(GetTimeStamp());
    if (it != BoundsAt.begin())
    {
      --it;
    }
    if (it != BoundsAt.end())
    {
      m_Bounds.SetBounds(it->second.data());
    }
  }
  std::map<double, std::array<double, 6>> BoundsAt;
  int BoundsUpdates = 0;
};

// Makes a node whose data is a cube from 0 to size on every axis at time 0.
qorTestNode *WithBox(const char *name, double size)
{
  qorTestNode *node = qorTestNode::Make(name);
  qorTestBoundsPipe *pipe = qorTestBoundsPipe::New();
  pipe->BoundsAt[0] = { 0, size, 0, size, 0, size };
  EXPECT_EQ(node->SetDataPipe(pipe), QOR_OK);
  return node;
}

std::array<double, 6> Bounds(const qorOBB &box)
{
  std::array<double, 6> b;
  box.GetBounds(b.data());
  return b;
}

/** Refuses one node. */
class qorRefusingIterator : public qorVMEIterator
{
  qorTypeMacro(qorRefusingIterator, qorVMEIterator);

public:
  // Reports the one Refused node as not visible and every other node as visible.
  bool IsVisible(qorVME *node) override { return node != Refused; }
  qorVME *Refused = nullptr;
};
} // namespace

TEST(qorVMEOutput, PosesWithoutMatrixPipe)
{
  qorTestNode *node = qorTestNode::Make("n");
  const qorMatrix identity;
  EXPECT_TRUE(node->GetOutput()->GetMatrix()->Equals(&identity));
  node->SetPose(1, 2, 3, 0, 0, 0);
  double position[3];
  double orientation[3];
  // With no matrix pipe, the pose set above is reported at time 7 as well.
  node->GetOutput()->GetPose(position, orientation, 7);
  EXPECT_EQ(position[1], 2);
  node->Delete();

  qorVMERoot *root = qorVMERoot::New();
  qorMatrix pose;
  pose.GetElements()[3] = 9;
  pose.Modified();
  root->SetMatrix(pose);
  // The root's output returns the very matrix object of the root's transform, not a copy.
  EXPECT_EQ(root->GetOutput()->GetMatrix(), root->GetTransform()->GetMatrix());
  EXPECT_EQ(root->GetOutput()->GetMatrix()->GetElements()[3], 9);
  std::vector<double> stamps;
  root->GetLocalTimeStamps(stamps);
  EXPECT_EQ(stamps, std::vector<double>{ 0 });
  EXPECT_STREQ(root->GetVisualPipe(), "qorPipeBox");
  root->Delete();
}

TEST(qorVMEOutput, BoundsOfSubtrees)
{
  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  qorTestNode *top = WithBox("top", 1);
  qorTestNode *hidden = WithBox("hidden", 50);
  qorTestNode *grandchild = WithBox("grandchild", 3);
  EXPECT_EQ(root->AddChild(top), QOR_OK);
  EXPECT_EQ(top->AddChild(hidden), QOR_OK);
  EXPECT_EQ(hidden->AddChild(grandchild), QOR_OK);
  hidden->SetVisibleToTraverse(false);
  grandchild->SetPose(10, 0, 0, 0, 0, 0);

  qorOBB box;
  top->GetOutput()->GetBounds(box);
  // The hidden node's own 50-unit box is left out, but its child's 3-unit box at x offset 10 is
  // kept. The union is therefore 0 to 13 in x and 0 to 3 in y and z.
  EXPECT_EQ(Bounds(box), (std::array<double, 6>{ 0, 13, 0, 3, 0, 3 }));

  // A filter that refuses the node itself leaves the children's bounds.
  qorRefusingIterator *filter = qorRefusingIterator::New();
  filter->Refused = top;
  qorOBB filtered;
  top->GetOutput()->GetBounds(filtered, -1, filter);
  // With top refused, only the grandchild's box remains: 10 to 13 in x.
  EXPECT_EQ(Bounds(filtered), (std::array<double, 6>{ 10, 13, 0, 3, 0, 3 }));
  filter->Delete();

  double array[6];
  top->GetOutput()->GetVMELocalBoundsArray(array);
  // The local bounds hold only the node's own unit box.
  EXPECT_EQ(array[1], 1);
  root->UnRegister(nullptr);
}

TEST(qorVMEOutput, BoundsAtAnotherTimeLeaveThePipeAlone)
{
  qorTestNode *node = WithBox("n", 1);
  auto *pipe = static_cast<qorTestBoundsPipe *>(node->GetDataPipe());
  pipe->BoundsAt[5] = { 0, 4, 0, 4, 0, 4 };
  node->LocalStamps = { 0, 5 };
  qorOBB at5;
  // Reading the bounds at time 5 gives the 4-unit box, yet the pipe keeps time 0 and its own unit
  // box.
  node->GetOutput()->GetDataBounds(at5, 5);
  EXPECT_EQ(Bounds(at5)[1], 4);
  EXPECT_EQ(pipe->GetTimeStamp(), 0);
  EXPECT_EQ(Bounds(*pipe->GetBounds())[1], 1);

  qorOBB all;
  node->GetOutput()->Get4DBounds(all);
  // The 4D bounds span both local stamps, so the larger box wins; the pipe's time is still 0
  // afterwards.
  EXPECT_EQ(Bounds(all)[1], 4);
  qorOBB local;
  node->GetOutput()->GetLocal4DBounds(local);
  EXPECT_EQ(Bounds(local)[1], 4);
  EXPECT_EQ(pipe->GetTimeStamp(), 0);
  node->Delete();
}

namespace
{
/** A node with given local time bounds. */
class qorTimeBoundsNode : public qorTestNode
{
  qorTypeMacro(qorTimeBoundsNode, qorTestNode);

public:
  void GetLocalTimeBounds(double tbounds[2]) override
  {
    tbounds[0] = From;
    tbounds[1] = To;
  }
  double From = 0;
  double To = 0;
};
} // namespace

TEST(qorVMEOutput, TimeBounds)
{
  qorTestNode *node = qorTestNode::Make("n");
  qorTimeBoundsNode *animated = qorTimeBoundsNode::New();
  qorTimeBoundsNode *none = qorTimeBoundsNode::New();
  EXPECT_EQ(node->AddChild(animated), QOR_OK);
  EXPECT_EQ(node->AddChild(none), QOR_OK);
  node->SetTimeStamp(2);
  animated->From = 0;
  animated->To = 5;
  none->From = -1;
  none->To = -1;
  double tb[2];
  // The result matches the animated child's 0 to 5, and the child reporting -1 to -1 does not
  // widen or shift it.
  node->GetOutput()->GetTimeBounds(tb);
  EXPECT_EQ(tb[0], 0);
  EXPECT_EQ(tb[1], 5);
  node->Delete();
}

TEST(qorVMEOutput, NullOutputHasNoDataAndUpdatesNothing)
{
  qorTestNode *node = WithBox("n", 1);
  EXPECT_EQ(node->GetOutput()->GetVTKData(), nullptr);
  auto *pipe = static_cast<qorTestBoundsPipe *>(node->GetDataPipe());
  const vtkMTimeType before = pipe->GetMTime();
  // Updating the null output leaves the pipe's modification time unchanged, and the node's own
  // Update still succeeds.
  node->GetOutput()->Update();
  EXPECT_EQ(pipe->GetMTime(), before);
  EXPECT_TRUE(node->Update());
  node->Delete();
}

TEST(qorVMEOutput, PrintsPosesAndBounds)
{
  qorTestNode *node = WithBox("n", 2);
  std::ostringstream os;
  node->GetOutput()->Print(os);
  const std::string text = os.str();
  // Each section heading must appear somewhere in the printout, with time bounds written as
  // "(0,0]".
  for (const char *line : { "Current Time: 0",
                            "Current Matrix:",
                            "Current Absolute Matrix:",
                            "Time Bounds: (0,0]",
                            "VME 3D Bounds:",
                            "VME 4D Bounds:",
                            "DataType: " })
  {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  node->Delete();
}
