/*
 * Tests for the graph pipe, which plots an analog node's signals against time. A fixture builds a
 * node of seven samples and adds it to a test scene whose view has a coloured background. Row 0 of
 * the samples is the time axis and the other two rows are signals. Helpers read the node's tags
 * and a curve's x coordinates. The tests drive the pipe by storing a value with a setter and then
 * sending the matching event id through Send. They check that settings persist in the node's tags
 * for a later pipe, which signals are plotted over which ranges, that reversed ranges are refused
 * with a message box, that the view's background and props are restored when the pipe goes, and
 * that ids the pipe does not handle reach its listener.
 */
#include "qorPipeGraph.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorGUICheckListBox.h"
#include "qorIds.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestRecorders.h"
#include "qorVMEAnalog.h"
#include "qorVisualPipesInitialize.h"

#include <gtest/gtest.h>
#include <vnl/vnl_matrix.h>
#include <vtkDataArray.h>
#include <vtkLegendBoxActor.h>
#include <vtkPropCollection.h>
#include <vtkRectilinearGrid.h>
#include <vtkXYPlotActor.h>

#include <string>
#include <vector>

namespace
{
/**
  An analog node "forces" of seven samples at the times 0 .. 6 with two signals, 10 + t and
  20 - t, in a view's scene whose background is (0.1, 0.2, 0.3).
*/
struct qorGraphTestScene
{
  qorGraphTestScene()
  {
    Node = qorVMEAnalog::New();
    Node->SetName("forces");
    // Row 0 holds the times 0 .. 6 and rows 1 and 2 the two signals. At j = 6 the first signal is
    // 16, which is the top of the autofit y range checked later.
    vnl_matrix<double> samples(3, 7);
    for (unsigned j = 0; j < 7; ++j)
    {
      samples(0, j) = j;
      samples(1, j) = 10.0 + j;
      samples(2, j) = 20.0 - j;
    }
    // EXPECT rather than ASSERT, so a failed SetData is reported but the fixture still finishes
    // building.
    EXPECT_EQ(Node->SetData(samples, 0), QOR_OK);
    Scene.Add(Node);
    // This colour is what the background test expects back after the pipe is deleted; while the
    // pipe lives the view shows white.
    Scene.Front->SetBackground(0.1, 0.2, 0.3);
  }

  qorPipeGraph *MakePipe() { return Scene.MakePipe<qorPipeGraph>(Node); }
  // Returns each component of the named tag as a string. A missing tag yields an empty vector
  // because the loop condition tests the pointer before reading any component.
  std::vector<std::string> Tag(const char *name)
  {
    std::vector<std::string> values;
    qorTagItem *tag = Node->GetTagArray()->GetTag(name);
    for (int i = 0; tag && i < tag->GetNumberOfComponents(); ++i)
    {
      values.emplace_back(tag->GetValue(i));
    }
    return values;
  }
  // Reads the x coordinate of every point of a curve in order, so plotted time samples can be
  // compared as a plain list.
  static std::vector<double> Xs(vtkRectilinearGrid *curve)
  {
    std::vector<double> xs;
    for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i)
    {
      xs.push_back(curve->GetXCoordinates()->GetTuple1(i));
    }
    return xs;
  }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorVMEAnalog *Node = nullptr;
};

// Delivers the id to OnEvent with the pipe as sender. The tests call the matching setter first, so
// OnEvent acts on values already stored in the pipe.
void Send(qorPipeGraph *pipe, int id)
{
  qorEvent event(pipe, id);
  pipe->OnEvent(&event);
}
} // namespace

TEST(qorPipeGraphTest, KeepsItsSettingsInTheNodesTagsForTheNextPipe)
{
  qorGraphTestScene scene;
  qorPipeGraph *first = scene.MakePipe();
  // Making the pipe already writes six colour components, three per signal, each of which must lie
  // between 0 and 1.
  std::vector<std::string> colours = scene.Tag("SIGNALS_COLOR");
  ASSERT_EQ(colours.size(), 6u);
  for (const std::string &component : colours)
  {
    const double value = std::stod(component);
    EXPECT_GE(value, 0) << component;
    EXPECT_LE(value, 1) << component;
  }
  EXPECT_EQ(scene.Tag("AXIS_TITLE"), (std::vector<std::string>{ "", "" }));
  // Signal names are not written when the pipe is made; CreateGui fills in the default names.
  EXPECT_TRUE(scene.Tag("SIGNALS_NAME").empty());
  first->CreateGui();
  EXPECT_EQ(scene.Tag("SIGNALS_NAME"), (std::vector<std::string>{ "analog_0", "analog_1" }));

  // SetTitles stores both titles and ID_TITLE_X commits them; the second pipe later reads back
  // both "time" and "force" from the tag.
  first->SetTitles("time", "force");
  Send(first, qorPipeGraph::ID_TITLE_X);
  // The colour and name edits apply to the checked signal 0, so wxColour(255, 0, 0) becomes plot
  // colour (1, 0, 0) on that signal.
  first->SetSignalChecked(0, true);
  first->SetItemColor(wxColour(255, 0, 0));
  Send(first, qorPipeGraph::ID_ITEM_COLOR);
  const double *applied = first->GetPlotActor()->GetPlotColor(0);
  EXPECT_EQ(std::vector<double>(applied, applied + 3), (std::vector<double>{ 1, 0, 0 }));
  first->SetItemName("heel");
  Send(first, qorPipeGraph::ID_ITEM_NAME);
  const std::vector<std::string> names = scene.Tag("SIGNALS_NAME");
  colours = scene.Tag("SIGNALS_COLOR");
  EXPECT_EQ(names[0], "heel");
  EXPECT_EQ(std::stod(colours[0]), 1);
  // Deleting the pipe leaves the node and its tags in place; the second pipe must read back the
  // same names, colours and titles from them.
  scene.Scene.DeletePipe(scene.Node);

  qorPipeGraph *second = scene.MakePipe();
  qorGUI *gui = second->CreateGui();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(scene.Tag("SIGNALS_NAME"), names);
  EXPECT_EQ(scene.Tag("SIGNALS_COLOR"), colours);
  EXPECT_EQ(scene.Tag("AXIS_TITLE"), (std::vector<std::string>{ "time", "force" }));
  EXPECT_STREQ(second->GetPlotActor()->GetXTitle(), "time");
}

TEST(qorPipeGraphTest, PlotsTheTickedSignalsAsAutofitAndTheXRangeSay)
{
  qorGraphTestScene scene;
  qorPipeGraph *pipe = scene.MakePipe();
  // Only signal 0 is ticked, so ID_PLOT fills curve 0 with all seven times and leaves curve 1 with
  // no points.
  pipe->SetSignalChecked(0, true);
  Send(pipe, qorPipeGraph::ID_PLOT);
  EXPECT_EQ(qorGraphTestScene::Xs(pipe->GetCurve(0)),
            (std::vector<double>{ 0, 1, 2, 3, 4, 5, 6 }));
  EXPECT_EQ(pipe->GetCurve(1)->GetNumberOfPoints(), 0);
  // With autofit the y range of positive signals starts at 0.
  const double *y = pipe->GetPlotActor()->GetYRange();
  // Signal 0 runs from 10 to 16, so the expected range is 0 .. 16.
  EXPECT_EQ(std::vector<double>(y, y + 2), (std::vector<double>{ 0, 16 }));
  // One ticked signal gives a single legend entry, and the plot actor must be among the front
  // view's props.
  EXPECT_EQ(pipe->GetPlotActor()->GetLegendActor()->GetNumberOfEntries(), 1);
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(pipe->GetPlotActor()));

  // With autofit off, ID_AUTOFIT applies the stored ranges. An x range of 2 .. 5 keeps the samples
  // at t = 2, 3, 4 and 5, and y takes 5 .. 25 as given.
  pipe->SetAutofit(false);
  pipe->SetRangeX(2, 5);
  pipe->SetRangeY(5, 25);
  Send(pipe, qorPipeGraph::ID_AUTOFIT);
  EXPECT_EQ(qorGraphTestScene::Xs(pipe->GetCurve(0)), (std::vector<double>{ 2, 3, 4, 5 }));
  y = pipe->GetPlotActor()->GetYRange();
  EXPECT_EQ(std::vector<double>(y, y + 2), (std::vector<double>{ 5, 25 }));

  // The time line follows the node's time.
  scene.Node->SetTimeStamp(3);
  // Both points of the time-line curve sit at x = 3, and its actor is in the view.
  EXPECT_EQ(qorGraphTestScene::Xs(pipe->GetTimeLine()), (std::vector<double>{ 3, 3 }));
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(pipe->GetTimeLineActor()));
}

TEST(qorPipeGraphTest, AReversedRangeIsRefusedAndThePlotStays)
{
  qorGraphTestScene scene;
  qorPipeGraph *pipe = scene.MakePipe();
  pipe->SetSignalChecked(1, true);
  Send(pipe, qorPipeGraph::ID_PLOT);
  vtkRectilinearGrid *before = pipe->GetCurve(1);
  // The installed recorder captures message boxes; clearing it first makes the count below cover
  // only this loop.
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  // The first pass sends y from 9 to 4 with a valid x of 0 .. 6. The second sends x from 5 to 5
  // with a valid y of 0 .. 4. Each is refused and raises one box, and curve 1 stays the same
  // object.
  for (int id : { qorPipeGraph::ID_RANGE_Y, qorPipeGraph::ID_RANGE_X })
  {
    pipe->SetRangeY(id == qorPipeGraph::ID_RANGE_Y ? 9 : 0, 4);
    pipe->SetRangeX(id == qorPipeGraph::ID_RANGE_X ? 5 : 0, id == qorPipeGraph::ID_RANGE_X ? 5 : 6);
    Send(pipe, id);
    EXPECT_EQ(pipe->GetCurve(1), before) << id;
  }
  ASSERT_EQ(boxes.Boxes.size(), 2u);
  EXPECT_EQ(boxes.Boxes[0].Message, "Invalid plot range!");
}

TEST(qorPipeGraphTest, TheViewGetsItsBackgroundAndPropsBackWhenThePipeGoes)
{
  qorGraphTestScene scene;
  qorPipeGraph *pipe = scene.MakePipe();
  // While the pipe lives, the view's background is white (1, 1, 1) instead of the fixture's
  // colour.
  const double *white = scene.Scene.Front->GetBackground();
  EXPECT_EQ(std::vector<double>(white, white + 3), (std::vector<double>{ 1, 1, 1 }));
  pipe->SetSignalChecked(0, true);
  Send(pipe, qorPipeGraph::ID_PLOT);
  scene.Node->SetTimeStamp(1);
  // The count is taken after plotting and setting a time. Deleting the pipe must lower it by two
  // and restore (0.1, 0.2, 0.3).
  const int props = scene.Scene.Front->GetViewProps()->GetNumberOfItems();
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_EQ(scene.Scene.Front->GetViewProps()->GetNumberOfItems(), props - 2);
  const double *back = scene.Scene.Front->GetBackground();
  EXPECT_EQ(std::vector<double>(back, back + 3), (std::vector<double>{ 0.1, 0.2, 0.3 }));
}

TEST(qorPipeGraphTest, ViewsMakeItByNameAndOtherEventsGoToTheListener)
{
  // Registers the visual pipes so the factory can create qorPipeGraph by its class name. That
  // instance is only checked for its type and then released.
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeGraph");
  ASSERT_NE(qorPipeGraph::SafeDownCast(made), nullptr);
  made->Delete();

  qorGraphTestScene scene;
  qorPipeGraph *pipe = scene.MakePipe();
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  // The pipe does not handle this id, so it passes the event on to the listener, which records it
  // exactly once.
  Send(pipe, 13300);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ 13300 }));
}
