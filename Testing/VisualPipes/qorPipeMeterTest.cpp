/*
 * Drives qorPipeMeter over meter nodes whose ends the test helpers place and link, and checks what
 * it draws and how its panel reacts. The caption's text, visibility and placement are checked at
 * creation and after each data update. The representation and colour-mode combo boxes are chosen
 * as a user does: the representation box moves the mapper between the line and the tube, and the
 * colour-mode box moves the colour between the material and a lookup table. Further tests cover
 * the measure rows recomputing the distance range, panel events passed up to the parent node,
 * selection, teardown and creation by name.
 */
#include "qorPipeMeter.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorMeterPipesTestScene.h"
#include "qorObjectFactory.h"
#include "qorVMEMeter.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORTubeFilter.h"

#include <vtkActor.h>
#include <vtkActor2DCollection.h>
#include <vtkCaptionActor2D.h>
#include <vtkLookupTable.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRendererCollection.h>
#include <vtkTextProperty.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include <vector>

namespace
{
using qorMeterTestNodes = qorMeterPipesTestNodes<qorVMEMeter>;

// Copies three components into a vector so that whole triples compare in one expectation.
std::vector<double> qorMeterTestRead(const double *v)
{
  return { v[0], v[1], v[2] };
}

/** Chooses the entry of the panel's combo box as the user does. */
void qorMeterTestChoose(qorGUI *gui, int moduleId, int entry)
{
  std::vector<wxComboBox *> combos = qorFindControls<wxComboBox>(gui, moduleId);
  // Exactly one combo box must carry the id; a fatal failure here returns from this helper only.
  ASSERT_EQ(combos.size(), 1u) << moduleId;
  combos[0]->SetSelection(entry);
  // Setting the selection raises no wx event by itself; the command sent after it is what runs the
  // pipe's handler.
  qorSendCommand(combos[0], wxEVT_COMBOBOX, entry);
}

bool qorMeterTestEnabled(qorGUI *gui, int moduleId)
{
  std::vector<wxWindow *> controls = qorFindControls<wxWindow>(gui, moduleId);
  // An id with no control counts as disabled.
  return !controls.empty() && controls[0]->IsEnabled();
}
} // namespace

TEST(qorPipeMeterTest, TheLabelShowsTheMeasureOnceThereIsOneAndAtEveryUpdate)
{
  // Linked counts the linked ends. With one end linked the meter has no measure and shows -1. With
  // two, end 1 at (3, 4, 0) lies 5 from the start at the origin (3-4-5). In angle mode 2, ends at
  // (1, 0, 0) and (0, 1, 0) make 90 degrees, and with only two linked the angle is 0. The caption
  // is expected hidden for the unmeasured absolute row, the 0 angle and the label switched off.
  const struct
  {
    const char *Name;
    int Mode;
    int Linked;
    int MeasureType;
    int LabelVisibility;
    bool Shown;
    const char *Text;
  } rows[] = {
    { "unmeasured", 0, 1, 0, 1, false, "-1.00" },
    { "unmeasured relative", 0, 1, 1, 1, true, "-1.00" },
    { "measured", 0, 2, 0, 1, true, "5.00" },
    { "measured, label off", 0, 2, 0, 0, false, "5.00" },
    { "right angle", 2, 3, 0, 1, true, "90.00" },
    { "angle of 0", 2, 2, 0, 1, false, "0.00" },
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.Name);
    qorMeterTestNodes nodes;
    nodes.Place(1, 3, 4, 0);
    nodes.Place(2, 0, 7, 0);
    jyaMeter *meter = nodes.Meter->GetMeterAttributes();
    meter->m_MeterMode = row.Mode;
    meter->m_MeasureType = row.MeasureType;
    meter->m_LabelVisibility = row.LabelVisibility;
    // Angle mode re-places ends 1 and 2 on unit axes, so the angle at the origin is a right one.
    if (row.Mode == 2)
    {
      nodes.Place(1, 1, 0, 0);
      nodes.Place(2, 0, 1, 0);
    }
    nodes.Link(row.Linked);
    qorPipeMeter *pipe = nodes.Show<qorPipeMeter>();
    vtkCaptionActor2D *caption = pipe->GetCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetVisibility() != 0, row.Shown);
    EXPECT_STREQ(caption->GetCaption(), row.Text);
    // The caption is a 2D actor of the front renderer, not a part of the node's assembly.
    EXPECT_TRUE(nodes.Scene.Front->GetActors2D()->IsItemPresent(caption));
    // A data update keeps the same rule and text.
    nodes.DataUpdate(pipe);
    EXPECT_EQ(caption->GetVisibility() != 0, row.Shown);
    EXPECT_STREQ(caption->GetCaption(), row.Text);
  }
}

TEST(qorPipeMeterTest, TheLabelSitsAtTheStartOrAtTheOrigin)
{
  qorMeterTestNodes nodes;
  // The start is at (1, 2, 3), and end 1 lies five units above it along z.
  nodes.Place(0, 1, 2, 3);
  nodes.Place(1, 1, 2, 8);
  nodes.Link(2);
  qorPipeMeter *pipe = nodes.Show<qorPipeMeter>();
  vtkCaptionActor2D *caption = pipe->GetCaption();
  EXPECT_EQ(qorMeterTestRead(caption->GetAttachmentPoint()), (std::vector<double>{ 1, 2, 3 }));
  // The caption is offset 25 by 10 from its attachment point, with no border and no 3D leader, and
  // is 0.35 wide by 0.05 high.
  EXPECT_EQ(caption->GetPosition()[0], 25);
  EXPECT_EQ(caption->GetPosition()[1], 10);
  EXPECT_FALSE(caption->GetBorder());
  EXPECT_FALSE(caption->GetThreeDimensionalLeader());
  EXPECT_EQ(caption->GetHeight(), 0.05);
  EXPECT_EQ(caption->GetWidth(), 0.35);

  nodes.Place(0, 4, 4, 4);
  nodes.DataUpdate(pipe);
  EXPECT_EQ(qorMeterTestRead(caption->GetAttachmentPoint()), (std::vector<double>{ 4, 4, 4 }));
  // With no start linked, the attachment point falls back to the origin.
  nodes.Meter->SetMeterLink("StartVME", nullptr);
  nodes.DataUpdate(pipe);
  EXPECT_EQ(qorMeterTestRead(caption->GetAttachmentPoint()), (std::vector<double>{ 0, 0, 0 }));
}

TEST(qorPipeMeterTest, RepresentationPutsTheLineOrTheTubeOnTheMapper)
{
  qorMeterTestNodes nodes;
  nodes.Place(1, 3, 4, 0);
  nodes.Link(2);
  qorPipeMeter *pipe = nodes.Show<qorPipeMeter>();
  vtkPolyDataMapper *mapper = pipe->GetDataMapper();
  // In line mode the mapper draws the meter's own output polydata.
  vtkPolyData *line = vtkPolyData::SafeDownCast(nodes.Meter->GetOutput()->GetVTKData());
  EXPECT_EQ(mapper->GetInput(), line);
  EXPECT_EQ(pipe->GetTube()->GetNumberOfSides(), 20);
  EXPECT_EQ(pipe->GetDataActor()->GetProperty(), nodes.Meter->GetMaterial()->m_Prop);
  EXPECT_TRUE(pipe->GetDataActor() && qorMeterTestNodes::Holds(
                                        nodes.Scene.Sg->Vme2Node(nodes.Meter)->GetAssemblyFront(),
                                        pipe->GetDataActor()));

  qorGUI *gui = pipe->CreateGui();
  EXPECT_FALSE(qorMeterTestEnabled(gui, qorPipeMeter::ID_TUBE_RADIUS));
  EXPECT_FALSE(qorMeterTestEnabled(gui, qorPipeMeter::ID_TUBE_CAPPING));
  // Camera updates are counted so that the single render each change asks for can be checked.
  const int renders = nodes.Scene.Logic.CameraUpdates;
  qorMeterTestChoose(gui, qorPipeMeter::ID_REPRESENTATION, 1);
  EXPECT_EQ(nodes.Meter->GetMeterAttributes()->m_Representation, 1);
  // Tube mode connects the mapper to the tube filter's port; polys or strips show that the tube
  // makes a surface rather than the bare line.
  EXPECT_EQ(mapper->GetInputConnection(0, 0), pipe->GetTube()->GetOutputPort());
  EXPECT_GT(mapper->GetInput()->GetNumberOfPolys() + mapper->GetInput()->GetNumberOfStrips(), 0);
  EXPECT_TRUE(qorMeterTestEnabled(gui, qorPipeMeter::ID_TUBE_RADIUS));
  EXPECT_TRUE(qorMeterTestEnabled(gui, qorPipeMeter::ID_TUBE_CAPPING));
  EXPECT_EQ(nodes.Scene.Logic.CameraUpdates, renders + 1);

  // The event carries no value, so the pipe reads the radius from the meter attributes, which are
  // therefore set first; capping works the same way.
  nodes.Meter->GetMeterAttributes()->m_TubeRadius = 2.5;
  qorEvent radius(gui, qorPipeMeter::ID_TUBE_RADIUS);
  pipe->OnEvent(&radius);
  EXPECT_EQ(pipe->GetTube()->GetRadius(), 2.5);
  nodes.Meter->GetMeterAttributes()->m_Capping = 1;
  qorEvent capping(gui, qorPipeMeter::ID_TUBE_CAPPING);
  pipe->OnEvent(&capping);
  EXPECT_TRUE(pipe->GetTube()->GetCapping());

  qorMeterTestChoose(gui, qorPipeMeter::ID_REPRESENTATION, 0);
  EXPECT_EQ(mapper->GetInput(), line);
  EXPECT_FALSE(qorMeterTestEnabled(gui, qorPipeMeter::ID_TUBE_RADIUS));
}

TEST(qorPipeMeterTest, RangeColouringTakesTheTableColourAtTheDistance)
{
  const struct
  {
    double EndX;
    int Linked;
    vtkIdType Entry;
  } rows[] = {
    // Distance 5 is past the range 0..1: the last colour, red.
    { 5, 2, 15 },
    // Unmeasured (-1) is below it: the first colour, blue.
    { 5, 1, 0 },
  };
  for (const auto &row : rows)
  {
    qorMeterTestNodes nodes;
    nodes.Place(1, row.EndX, 0, 0);
    // The material colour is set before the pipe is made, so the one-colour mode below can be
    // compared with it.
    nodes.Meter->GetMaterial()->m_Diffuse[0] = 0.1;
    nodes.Meter->GetMaterial()->m_Diffuse[1] = 0.2;
    nodes.Meter->GetMaterial()->m_Diffuse[2] = 0.3;
    nodes.Link(row.Linked);
    qorPipeMeter *pipe = nodes.Show<qorPipeMeter>();
    qorGUI *gui = pipe->CreateGui();
    EXPECT_TRUE(pipe->GetMaterialButton() != nullptr);
    EXPECT_FALSE(qorMeterTestEnabled(gui, qorPipeMeter::ID_DISTANCE_RANGE));

    qorMeterTestChoose(gui, qorPipeMeter::ID_COLOR_MODE, 1);
    EXPECT_TRUE(qorMeterTestEnabled(gui, qorPipeMeter::ID_DISTANCE_RANGE));
    EXPECT_EQ(pipe->GetDataMapper()->GetLookupTable(), pipe->GetLookupTable());
    // The table has sixteen entries, so entry 15 is the last one and entry 0 the first, as the
    // rows expect.
    EXPECT_EQ(pipe->GetLookupTable()->GetNumberOfTableValues(), 16);
    vtkProperty *property = pipe->GetDataActor()->GetProperty();
    const std::vector<double> colour = qorMeterTestRead(property->GetDiffuseColor());
    const std::vector<double> entry =
      qorMeterTestRead(pipe->GetLookupTable()->GetTableValue(row.Entry));
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(colour[i], entry[i], 0.01) << row.Linked << i;
    }
    // Entry 15 must be red-dominant (red above 0.9, blue below 0.5) and entry 0 blue-dominant; the
    // row swaps which channel is tested.
    EXPECT_EQ(colour[row.Entry ? 0 : 2] > 0.9 && colour[row.Entry ? 2 : 0] < 0.5, true);
    // The ambient colour and the caption text take the same colour as the diffuse one.
    EXPECT_EQ(qorMeterTestRead(property->GetAmbientColor()), colour);
    EXPECT_EQ(qorMeterTestRead(pipe->GetCaption()->GetCaptionTextProperty()->GetColor()), colour);

    // Back to one colour: the material's diffuse colour everywhere.
    qorMeterTestChoose(gui, qorPipeMeter::ID_COLOR_MODE, 0);
    EXPECT_EQ(qorMeterTestRead(property->GetDiffuseColor()),
              (std::vector<double>{ 0.1, 0.2, 0.3 }));
    EXPECT_EQ(qorMeterTestRead(pipe->GetCaption()->GetCaptionTextProperty()->GetColor()),
              (std::vector<double>{ 0.1, 0.2, 0.3 }));
    EXPECT_FALSE(qorMeterTestEnabled(gui, qorPipeMeter::ID_DISTANCE_RANGE));
  }
}

TEST(qorPipeMeterTest, TheMeasureRowsRecomputeTheRangeFromTheInitialMeasure)
{
  // The range starts at 3..4, and each event sets it from the initial measure 20 and 10 percent.
  // An absolute measure gives 20..22 (20 plus 10% of 20), and a relative one gives 0..2. Measure
  // type 2 and the generate-event row leave 3..4 as it was.
  const struct
  {
    int MeasureType;
    int Row;
    std::vector<double> Range;
  } rows[] = {
    { 0, qorPipeMeter::ID_INIT_MEASURE, { 20, 22 } },
    { 1, qorPipeMeter::ID_DELTA_PERCENT, { 0, 2 } },
    { 1, qorPipeMeter::ID_MEASURE_TYPE, { 0, 2 } },
    { 2, qorPipeMeter::ID_INIT_MEASURE, { 3, 4 } },
    { 0, qorPipeMeter::ID_GENERATE_EVENT, { 3, 4 } },
  };
  for (const auto &row : rows)
  {
    qorMeterTestNodes nodes;
    nodes.Link(2);
    qorPipeMeter *pipe = nodes.Show<qorPipeMeter>();
    jyaMeter *meter = nodes.Meter->GetMeterAttributes();
    meter->m_DistanceRange[0] = 3;
    meter->m_DistanceRange[1] = 4;
    meter->m_MeasureType = row.MeasureType;
    meter->m_InitMeasure = 20;
    meter->m_DeltaPercent = 10;
    const int renders = nodes.Scene.Logic.CameraUpdates;
    // The pipe itself is the sender, and every row expects exactly one camera update.
    qorEvent e(pipe, row.Row);
    pipe->OnEvent(&e);
    EXPECT_NEAR(meter->m_DistanceRange[0], row.Range[0], 1e-12) << row.Row;
    EXPECT_NEAR(meter->m_DistanceRange[1], row.Range[1], 1e-12) << row.Row;
    EXPECT_EQ(nodes.Scene.Logic.CameraUpdates, renders + 1);
  }
}

TEST(qorPipeMeterTest, OtherPanelEventsClimbTheNodeTree)
{
  qorMeterTestNodes nodes;
  nodes.Link(2);
  qorPipeMeter *pipe = nodes.Show<qorPipeMeter>();
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  qorGUI *gui = pipe->CreateGui();
  // Cleared so that only the events sent below are compared, not those heard while the pipe was
  // made.
  nodes.Parent->Heard.clear();
  const int renders = nodes.Scene.Logic.CameraUpdates;
  qorEvent choose(gui, qorGUIMaterialButton::ID_CHOOSE_MATERIAL);
  pipe->OnEvent(&choose);
  qorEvent other(gui, 13300);
  pipe->OnEvent(&other);
  EXPECT_EQ(nodes.Parent->Heard,
            (std::vector<int>{ qorGUIMaterialButton::ID_CHOOSE_MATERIAL, 13300 }));
  // Both events reach the parent, and each asks for one render.
  EXPECT_EQ(nodes.Scene.Logic.CameraUpdates, renders + 2);
  // Events of other senders, and the node's own but its update, change nothing and stay here.
  qorEventBase foreign(nodes.Ends[0], VME_OUTPUT_DATA_UPDATE);
  qorEventBase relayed(nodes.Ends[0], VME_OUTPUT_DATA_UPDATE, nullptr, MCH_NODE);
  qorEventBase own(nodes.Meter, VME_TIME_SET);
  // Switching the label off would hide the caption on any update, so the caption staying visible
  // shows that none of these events ran one.
  nodes.Meter->GetMeterAttributes()->m_LabelVisibility = 0;
  for (qorEventBase *event : std::vector<qorEventBase *>{ &foreign, &relayed, &own })
  {
    pipe->OnEvent(event);
  }
  EXPECT_TRUE(pipe->GetCaption()->GetVisibility());
  EXPECT_TRUE(listener.Events.empty());
}

TEST(qorPipeMeterTest, SelectionAndTeardown)
{
  qorMeterTestNodes nodes;
  nodes.Place(1, 3, 4, 0);
  nodes.Link(2);
  std::vector<qorObserver *> before;
  // These are the observers present before the pipe exists; teardown must leave exactly these.
  nodes.Meter->GetObservers(before);
  qorPipeMeter *pipe = nodes.Show<qorPipeMeter>();
  vtkActor *outline = pipe->GetSelectionActor();
  EXPECT_FALSE(outline->GetVisibility());
  EXPECT_FALSE(outline->GetPickable());
  pipe->Select(true);
  EXPECT_TRUE(outline->GetVisibility());
  // With the data actor hidden, deselecting leaves the outline shown.
  pipe->GetDataActor()->VisibilityOff();
  pipe->Select(false);
  EXPECT_TRUE(outline->GetVisibility());
  // The corners span the line, not the tube around it.
  outline->GetMapper()->Update();
  double bounds[6];
  outline->GetMapper()->GetInput()->GetBounds(bounds);
  // These are the bounds of the line from the origin to (3, 4, 0), flat in z.
  EXPECT_EQ(std::vector<double>(bounds, bounds + 6), (std::vector<double>{ 0, 3, 0, 4, 0, 0 }));

  vtkQORAssembly *front = nodes.Scene.Sg->Vme2Node(nodes.Meter)->GetAssemblyFront();
  nodes.Scene.DeletePipe(nodes.Meter);
  // Deleting the pipe empties the node's assembly and the renderer's 2D actors, and the node's
  // observers afterwards match the list taken before the pipe.
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  EXPECT_EQ(nodes.Scene.Front->GetActors2D()->GetNumberOfItems(), 0);
  std::vector<qorObserver *> after;
  nodes.Meter->GetObservers(after);
  EXPECT_EQ(after, before);
}

TEST(qorPipeMeterTest, ViewsMakeItByNameAndItDrawsNoOtherNode)
{
  // Registers the pipes so the factory can make one from its class name.
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeMeter");
  ASSERT_NE(qorPipeMeter::SafeDownCast(made), nullptr);
  made->Delete();

  qorRXPipesTestScene scene;
  qorVMEGeneric *other = qorVMEGeneric::New();
  scene.Add(other);
  // A generic node is not a meter, so the pipe builds no actor and no panel; UpdateProperty and
  // Select must still return without them.
  qorPipeMeter *pipe = scene.MakePipe<qorPipeMeter>(other);
  EXPECT_EQ(pipe->GetDataActor(), nullptr);
  pipe->UpdateProperty();
  pipe->Select(true);
  EXPECT_EQ(pipe->GetGui(), nullptr);
}
