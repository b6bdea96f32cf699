/*
 * Exercises the meter node, which measures a point distance, a point-to-segment distance or an
 * angle between linked nodes and draws the result as a four-point polyline. It also raises a
 * length threshold event, offers a panel for links and mode, and can plot the grey values of a
 * linked volume along its segment in a non-modal dialog. MeterScene builds the shared tree of a
 * chooser test root, three generic nodes and a probe subclass of the meter. Tests edit the
 * jyaMeter settings directly, then call Lines, whose output update yields the distance and angle
 * read afterwards. The last test round-trips a meter through storage.
 */
#include "qorVMEMeter.h"

#include "jyaMeter.h"
#include "qorChooserTestRoot.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIDialog.h"
#include "qorGUIRenderUnit.h"
#include "qorGUITestHelpers.h"
#include "qorIdFactory.h"
#include "qorMatrix.h"
#include "qorPumpEventsUntil.h"
#include "qorRenderTestHelpers.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutputMeter.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"
#include "qorVMEVolumeGray.h"

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkLineSource.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkXYPlotActor.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/** Shows the meter's sampling line. */
class qorVMEMeterProbe : public qorVMEMeter
{
  qorTypeMacro(qorVMEMeterProbe, qorVMEMeter);

public:
  /** The samples of the last profile. */
  vtkIdType GetProfileSamples() { return m_ProfileLine->GetOutput()->GetNumberOfPoints(); }

protected:
  qorVMEMeterProbe() = default;
};

/** A root with a meter "meter" and three generic nodes "start", "end1" and "end2". */
struct MeterScene
{
  MeterScene()
  {
    Root = qorChooserTestRoot::New();
    // Registered so the scene holds its own reference; the destructor cleans the tree before
    // releasing it.
    Root->Register(nullptr);
    EXPECT_EQ(Root->Initialize(), QOR_OK);
    const char *names[] = { "start", "end1", "end2" };
    for (int i = 0; i < 3; ++i)
    {
      Nodes[i] = qorVMEGeneric::New();
      Nodes[i]->SetName(names[i]);
      EXPECT_EQ(Root->AddChild(Nodes[i]), QOR_OK);
    }
    Meter = qorVMEMeterProbe::New();
    Meter->SetName("meter");
    EXPECT_EQ(Root->AddChild(Meter), QOR_OK);
  }
  ~MeterScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  // Only the first three values of p are read, as a position; the remaining pose values are zero,
  // and p must hold at least three entries.
  void Place(int node, std::vector<double> p)
  {
    Nodes[node]->SetPose(p[0], p[1], p[2], 0, 0, 0, 0);
  }
  void LinkAll()
  {
    // All three links are set whatever the mode, so modes that ignore an end still see it linked.
    Meter->SetMeterLink("StartVME", Nodes[0]);
    Meter->SetMeterLink("EndVME1", Nodes[1]);
    Meter->SetMeterLink("EndVME2", Nodes[2]);
  }
  /** The meter's drawn polyline after an update. */
  vtkPolyData *Lines()
  {
    Meter->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(Meter->GetOutput()->GetVTKData());
  }

  qorChooserTestRoot *Root;
  qorVMEGeneric *Nodes[3];
  qorVMEMeterProbe *Meter;
};

/** A grey volume "CT" of 21 x 3 x 3 samples a unit apart, valued 10 x. */
qorVMEVolumeGray *MakeRampVolume()
{
  // Origin (0, -1, -1) centres the 3 x 3 cross-section on the x axis, so x runs 0 to 20. With x
  // varying fastest in the scalar array, id % 21 is the x index, and the sample at x = 2 reads 20
  // while x = 12 reads 120.
  vtkNew<vtkImageData> image;
  image->SetDimensions(21, 3, 3);
  image->SetOrigin(0, -1, -1);
  image->AllocateScalars(VTK_SHORT, 1);
  short *values = static_cast<short *>(image->GetScalarPointer());
  for (int id = 0; id < 21 * 9; ++id)
  {
    values[id] = static_cast<short>(10 * (id % 21));
  }
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  EXPECT_EQ(volume->SetData(image.Get(), 0), QOR_OK);
  return volume;
}

// Copied into a vector so EXPECT_EQ compares whole points and prints them on failure.
std::vector<double> MeterPoint(vtkPolyData *lines, vtkIdType id)
{
  const double *p = lines->GetPoint(id);
  return { p[0], p[1], p[2] };
}
} // namespace

TEST(qorVMEMeter, MeasuresDistancesAndAnglesOverATableOfPoses)
{
  struct Case
  {
    const char *Name;
    int Mode;
    std::vector<double> Start, End1, End2;
    int Linked; // how many of the three links are set
    int MeasureType;
    double Init;
    double Distance;
    double Angle;
  };
  // Distance -1 and angle 0 are what the meter reports for a quantity its mode does not measure,
  // or when a needed link is missing. Worked rows: the relative distance is 5 - 2 = 3. Past the
  // end, start (5, 1, 0) is nearest the segment end (2, 0, 0), giving sqrt(9 + 1). A segment
  // collapsed to (3, 0, 0) gives the plain distance 5 from (0, 4, 0). The relative angle is 90 -
  // 30 = 60, and an end on the start gives angle 0.
  const Case cases[] = {
    { "point distance", 0, { 0, 0, 0 }, { 3, 4, 0 }, { 0, 0, 0 }, 2, 0, 0, 5, 0 },
    { "relative point distance", 0, { 0, 0, 0 }, { 3, 4, 0 }, { 0, 0, 0 }, 2, 1, 2, 3, 0 },
    { "point distance without end", 0, { 0, 0, 0 }, { 3, 4, 0 }, { 0, 0, 0 }, 1, 0, 0, -1, 0 },
    { "line distance", 1, { 0, 1, 0 }, { 0, 0, 0 }, { 2, 0, 0 }, 3, 0, 0, 1, 0 },
    { "line distance past the end",
      1,
      { 5, 1, 0 },
      { 0, 0, 0 },
      { 2, 0, 0 },
      3,
      0,
      0,
      std::sqrt(10.0),
      0 },
    { "line distance to a point line", 1, { 0, 4, 0 }, { 3, 0, 0 }, { 3, 0, 0 }, 3, 0, 0, 5, 0 },
    { "line distance without second end",
      1,
      { 0, 1, 0 },
      { 0, 0, 0 },
      { 2, 0, 0 },
      2,
      0,
      0,
      -1,
      0 },
    // pi / 2 times the single-precision scale.
    { "right angle", 2, { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, 3, 0, 0, -1, 90.00000105055241 },
    { "relative angle", 2, { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, 3, 1, 30, -1, 60.00000105055241 },
    { "straight angle", 2, { 1, 1, 1 }, { 2, 2, 2 }, { 0, 0, 0 }, 3, 0, 0, -1, 180.00000210110482 },
    { "ends on the start", 2, { 1, 1, 1 }, { 1, 1, 1 }, { 0, 1, 0 }, 3, 1, 30, -1, 0 },
    { "angle without second end", 2, { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, 2, 0, 0, -1, 0 },
    { "no such mode", 3, { 0, 0, 0 }, { 3, 4, 0 }, { 0, 1, 0 }, 3, 0, 0, -1, 0 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    MeterScene scene;
    scene.Place(0, c.Start);
    scene.Place(1, c.End1);
    scene.Place(2, c.End2);
    const char *names[] = { "StartVME", "EndVME1", "EndVME2" };
    // Links are set in start, end 1, end 2 order, so Linked 2 leaves only the second end unset and
    // 1 leaves both ends unset.
    for (int i = 0; i < c.Linked; ++i)
    {
      scene.Meter->SetMeterLink(names[i], scene.Nodes[i]);
    }
    jyaMeter *settings = scene.Meter->GetMeterAttributes();
    settings->m_MeterMode = c.Mode;
    settings->m_MeasureType = c.MeasureType;
    settings->m_InitMeasure = c.Init;
    vtkPolyData *lines = scene.Lines();
    ASSERT_NE(lines, nullptr);
    EXPECT_NEAR(scene.Meter->GetDistance(), c.Distance, 1e-12);
    // EXPECT_DOUBLE_EQ allows only four units in the last place, so the tabled angles keep every
    // digit of the meter's result.
    EXPECT_DOUBLE_EQ(scene.Meter->GetAngle(), c.Angle);
    // Two segments joined end to end: always one line fewer than points.
    EXPECT_EQ(lines->GetNumberOfPoints(), 4);
    EXPECT_EQ(lines->GetNumberOfLines(), 3);
  }
}

TEST(qorVMEMeter, DrawsWhatItMeasuredInItsOwnFrame)
{
  // Points holds the four drawn points in order. Mode 0 draws start, end 1 and then start twice;
  // mode 1 draws start, end 1 twice and end 2; mode 2 draws start, end 1, start, end 2, so both
  // angle arms leave the start.
  struct Case
  {
    int Mode;
    std::vector<std::vector<double>> Points;
  };
  // The meter stands at (10, 0, 0): everything it draws is shifted back by it.
  const Case cases[] = {
    { 0, { { -10, 1, 0 }, { -7, 5, 0 }, { -10, 1, 0 }, { -10, 1, 0 } } },
    { 1, { { -10, 1, 0 }, { -10, 0, 0 }, { -10, 0, 0 }, { -6, 0, 0 } } },
    { 2, { { -10, 1, 0 }, { -7, 5, 0 }, { -10, 1, 0 }, { -6, 0, 0 } } },
  };
  for (const Case &c : cases)
  {
    MeterScene scene;
    scene.Meter->SetPose(10, 0, 0, 0, 0, 0);
    scene.Place(0, { 0, 1, 0 });
    scene.Place(1, { 3, 5, 0 });
    scene.Place(2, { 4, 0, 0 });
    // Line mode moves end 1 onto the origin, directly below the start, so the expected second and
    // third points are both that end.
    if (c.Mode == 1)
    {
      scene.Place(1, { 0, 0, 0 });
    }
    scene.LinkAll();
    scene.Meter->GetMeterAttributes()->m_MeterMode = c.Mode;
    vtkPolyData *lines = scene.Lines();
    ASSERT_NE(lines, nullptr);
    for (vtkIdType i = 0; i < 4; ++i)
    {
      EXPECT_EQ(MeterPoint(lines, i), c.Points[static_cast<size_t>(i)]) << c.Mode << " " << i;
    }
    vtkNew<vtkIdList> ids;
    // In every mode the second line cell joins points 1 and 2.
    lines->GetLines()->GetCellAtId(1, ids);
    EXPECT_EQ(ids->GetId(0), 1);
    EXPECT_EQ(ids->GetId(1), 2);
  }
}

TEST(qorVMEMeter, SendsTheThresholdEventAtTheGrowthAsked)
{
  struct Case
  {
    const char *Name;
    int Generate;
    int ThresholdBefore;
    int MeasureType;
    double Distance;
    int Events;
  };
  // With an initial measure of 10 and a delta of 50 percent the threshold is 15, so 15 and 40 fire
  // once while 14.99 does not. A relative measure never fires here, and with events off a leftover
  // threshold flag is cleared.
  const Case cases[] = {
    { "at the threshold", 1, 0, 0, 15, 1 }, { "just below", 1, 0, 0, 14.99, 0 },
    { "beyond", 1, 0, 0, 40, 1 },           { "not asked, whatever was left", 0, 1, 0, 40, 0 },
    { "relative measure", 1, 0, 1, 40, 0 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    MeterScene scene;
    // Only end 1 moves; the start stays at the origin, so the distance is the tabled value.
    scene.Place(1, { c.Distance, 0, 0 });
    scene.LinkAll();
    jyaMeter *settings = scene.Meter->GetMeterAttributes();
    settings->m_GenerateEvent = c.Generate;
    settings->m_ThresholdEvent = c.ThresholdBefore;
    settings->m_MeasureType = c.MeasureType;
    settings->m_InitMeasure = 10;
    // The fractional percent is expected back as 50, its whole-number part.
    settings->m_DeltaPercent = 50.7;
    qorEventRecorder recorder;
    scene.Meter->AddObserver(&recorder);
    scene.Lines();
    // Asking again without a change measures nothing anew.
    scene.Lines();
    scene.Meter->RemoveObserver(&recorder);
    EXPECT_EQ(settings->m_DeltaPercent, 50);
    // The flag ends equal to Generate in every row, including rows where no event fired.
    EXPECT_EQ(settings->m_ThresholdEvent, c.Generate);
    int thresholds = 0;
    int updates = 0;
    for (const qorEventRecorder::Record &r : recorder.Events)
    {
      // Only events sent by the meter itself are counted.
      if (r.Sender != scene.Meter)
      {
        continue;
      }
      thresholds += r.Id == qorVMEMeter::GetLengthThresholdEventId() ? 1 : 0;
      updates += r.Id == VME_OUTPUT_DATA_UPDATE ? 1 : 0;
    }
    EXPECT_EQ(thresholds, c.Events);
    EXPECT_EQ(updates, 1);
  }
  EXPECT_EQ(qorIdFactory::GetIdName(qorVMEMeter::GetLengthThresholdEventId()),
            "qorVMEMeter::LENGTH_THRESHOLD_EVENT");
}

TEST(qorVMEMeter, FollowsItsLinkedNodesAndSettings)
{
  MeterScene scene;
  scene.Place(1, { 3, 4, 0 });
  scene.LinkAll();
  scene.Lines();
  EXPECT_EQ(scene.Meter->GetDistance(), 5);
  scene.Place(1, { 6, 8, 0 });
  scene.Lines();
  EXPECT_EQ(scene.Meter->GetDistance(), 10);
  // A moved parent of a linked node moves the measured point.
  qorVMEGeneric *holder = qorVMEGeneric::New();
  ASSERT_EQ(scene.Root->AddChild(holder), QOR_OK);
  ASSERT_EQ(scene.Nodes[1]->ReparentTo(holder), QOR_OK);
  // With the holder raised to z = 10 the end sits at (6, 8, 10) in the world, giving sqrt(36 + 64
  // + 100) = sqrt(200).
  holder->SetPose(0, 0, 10, 0, 0, 0, 0);
  scene.Lines();
  EXPECT_NEAR(scene.Meter->GetDistance(), std::sqrt(200.0), 1e-12);
  scene.Meter->GetMeterAttributes()->m_MeasureType = qorVMEMeter::RELATIVE_MEASURE;
  scene.Meter->GetMeterAttributes()->m_InitMeasure = 1;
  // The relative measure subtracts the initial measure 1 from that length.
  scene.Lines();
  EXPECT_NEAR(scene.Meter->GetDistance(), std::sqrt(200.0) - 1, 1e-12);

  // A link back to the meter itself is read, not measured again.
  scene.Meter->SetMeterLink("StartVME", scene.Meter);
  // The meter now stands at (1, 0, 0) and serves as its own start, so the distance to (6, 8, 10)
  // is sqrt(25 + 64 + 100).
  scene.Meter->SetPose(1, 0, 0, 0, 0, 0);
  scene.Meter->GetMeterAttributes()->m_MeasureType = qorVMEMeter::ABSOLUTE_MEASURE;
  scene.Lines();
  EXPECT_NEAR(scene.Meter->GetDistance(), std::sqrt(25.0 + 64 + 100), 1e-12);
}

TEST(qorVMEMeter, ChoosesItsLinksAndModeFromThePanel)
{
  qorTestFrame window;
  MeterScene scene;
  qorVMEVolumeGray *volume = MakeRampVolume();
  ASSERT_EQ(scene.Root->AddChild(volume), QOR_OK);
  qorGUI *gui = scene.Meter->GetGui();
  struct Case
  {
    int Id;
    const char *Button;
    const char *Link;
    qorVME *Choice;
    qorVMEAcceptFunction Accept;
  };
  // Each row gives the button's control id, its label, the link name, the node the chooser returns
  // and the accept function the chooser must be given. The three point links take any node; the
  // probed link takes grey volumes only.
  const Case cases[] = {
    { qorVMEMeter::ID_START_METER_LINK,
      "Start",
      "StartVME",
      scene.Nodes[0],
      &qorVMEMeter::AcceptAnyNode },
    { qorVMEMeter::ID_END1_METER_LINK,
      "End 1",
      "EndVME1",
      scene.Nodes[1],
      &qorVMEMeter::AcceptAnyNode },
    { qorVMEMeter::ID_END2_METER_LINK,
      "End 2",
      "EndVME2",
      scene.Nodes[2],
      &qorVMEMeter::AcceptAnyNode },
    { qorVMEMeter::ID_PLOTTED_VME_LINK,
      "Probed",
      "PlottedVME",
      volume,
      &qorVMEMeter::AcceptGrayVolume },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Button);
    std::vector<wxButton *> buttons = qorFindControls<wxButton>(gui, c.Id);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->GetLabel(), c.Button);
    EXPECT_EQ(qorFindControls<wxStaticText>(gui, c.Id).at(0)->GetLabel(), "none");
    // Cancelled: nothing linked.
    scene.Root->Choice = nullptr;
    qorSendCommand(buttons[0], wxEVT_BUTTON);
    EXPECT_EQ(scene.Meter->GetLink(c.Link), nullptr);
    scene.Root->Choice = c.Choice;
    qorSendCommand(buttons[0], wxEVT_BUTTON);
    // The chooser is asked with this title and the link's accept function, and the label beside
    // the button then shows the chosen node's name.
    EXPECT_EQ(scene.Root->Titles.back(), "Choose meter vme link");
    EXPECT_EQ(scene.Root->Accept, c.Accept);
    EXPECT_EQ(scene.Meter->GetLink(c.Link), c.Choice);
    EXPECT_EQ(qorFindControls<wxStaticText>(gui, c.Id).at(0)->GetLabel(), c.Choice->GetName());
  }
  // The accept functions on their own: a generic node is no grey volume, and null is refused even
  // by the any-node filter.
  EXPECT_FALSE(qorVMEMeter::AcceptGrayVolume(scene.Nodes[0]));
  EXPECT_TRUE(qorVMEMeter::AcceptGrayVolume(volume));
  EXPECT_FALSE(qorVMEMeter::AcceptAnyNode(nullptr));

  wxComboBox *mode = qorFindControls<wxComboBox>(gui, qorVMEMeter::ID_METER_MODE).at(0);
  wxButton *end2 = qorFindControls<wxButton>(gui, qorVMEMeter::ID_END2_METER_LINK).at(0);
  wxCheckBox *profile = qorFindControls<wxCheckBox>(gui, qorVMEMeter::ID_PLOT_PROFILE).at(0);
  wxButton *probed = qorFindControls<wxButton>(gui, qorVMEMeter::ID_PLOTTED_VME_LINK).at(0);
  // The panel starts in the state mode 0 shows: End 2 off, profile plotting on.
  EXPECT_FALSE(end2->IsEnabled());
  EXPECT_TRUE(profile->IsEnabled());
  // Only point-distance mode uses the profile and the probed volume; the other modes use End 2.
  for (int m : { 2, 1, 0 })
  {
    mode->SetSelection(m);
    qorSendCommand(mode, wxEVT_COMBOBOX, m);
    EXPECT_EQ(scene.Meter->GetMeterMode(), m);
    EXPECT_EQ(end2->IsEnabled(), m != 0) << m;
    EXPECT_EQ(profile->IsEnabled(), m == 0) << m;
    EXPECT_EQ(probed->IsEnabled(), m == 0) << m;
  }
  // Three camera updates are expected, the same number as the mode changes sent.
  EXPECT_EQ(scene.Root->CameraUpdates, 3);
}

TEST(qorVMEMeter, PlotsTheDensityProfileWithoutBlocking)
{
  qorTestFrame window;
  MeterScene scene;
  qorVMEVolumeGray *volume = MakeRampVolume();
  ASSERT_EQ(scene.Root->AddChild(volume), QOR_OK);
  // Start x = 2 and end x = 12 give a 10-unit segment, sampled at 11 points reading 20 to 120.
  scene.Place(0, { 2, 0, 0 });
  scene.Place(1, { 12, 0, 0 });
  scene.LinkAll();
  scene.Meter->SetMeterLink("PlottedVME", volume);
  qorGUI *gui = scene.Meter->GetGui();
  EXPECT_EQ(scene.Meter->GetHistogramDialog(), nullptr);

  wxCheckBox *profile = qorFindControls<wxCheckBox>(gui, qorVMEMeter::ID_PLOT_PROFILE).at(0);
  profile->SetValue(true);
  qorSendCommand(profile, wxEVT_CHECKBOX, 1);
  qorGUIDialog *dialog = scene.Meter->GetHistogramDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTitle(), "Histogram Dialog");
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->IsModal());

  // One sample per length unit.
  vtkXYPlotActor *plot = scene.Meter->GetPlotActor();
  EXPECT_EQ(scene.Meter->GetProfileSamples(), 11);
  // The x range is the segment length 10; the y range 0 to 200 covers the whole volume's values,
  // not only the sampled 20 to 120.
  EXPECT_EQ(plot->GetXRange()[1], 10);
  EXPECT_EQ(plot->GetYRange()[0], 0);
  EXPECT_EQ(plot->GetYRange()[1], 200);

  // Drawn on white, in the plot's colour.
  qorGUIRenderUnit *unit = scene.Meter->GetHistogramRenderUnit();
  ASSERT_NE(unit, nullptr);
  vtkRenderWindow *renderWindow = unit->GetFrontRenderer()->GetRenderWindow();
  // Wait until the window has rendered at least once, refreshing the camera on each pass, before
  // capturing.
  ASSERT_TRUE(qorPumpEventsUntil(
    [unit, renderWindow]
    {
      unit->CameraUpdate();
      return renderWindow->GetNeverRendered() == 0;
    }));
  vtkSmartPointer<vtkImageData> image =
    qorCaptureRendering(renderWindow, [unit] { unit->CameraUpdate(); });
  int dims[3];
  image->GetDimensions(dims);
  int white = 0;
  int curve = 0;
  for (int y = 0; y < dims[1]; ++y)
  {
    for (int x = 0; x < dims[0]; ++x)
    {
      const std::vector<int> p = qorPixel(image, x, y);
      // White counts exact background pixels; curve counts pixels within 30 of (204, 77, 77) in
      // each channel, the plot's colour.
      white += p[0] == 255 && p[1] == 255 && p[2] == 255 ? 1 : 0;
      curve += std::abs(p[0] - 204) < 30 && std::abs(p[1] - 77) < 30 && std::abs(p[2] - 77) < 30;
    }
  }
  EXPECT_GT(white, dims[0] * dims[1] / 2);
  EXPECT_GT(curve, 10);

  // A moved end follows in the open window; a short segment still has two samples.
  scene.Place(1, { 2.4, 0, 0 });
  scene.Lines();
  // The end at 2.4 shortens the segment to 0.4, which is also the new x range.
  EXPECT_EQ(scene.Meter->GetProfileSamples(), 2);
  EXPECT_NEAR(plot->GetXRange()[1], 0.4, 1e-12);

  // The switch hides it; the close box hides it and turns the switch off.
  profile->SetValue(false);
  qorSendCommand(profile, wxEVT_CHECKBOX, 0);
  EXPECT_FALSE(dialog->IsShown());
  profile->SetValue(true);
  qorSendCommand(profile, wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(dialog->IsShown());
  dialog->Close();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(profile->GetValue());
}

TEST(qorVMEMeter, OutlivesTheWindowOfItsProfile)
{
  MeterScene *scene = nullptr;
  {
    qorTestFrame window;
    // Allocated on the heap so the scene outlives the frame, which is destroyed at the end of this
    // block.
    scene = new MeterScene;
    scene->LinkAll();
    qorGUI *gui = scene->Meter->GetGui();
    wxCheckBox *profile = qorFindControls<wxCheckBox>(gui, qorVMEMeter::ID_PLOT_PROFILE).at(0);
    profile->SetValue(true);
    qorSendCommand(profile, wxEVT_CHECKBOX, 1);
    ASSERT_NE(scene->Meter->GetHistogramDialog(), nullptr);
  }
  // The main frame took the window with it.
  EXPECT_EQ(scene->Meter->GetHistogramDialog(), nullptr);
  EXPECT_EQ(scene->Meter->GetHistogramRenderUnit(), nullptr);
  // The meter still measures after its dialog is gone: start at the origin, end at (1, 0, 0),
  // distance 1.
  scene->Place(1, { 1, 0, 0 });
  scene->Lines();
  EXPECT_EQ(scene->Meter->GetDistance(), 1);
  delete scene;
}

TEST(qorVMEMeter, CopiesDrawTheSameLines)
{
  MeterScene scene;
  // The copy must reproduce both the offset pose and line mode for its points to match.
  scene.Meter->SetPose(1, 2, 3, 0, 0, 0);
  scene.Place(1, { 3, 4, 0 });
  scene.LinkAll();
  scene.Meter->GetMeterAttributes()->m_MeterMode = qorVMEMeter::LINE_DISTANCE;
  vtkPolyData *lines = scene.Lines();
  qorVMEMeter *copy = qorVMEMeter::New();
  ASSERT_EQ(scene.Root->AddChild(copy), QOR_OK);
  // DeepCopy takes the pose, links and settings, so the copy measures the same nodes and Equals
  // holds.
  ASSERT_EQ(copy->DeepCopy(scene.Meter), QOR_OK);
  EXPECT_TRUE(copy->Equals(scene.Meter));
  copy->GetOutput()->Update();
  vtkPolyData *copied = vtkPolyData::SafeDownCast(copy->GetOutput()->GetVTKData());
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->GetNumberOfLines(), 3);
  for (vtkIdType i = 0; i < 4; ++i)
  {
    EXPECT_EQ(MeterPoint(copied, i), MeterPoint(lines, i)) << i;
  }
  EXPECT_EQ(copy->GetDistance(), scene.Meter->GetDistance());
  copy->SetMeterLink("PlottedVME", scene.Nodes[2]);
  // A different probed link alone makes the meters unequal.
  EXPECT_FALSE(copy->Equals(scene.Meter));
  qorVMEGeneric *generic = qorVMEGeneric::New();
  // A node of another type cannot be copied into a meter.
  EXPECT_EQ(copy->DeepCopy(generic), QOR_ERROR);
  generic->Delete();
}

TEST_F(qorVMEProjectTest, MetersKeepTheirPoseLinksAndSettings)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEMeter *meter = qorVMEMeter::New();
  meter->SetName("meter");
  ASSERT_EQ(storage->GetRoot()->AddChild(meter), QOR_OK);
  std::vector<qorVMEGeneric *> nodes;
  for (const char *name : { "start", "end" })
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    node->SetName(name);
    ASSERT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
    nodes.push_back(node);
  }
  // Start at the origin and end at z = 7, so the restored meter must measure 7.
  nodes[1]->SetPose(0, 0, 7, 0, 0, 0, 0);
  meter->SetMeterLink("StartVME", nodes[0]);
  meter->SetMeterLink("EndVME1", nodes[1]);
  meter->SetPose(1, 2, 3, 0, 0, 45, 0);
  jyaMeter *settings = meter->GetMeterAttributes();
  settings->m_GenerateEvent = 1;
  settings->m_InitMeasure = 6;
  settings->m_DistanceRange[1] = 30;
  meter->GetOutput()->Update();
  ASSERT_EQ(storage->Store(), 0);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEMeter *restored = qorVMEMeter::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->Equals(meter));
  EXPECT_EQ(restored->GetTypeDescription(), qorString("Meter"));
  // Child 0 is the meter and child 1 the start node, following the order in which they were added.
  EXPECT_EQ(restored->GetStartVME(), reopened->GetRoot()->GetChild(1));
  EXPECT_EQ(restored->GetMeterAttributes()->m_DistanceRange[1], 30);
  restored->GetOutput()->Update();
  EXPECT_EQ(restored->GetDistance(), 7);
  reopened->Delete();

  // Without its pose a meter cannot be read.
  std::string text = ReadFileText(m_URL);
  // The first Transform element after the meter's type name is taken as the meter's pose and cut
  // out of the saved file.
  const size_t node = text.find("qorVMEMeter");
  ASSERT_NE(node, std::string::npos);
  const size_t begin = text.find("<Transform", node);
  const size_t end = text.find("</Transform>", begin);
  ASSERT_NE(end, std::string::npos);
  text.erase(begin, end + std::string("</Transform>").size() - begin);
  {
    std::ofstream out(m_URL, std::ios::binary | std::ios::trunc);
    out << text;
  }
  qorVMEStorage *damaged = NewStorage(m_URL);
  EXPECT_NE(damaged->Restore(), 0);
  damaged->Delete();
  storage->Delete();
}
