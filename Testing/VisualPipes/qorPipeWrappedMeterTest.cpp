/*
 * Checks the wrapped meter pipe on placed and linked test nodes: its caption's visibility and text
 * across measure type, link count and meter mode, before and after a data update. It also checks
 * that the measure-row panel events re-render once each and keep the distance range. Last, it
 * checks that the object factory makes the pipe by name once the visual pipes are initialised.
 */
#include "qorPipeWrappedMeter.h"

#include "jyaMeter.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorMeterPipesTestScene.h"
#include "qorObjectFactory.h"
#include "qorVMEWrappedMeter.h"
#include "qorVisualPipesInitialize.h"

#include <vtkActor.h>
#include <vtkCaptionActor2D.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <wx/stattext.h>

#include <vector>

namespace
{
using qorWrappedMeterTestNodes = qorMeterPipesTestNodes<qorVMEWrappedMeter>;
} // namespace

// The caption is hidden only for an unmeasured meter of measure type 0; otherwise it shows "-1.00"
// until a second link gives the length "5.00".
TEST(qorPipeWrappedMeterTest, TheLabelAlwaysShowsTheLengthOnceThereIsOne)
{
  const struct
  {
    const char *Name;
    int Mode;
    int Linked;
    int MeasureType;
    bool Shown;
    const char *Text;
  } rows[] = {
    { "unmeasured", 0, 1, 0, false, "-1.00" },
    { "unmeasured relative", 0, 1, 1, true, "-1.00" },
    { "measured", 0, 2, 0, true, "5.00" },
    // A meter's angle mode, chosen once measured, means nothing to the path: its length shows.
    { "angle mode", 2, 2, 0, true, "5.00" },
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.Name);
    qorWrappedMeterTestNodes nodes;
    nodes.Place(1, 3, 4, 0);
    jyaMeter *meter = nodes.Meter->GetMeterAttributes();
    meter->m_MeasureType = row.MeasureType;
    nodes.Link(row.Linked);
    qorPipeWrappedMeter *pipe = nodes.Show<qorPipeWrappedMeter>();
    // Set after the pipe is shown; the data update below checks that the mode still leaves the
    // caption as it was.
    meter->m_MeterMode = row.Mode;
    vtkCaptionActor2D *caption = pipe->GetCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetVisibility() != 0, row.Shown);
    EXPECT_STREQ(caption->GetCaption(), row.Text);
    nodes.DataUpdate(pipe);
    EXPECT_EQ(caption->GetVisibility() != 0, row.Shown);
    EXPECT_STREQ(caption->GetCaption(), row.Text);
    // The path the node computed is what the pipe draws.
    EXPECT_EQ(pipe->GetDataMapper()->GetInput(), nodes.Meter->GetOutput()->GetVTKData());
  }
}

TEST(qorPipeWrappedMeterTest, TheMeasureRowsLeaveTheRangeAsSet)
{
  qorWrappedMeterTestNodes nodes;
  nodes.Place(1, 3, 4, 0);
  nodes.Link(2);
  qorPipeWrappedMeter *pipe = nodes.Show<qorPipeWrappedMeter>();
  qorGUI *gui = pipe->CreateGui();
  std::vector<wxStaticText *> labels =
    qorFindControls<wxStaticText>(gui, qorPipeWrappedMeter::ID_INIT_MEASURE);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->GetLabel(), "init");

  jyaMeter *meter = nodes.Meter->GetMeterAttributes();
  meter->m_DistanceRange[0] = 3;
  meter->m_DistanceRange[1] = 4;
  meter->m_InitMeasure = 20;
  meter->m_MeasureType = 1;
  int renders = nodes.Scene.Logic.CameraUpdates;
  // Each measure-row event must leave the distance range at 3 to 4 and add exactly one camera
  // update.
  for (int id : { qorPipeWrappedMeter::ID_MEASURE_TYPE,
                  qorPipeWrappedMeter::ID_INIT_MEASURE,
                  qorPipeWrappedMeter::ID_GENERATE_EVENT,
                  qorPipeWrappedMeter::ID_DELTA_PERCENT,
                  qorPipeWrappedMeter::ID_DISTANCE_RANGE })
  {
    qorEvent e(gui, id);
    pipe->OnEvent(&e);
    EXPECT_EQ(meter->m_DistanceRange[0], 3) << id;
    EXPECT_EQ(meter->m_DistanceRange[1], 4) << id;
    EXPECT_EQ(nodes.Scene.Logic.CameraUpdates, ++renders) << id;
  }
}

// Registration through qorVisualPipesInitialize comes first; the made object must also be a
// qorPipeMeterBase, and Delete releases it.
TEST(qorPipeWrappedMeterTest, ViewsMakeItByName)
{
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeWrappedMeter");
  ASSERT_NE(qorPipeWrappedMeter::SafeDownCast(made), nullptr);
  EXPECT_EQ(qorPipeMeterBase::SafeDownCast(made) != nullptr, true);
  made->Delete();
}
