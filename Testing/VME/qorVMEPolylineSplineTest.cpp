/*
 * Checks the spline node built from a polyline source: the curve it samples, axis reordering,
 * single points and refused sources, the panel that picks source and degree, and saving and
 * restoring. SplineSourceData turns a point list into consecutive two-point segments. SplineScene
 * puts a source polyline and an unlinked spline under a chooser test root and returns their
 * outputs after an update. ExpectSplinePoint compares one point on each axis within 1e-6. The
 * spline starts with no source, so each test links one through SetPolylineSource or the panel
 * before its curve has points.
 */
#include "qorVMEPolylineSpline.h"

#include "qorChooserTestRoot.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutput.h"
#include "qorVMEPolyline.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkCardinalSpline.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** Lines through the points in their order. */
vtkSmartPointer<vtkPolyData> SplineSourceData(const std::vector<std::vector<double>> &points)
{
  // Point i is joined to point i-1, so n points give n-1 segments, and a single point gives no
  // cells at all.
  vtkNew<vtkPoints> p;
  vtkNew<vtkCellArray> lines;
  for (size_t i = 0; i < points.size(); ++i)
  {
    p->InsertNextPoint(points[i][0], points[i][1], points[i][2]);
    if (i > 0)
    {
      const vtkIdType segment[2] = { static_cast<vtkIdType>(i) - 1, static_cast<vtkIdType>(i) };
      lines->InsertNextCell(2, segment);
    }
  }
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(p);
  data->SetLines(lines);
  return data;
}

/** A root with a polyline source and a spline through it. */
struct SplineScene
{
  // The root is registered once more so the scene holds its own reference; the destructor cleans
  // the tree and then releases that reference.
  explicit SplineScene(const std::vector<std::vector<double>> &points)
  {
    Root = qorChooserTestRoot::New();
    Root->Register(nullptr);
    Source = qorVMEPolyline::New();
    Source->SetName("source");
    EXPECT_EQ(Source->SetData(SplineSourceData(points).Get(), 0), QOR_OK);
    EXPECT_EQ(Root->AddChild(Source), QOR_OK);
    Spline = qorVMEPolylineSpline::New();
    EXPECT_EQ(Root->AddChild(Spline), QOR_OK);
  }
  ~SplineScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  // The output is updated before reading so the curve reflects the current source, degree and
  // axis.
  vtkPolyData *Curve()
  {
    Spline->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(Spline->GetOutput()->GetVTKData());
  }

  /** The source node's data now. */
  vtkPolyData *SourceData()
  {
    Source->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(Source->GetOutput()->GetVTKData());
  }

  qorChooserTestRoot *Root;
  qorVMEPolyline *Source;
  qorVMEPolylineSpline *Spline;
};

// A failure names the point index and the axis (0 to 2) that differ.
void ExpectSplinePoint(vtkPolyData *data, vtkIdType i, std::vector<double> expected)
{
  const double *p = data->GetPoint(i);
  for (int a = 0; a < 3; ++a)
  {
    EXPECT_NEAR(p[a], expected[a], 1e-6) << "point " << i << " axis " << a;
  }
}
} // namespace

TEST(qorVMEPolylineSpline, SamplesACardinalSplineThroughTheSource)
{
  SplineScene scene({ { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 } });
  EXPECT_FALSE(scene.Spline->IsDataAvailable());
  EXPECT_EQ(std::string(scene.Spline->GetVisualPipe().GetCStr()), "qorPipePolyline");
  // The default degree is 100 samples per source point: 3 source points give 300 points joined by
  // 299 lines, with the ends on the first and last source points.
  EXPECT_EQ(scene.Spline->GetDegree(), 100);
  scene.Spline->SetPolylineSource(scene.Source);
  EXPECT_TRUE(scene.Spline->IsDataAvailable());
  vtkPolyData *curve = scene.Curve();
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetNumberOfPoints(), 300);
  EXPECT_EQ(curve->GetNumberOfLines(), 299);
  EXPECT_EQ(curve->GetNumberOfPolys() + curve->GetNumberOfVerts(), 0);
  ExpectSplinePoint(curve, 0, { 0, 0, 0 });
  ExpectSplinePoint(curve, 299, { 2, 0, 0 });
  // The middle sample is compared with separate cardinal splines for x and y, each using the
  // source point's index as the parameter. Sample 150 of 300 lies at t = 150*2/299, about 1.003,
  // on the parameter range 0 to 2.
  vtkNew<vtkCardinalSpline> x;
  vtkNew<vtkCardinalSpline> y;
  const double sourceX[3] = { 0, 1, 2 };
  const double sourceY[3] = { 0, 1, 0 };
  for (int i = 0; i < 3; ++i)
  {
    x->AddPoint(i, sourceX[i]);
    y->AddPoint(i, sourceY[i]);
  }
  const double t = 150 * 2.0 / 299;
  ExpectSplinePoint(curve, 150, { x->Evaluate(t), y->Evaluate(t), 0 });

  // Degree 2 with 3 source points gives 6 samples and 5 lines.
  scene.Spline->SetDegree(2);
  curve = scene.Curve();
  EXPECT_EQ(curve->GetNumberOfPoints(), 6);
  EXPECT_EQ(curve->GetNumberOfLines(), 5);
  // The degree is held to 1 .. MAX_DEGREE.
  scene.Spline->SetDegree(0);
  EXPECT_EQ(scene.Spline->GetDegree(), 1);
  scene.Spline->SetDegree(5000000);
  EXPECT_EQ(scene.Spline->GetDegree(), qorVMEPolylineSpline::MAX_DEGREE);
}

TEST(qorVMEPolylineSpline, AscendsAlongAnAxisWithoutTouchingTheSource)
{
  struct Case
  {
    const char *Name;
    int Axis;
    std::vector<std::vector<double>> Source;
    std::vector<double> First;
    std::vector<double> Last;
  };
  // Axis 1 orders the points by x and axis 3 by z, so the curve starts at the smallest value
  // whichever way the source runs: x values 5, 3, 0 and 0, 3, 5 both start at (0,2,0). Axis 0
  // keeps the source order.
  const Case cases[] = {
    { "descending in x", 1, { { 5, 0, 0 }, { 3, 1, 0 }, { 0, 2, 0 } }, { 0, 2, 0 }, { 5, 0, 0 } },
    { "ascending in x", 1, { { 0, 2, 0 }, { 3, 1, 0 }, { 5, 0, 0 } }, { 0, 2, 0 }, { 5, 0, 0 } },
    { "descending in z", 3, { { 0, 0, 4 }, { 1, 0, 1 } }, { 1, 0, 1 }, { 0, 0, 4 } },
    { "no axis", 0, { { 5, 0, 0 }, { 0, 2, 0 } }, { 5, 0, 0 }, { 0, 2, 0 } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    SplineScene scene(c.Source);
    scene.Spline->SetPolylineSource(scene.Source);
    scene.Spline->SetAxisReorder(c.Axis);
    scene.Spline->SetDegree(10);
    vtkPolyData *curve = scene.Curve();
    ASSERT_NE(curve, nullptr);
    const vtkIdType n = curve->GetNumberOfPoints();
    // At degree 10, 3 source points give 30 samples and 2 give 20.
    ASSERT_EQ(n, static_cast<vtkIdType>(10 * c.Source.size()));
    ExpectSplinePoint(curve, 0, c.First);
    ExpectSplinePoint(curve, n - 1, c.Last);
    // The source keeps its points in its own order.
    vtkPolyData *source = scene.SourceData();
    ExpectSplinePoint(source, 0, c.Source.front());
    ExpectSplinePoint(source, source->GetNumberOfPoints() - 1, c.Source.back());
  }

  // Axis 4 is outside the accepted values, so the call is logged and the axis is set to 0.
  SplineScene scene({ { 0, 0, 0 } });
  qorLogCapture log;
  scene.Spline->SetAxisReorder(4);
  EXPECT_EQ(scene.Spline->GetAxisReorder(), 0);
  EXPECT_NE(log.Text().find("Ignored the spline's axis 4"), std::string::npos);
}

TEST(qorVMEPolylineSpline, SinglePointsAndMissingSources)
{
  SplineScene scene({ { 1, 2, 3 } });
  // Before a source is linked, the curve is either null or has no points.
  vtkPolyData *empty = scene.Curve();
  EXPECT_TRUE(!empty || empty->GetNumberOfPoints() == 0);
  scene.Spline->SetPolylineSource(scene.Source);
  // One source point gives degree samples, all on that point: degree 1 gives one point and no
  // lines, and degree 3 gives three points and two lines.
  for (int degree : { 1, 3 })
  {
    scene.Spline->SetDegree(degree);
    vtkPolyData *curve = scene.Curve();
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetNumberOfPoints(), degree);
    EXPECT_EQ(curve->GetNumberOfLines(), degree - 1);
    ExpectSplinePoint(curve, degree - 1, { 1, 2, 3 });
  }
  // Another kind of node is no source.
  qorVMEGeneric *generic = qorVMEGeneric::New();
  ASSERT_EQ(scene.Root->AddChild(generic), QOR_OK);
  // PolylineAccept is the filter handed to the chooser; a generic node and null are both refused.
  EXPECT_FALSE(qorVMEPolylineSpline::PolylineAccept(generic));
  EXPECT_TRUE(qorVMEPolylineSpline::PolylineAccept(scene.Source));
  EXPECT_FALSE(qorVMEPolylineSpline::PolylineAccept(nullptr));
}

TEST(qorVMEPolylineSpline, ChoosesItsSourceAndDegreeInThePanel)
{
  qorTestFrame window;
  SplineScene scene({ { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 } });
  qorGUI *gui = scene.Spline->GetGui();
  // The first control with the link id in the spline's panel is used.
  wxButton *button = qorFindControls<wxButton>(gui, qorVMEPolylineSpline::ID_POLYLINE_LINK).at(0);
  EXPECT_EQ(button->GetLabel(), "Polyline");
  // With no Choice set, the chooser returns nothing. Its title and filter are recorded, but the
  // source stays null.
  qorSendCommand(button, wxEVT_BUTTON);
  EXPECT_EQ(scene.Root->LastTitle(), "Choose vme");
  EXPECT_EQ(scene.Root->Accept, &qorVMEPolylineSpline::PolylineAccept);
  EXPECT_EQ(scene.Spline->GetPolylineSource(), nullptr);

  // Choosing the source links it, and the default degree then gives 300 points.
  scene.Root->Choice = scene.Source;
  qorSendCommand(button, wxEVT_BUTTON);
  EXPECT_EQ(scene.Spline->GetPolylineSource(), scene.Source);
  EXPECT_EQ(scene.Curve()->GetNumberOfPoints(), 300);

  wxTextCtrl *degree = qorFindControls<wxTextCtrl>(gui, qorVMEPolylineSpline::ID_DEGREE).at(0);
  // The degree takes effect on Enter: 4 samples per point times 3 points gives 12.
  degree->SetValue("4");
  qorSendCommand(degree, wxEVT_TEXT_ENTER);
  EXPECT_EQ(scene.Spline->GetDegree(), 4);
  EXPECT_EQ(scene.Curve()->GetNumberOfPoints(), 12);
}

TEST_F(qorVMEProjectTest, SplinesKeepSourcePoseAxisAndDegree)
{
  // A project is stored with a source and a spline set to x reordering, degree 7 and a pose, and
  // edited copies of the saved text are then reopened.
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEPolyline *source = qorVMEPolyline::New();
  source->SetName("source");
  ASSERT_EQ(source->SetData(SplineSourceData({ { 4, 0, 0 }, { 2, 1, 0 }, { 0, 0, 0 } }).Get(), 0),
            QOR_OK);
  ASSERT_EQ(storage->GetRoot()->AddChild(source), QOR_OK);
  qorVMEPolylineSpline *spline = qorVMEPolylineSpline::New();
  spline->SetName("spline");
  ASSERT_EQ(storage->GetRoot()->AddChild(spline), QOR_OK);
  spline->SetPolylineSource(source);
  spline->SetAxisReorder(qorVMEPolylineSpline::REORDER_X);
  spline->SetDegree(7);
  spline->SetPose(1, 2, 3, 0, 0, 90, 0);
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  const std::string document = qorReadFile(m_URL);
  // Each pair gives the replacement for the saved degree element and the degree expected after
  // restoring: unchanged gives 7, removing the element gives the default 100, and -5 is raised to
  // 1.
  const std::string cases[][2] = {
    { "<Degree>7</Degree>", "7" },
    { "", "100" },
    { "<Degree>-5</Degree>", "1" },
  };
  for (const auto &c : cases)
  {
    std::string edited = document;
    const size_t at = edited.find("<Degree>7</Degree>");
    ASSERT_NE(at, std::string::npos);
    // Each pass edits a fresh copy of the saved text, so the cases do not affect one another.
    edited.replace(at, std::string("<Degree>7</Degree>").size(), c[0]);
    qorWriteFile(m_URL, edited);
    qorVMEStorage *reopened = NewStorage(m_URL);
    ASSERT_EQ(reopened->Restore(), 0) << c[0];
    qorVMEPolylineSpline *restored =
      qorVMEPolylineSpline::SafeDownCast(reopened->GetRoot()->GetChild(1));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetPolylineSource(), reopened->GetRoot()->GetChild(0));
    EXPECT_EQ(restored->GetAxisReorder(), qorVMEPolylineSpline::REORDER_X);
    EXPECT_EQ(restored->GetDegree(), std::stoi(c[1])) << c[0];
    double position[3];
    restored->GetOutput()->GetAbsPose(position, nullptr);
    EXPECT_DOUBLE_EQ(position[1], 2);
    restored->GetOutput()->Update();
    vtkPolyData *curve = vtkPolyData::SafeDownCast(restored->GetOutput()->GetVTKData());
    ASSERT_NE(curve, nullptr);
    // The point count is 3 source points times the degree. Reordering by x puts the source's last
    // point, x = 0, first.
    EXPECT_EQ(curve->GetNumberOfPoints(), 3 * restored->GetDegree());
    EXPECT_DOUBLE_EQ(curve->GetPoint(0)[0], 0);
    reopened->Delete();
  }
}
