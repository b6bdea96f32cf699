/*
 * Tests the parametric surface node. A probe subclass lifts the node's protected parameters into
 * public view so that each test can set them directly. A scene pairs that probe with a root that
 * counts redraw requests. The tests check that each geometry kind and orientation matches a VTK
 * source built by hand, in point count, polygon count and bounds. They also cover pose and type
 * facts, the refusal of non-positive ellipsoid lengths, the panel that enables one kind at a time,
 * DeepCopy and Equals across every parameter, and a stored round trip. That round trip keeps the
 * older key names and fails when the pose is missing.
 */
#include "qorVMESurfaceParametric.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorPictureFactory.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutputSurface.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkConeSource.h>
#include <vtkCubeSource.h>
#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** Opens the parameters to the tests; stored and made as the node itself. */
class qorParametricSurfaceProbe : public qorVMESurfaceParametric
{
public:
  // Allocates with new and marks the object as heap-allocated, matching the factory pattern. The
  // protected constructor leaves New as the only way to build one.
  static qorParametricSurfaceProbe *New()
  {
    qorParametricSurfaceProbe *probe = new qorParametricSurfaceProbe;
    probe->SetHeapFlag(true);
    return probe;
  }
  using qorVMESurfaceParametric::InternalUpdate;
  using qorVMESurfaceParametric::m_ConeCapping;
  using qorVMESurfaceParametric::m_ConeHeight;
  using qorVMESurfaceParametric::m_ConeOrientationAxis;
  using qorVMESurfaceParametric::m_ConeRes;
  using qorVMESurfaceParametric::m_CubeXLength;
  using qorVMESurfaceParametric::m_CubeYLength;
  using qorVMESurfaceParametric::m_CubeZLength;
  using qorVMESurfaceParametric::m_CylinderOrientationAxis;
  using qorVMESurfaceParametric::m_EllipsoidOrientationAxis;
  using qorVMESurfaceParametric::m_EllipsoidXLength;
  using qorVMESurfaceParametric::m_EllipsoidYLength;
  using qorVMESurfaceParametric::m_GeometryType;
  using qorVMESurfaceParametric::m_KindGuis;
  using qorVMESurfaceParametric::m_PlanePoint2;
  using qorVMESurfaceParametric::m_PlaneXRes;
  using qorVMESurfaceParametric::m_SpherePhiRes;
  using qorVMESurfaceParametric::m_SphereTheRes;

protected:
  qorParametricSurfaceProbe() = default;
};

/** A root that records the redraw requests climbing the tree. */
class qorParametricRoot : public qorVMERoot
{
  qorTypeMacro(qorParametricRoot, qorVMERoot);

public:
  // CAMERA_UPDATE events are counted and consumed here instead of going to the base root. Every
  // other event goes on to qorVMERoot as usual.
  void OnEvent(qorEventBase *event) override
  {
    if (qorEvent::SafeDownCast(event) && event->GetId() == CAMERA_UPDATE)
    {
      ++CameraUpdates;
      return;
    }
    qorVMERoot::OnEvent(event);
  }
  int CameraUpdates = 0;

protected:
  qorParametricRoot() = default;
};

/** A root holding one probe. */
struct qorParametricScene
{
  // Register gives the scene its own reference to the root, which the destructor drops after
  // CleanTree has emptied the tree. The test expects adding the probe to succeed.
  qorParametricScene()
  {
    Root = qorParametricRoot::New();
    Root->Register(nullptr);
    Node = qorParametricSurfaceProbe::New();
    EXPECT_EQ(Root->AddChild(Node), QOR_OK);
  }
  ~qorParametricScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }
  /** The surface the output shows after an update. */
  vtkPolyData *Surface()
  {
    // Updating first makes the returned surface reflect any parameters changed since the last
    // build.
    Node->GetOutput()->Update();
    return qorVMEOutputSurface::SafeDownCast(Node->GetOutput())->GetSurfaceData();
  }

  qorParametricRoot *Root;
  qorParametricSurfaceProbe *Node;
};

// The deep copy keeps the result alive after the caller's vtkNew source is destroyed on return.
vtkSmartPointer<vtkPolyData> qorParametricOutputOf(vtkAlgorithm *source)
{
  source->Update();
  vtkSmartPointer<vtkPolyData> data = vtkSmartPointer<vtkPolyData>::New();
  data->DeepCopy(source->GetOutputDataObject(0));
  return data;
}

vtkSmartPointer<vtkPolyData> qorParametricSphere(double radius, int phi, int theta)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->SetPhiResolution(phi);
  sphere->SetThetaResolution(theta);
  return qorParametricOutputOf(sphere);
}

vtkSmartPointer<vtkPolyData> qorParametricCone(int capping)
{
  vtkNew<vtkConeSource> cone;
  cone->SetHeight(5);
  cone->SetRadius(2);
  cone->SetResolution(20);
  cone->SetCapping(capping);
  return qorParametricOutputOf(cone);
}

vtkSmartPointer<vtkPolyData> qorParametricCylinder()
{
  vtkNew<vtkCylinderSource> cylinder;
  cylinder->SetHeight(5);
  cylinder->SetRadius(2);
  cylinder->SetResolution(20);
  return qorParametricOutputOf(cylinder);
}

/** Bounds of the reference scaled per axis, then turned: axis i of the result is `sign` times
 * axis `from` of the reference. */
std::array<double, 6> qorParametricExpectedBounds(vtkPolyData *reference,
                                                  const std::array<double, 3> &scale,
                                                  const std::array<int, 3> &from,
                                                  const std::array<int, 3> &sign)
{
  // Example: with from[0] = 1 and sign[0] = -1, a reference Y range of [-1, 3] becomes an X range
  // of [-3, 1]. Negating swaps high and low, so each pair stays ordered minimum then maximum.
  double b[6];
  reference->GetBounds(b);
  std::array<double, 6> out;
  for (int i = 0; i < 3; ++i)
  {
    const double low = b[2 * from[i]] * scale[from[i]];
    const double high = b[2 * from[i] + 1] * scale[from[i]];
    out[2 * i] = sign[i] > 0 ? low : -high;
    out[2 * i + 1] = sign[i] > 0 ? high : -low;
  }
  return out;
}
} // namespace

TEST(qorVMESurfaceParametric, EachKindAndAxisBuildsItsSource)
{
  const std::array<double, 3> same = { 1, 1, 1 };
  const std::array<int, 3> identity = { 0, 1, 2 };
  const std::array<int, 3> forward = { 1, 1, 1 };
  // A quarter turn about Z: x' = -y, y' = x. About Y backwards: x' = -z, z' = x. About X
  // backwards: y' = z, z' = -y.
  const std::array<int, 3> aboutZ = { 1, 0, 2 };
  const std::array<int, 3> aboutZSign = { -1, 1, 1 };
  const std::array<int, 3> aboutY = { 2, 1, 0 };
  const std::array<int, 3> aboutYSign = { -1, 1, 1 };
  const std::array<int, 3> aboutX = { 0, 2, 1 };
  const std::array<int, 3> aboutXSign = { 1, 1, -1 };
  struct Case
  {
    const char *Name;
    std::function<void(qorParametricSurfaceProbe *)> Set;
    std::function<vtkSmartPointer<vtkPolyData>()> Reference;
    std::array<double, 3> Scale;
    std::array<int, 3> From;
    std::array<int, 3> Sign;
  };
  // For each case, Set changes the fresh probe, and Reference builds the VTK output expected
  // before any turn. Scale, From and Sign then map the reference bounds onto the expected bounds
  // of the node's surface.
  const Case cases[] = {
    { "new node: sphere of radius 2",
      [](qorParametricSurfaceProbe *) {},
      [] { return qorParametricSphere(2, 10, 10); },
      same,
      identity,
      forward },
    { "resolutions cut toward zero",
      [](qorParametricSurfaceProbe *n)
      {
        // Fractional resolutions are truncated, so 7.9 must give the same sphere as 7.
        n->m_SpherePhiRes = 7.9;
        n->m_SphereTheRes = 7.9;
      },
      [] { return qorParametricSphere(2, 7, 7); },
      same,
      identity,
      forward },
    { "cone along X",
      [](qorParametricSurfaceProbe *n) { n->m_GeometryType = 1; },
      [] { return qorParametricCone(0); },
      same,
      identity,
      forward },
    { "capped cone",
      [](qorParametricSurfaceProbe *n)
      {
        n->m_GeometryType = 1;
        n->m_ConeCapping = 1;
      },
      [] { return qorParametricCone(1); },
      same,
      identity,
      forward },
    { "cone along Y",
      [](qorParametricSurfaceProbe *n)
      {
        n->m_GeometryType = 1;
        n->m_ConeOrientationAxis = 1;
      },
      [] { return qorParametricCone(0); },
      same,
      aboutZ,
      aboutZSign },
    { "cone along Z",
      [](qorParametricSurfaceProbe *n)
      {
        n->m_GeometryType = 1;
        n->m_ConeOrientationAxis = 2;
      },
      [] { return qorParametricCone(0); },
      same,
      aboutY,
      aboutYSign },
    { "cylinder along Y, as the source stands",
      [](qorParametricSurfaceProbe *n) { n->m_GeometryType = 2; },
      [] { return qorParametricCylinder(); },
      same,
      identity,
      forward },
    { "cylinder along X",
      [](qorParametricSurfaceProbe *n)
      {
        // vtkCylinderSource stands along Y, so axis 0 is expected as that cylinder after a quarter
        // turn about Z.
        n->m_GeometryType = 2;
        n->m_CylinderOrientationAxis = 0;
      },
      [] { return qorParametricCylinder(); },
      same,
      aboutZ,
      aboutZSign },
    { "cylinder along Z",
      [](qorParametricSurfaceProbe *n)
      {
        n->m_GeometryType = 2;
        n->m_CylinderOrientationAxis = 2;
      },
      [] { return qorParametricCylinder(); },
      same,
      aboutX,
      aboutXSign },
    { "cube of full edge lengths",
      [](qorParametricSurfaceProbe *n)
      {
        // The three lengths are full edge lengths, passed unchanged to vtkCubeSource.
        n->m_GeometryType = 3;
        n->m_CubeXLength = 1;
        n->m_CubeYLength = 4;
        n->m_CubeZLength = 6;
      },
      []
      {
        vtkNew<vtkCubeSource> cube;
        cube->SetXLength(1);
        cube->SetYLength(4);
        cube->SetZLength(6);
        return qorParametricOutputOf(cube);
      },
      same,
      identity,
      forward },
    { "plane in triangles",
      [](qorParametricSurfaceProbe *n)
      {
        // A plane X resolution of 3.5 is truncated to 3. The reference encodes what a new node
        // must already hold for the other plane members: Y resolution 2, origin at zero, Point1 at
        // (2, 0, 0), and Point2 at (0, 3, z) before z is set to 1. The node's output is compared
        // after triangulation.
        n->m_GeometryType = 4;
        n->m_PlaneXRes = 3.5;
        n->m_PlanePoint2[2] = 1;
      },
      []
      {
        vtkNew<vtkPlaneSource> plane;
        plane->SetResolution(3, 2);
        plane->SetOrigin(0, 0, 0);
        plane->SetPoint1(2, 0, 0);
        plane->SetPoint2(0, 3, 1);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(plane->GetOutputPort());
        return qorParametricOutputOf(triangles);
      },
      same,
      identity,
      forward },
    // The lengths 1, 2, 3 are the semi-axes before the turn.
    { "ellipsoid along X",
      [](qorParametricSurfaceProbe *n) { n->m_GeometryType = 5; },
      [] { return qorParametricSphere(2, 10, 10); },
      { 0.5, 1, 1.5 },
      identity,
      forward },
    { "ellipsoid along Y",
      [](qorParametricSurfaceProbe *n)
      {
        // Under the quarter turn about Z, the semi-axis 2 comes to lie along X and the semi-axis 1
        // along Y, while Z keeps 3.
        n->m_GeometryType = 5;
        n->m_EllipsoidOrientationAxis = 1;
      },
      [] { return qorParametricSphere(2, 10, 10); },
      { 0.5, 1, 1.5 },
      aboutZ,
      aboutZSign },
    { "ellipsoid along Z",
      [](qorParametricSurfaceProbe *n)
      {
        n->m_GeometryType = 5;
        n->m_EllipsoidOrientationAxis = 2;
      },
      [] { return qorParametricSphere(2, 10, 10); },
      { 0.5, 1, 1.5 },
      aboutY,
      aboutYSign },
  };
  // Each case builds its own scene, so parameters set by one case never reach the next.
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorParametricScene scene;
    c.Set(scene.Node);
    vtkPolyData *surface = scene.Surface();
    ASSERT_NE(surface, nullptr);
    vtkSmartPointer<vtkPolyData> reference = c.Reference();
    // The point and polygon counts pin down the kind and its resolutions. The bounds then check
    // size and orientation.
    EXPECT_EQ(surface->GetNumberOfPoints(), reference->GetNumberOfPoints());
    EXPECT_EQ(surface->GetNumberOfPolys(), reference->GetNumberOfPolys());
    const std::array<double, 6> expected =
      qorParametricExpectedBounds(reference, c.Scale, c.From, c.Sign);
    double bounds[6];
    surface->GetBounds(bounds);
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_NEAR(bounds[i], expected[i], 1e-6) << i;
    }
  }
}

TEST(qorVMESurfaceParametric, IsASurfaceWithOnePose)
{
  qorParametricScene scene;
  EXPECT_EQ(scene.Node->GetTypeDescription(), qorString("Parametric Surface"));
  EXPECT_EQ(scene.Node->GetVisualPipe(), qorString("qorPipeSurface"));
  EXPECT_NE(jyaMaterial::SafeDownCast(scene.Node->GetAttribute("MaterialAttributes")), nullptr);
  EXPECT_TRUE(scene.Node->GetOutput()->IsATypeName("qorVMEOutputSurface"));
  EXPECT_FALSE(scene.Node->IsAnimated());
  std::vector<std::string> pictures;
  qorPictureFactory::GetPictureFactory()->GetVmeNames(pictures);
  EXPECT_NE(std::find(pictures.begin(), pictures.end(), "qorVMESurfaceParametric"), pictures.end());

  // Each pose replaces the last one: one stamp, that of the pose.
  for (double t : { 3.0, 7.0 })
  {
    qorMatrix pose;
    pose.SetTimeStamp(t);
    // The test relies on element 3 being the X translation, which the final GetAbsPose check
    // confirms by reading X as 7.
    pose.GetElements()[3] = t;
    pose.Modified();
    scene.Node->SetMatrix(pose);
    // The vector starts out non-empty to show that GetLocalTimeStamps replaces its contents rather
    // than appending.
    std::vector<double> stamps = { 1, 2 };
    scene.Node->GetLocalTimeStamps(stamps);
    EXPECT_EQ(stamps, std::vector<double>{ t });
  }
  double position[3];
  scene.Node->GetOutput()->GetAbsPose(position, nullptr);
  EXPECT_EQ(position[0], 7);
}

TEST(qorVMESurfaceParametric, KeepsTheSurfaceForAnUnknownKindOrAFlatEllipsoid)
{
  qorParametricScene scene;
  const vtkIdType spherePoints = scene.Surface()->GetNumberOfPoints();
  // Kind 6 has no builder, so after Modified the update must leave the earlier sphere in place.
  scene.Node->m_GeometryType = 6;
  scene.Node->Modified();
  EXPECT_EQ(scene.Surface()->GetNumberOfPoints(), spherePoints);

  // Lengths divide one another: a length of zero or less is refused, and said once.
  scene.Node->m_GeometryType = 5;
  // Marks the node modified and then returns the surface's maximum X, which is the quantity used
  // to tell whether a rebuild took place.
  const auto xBound = [&scene]
  {
    // Who sets the parameters tells the node, as its panel does by building at once.
    scene.Node->Modified();
    double bounds[6];
    scene.Surface()->GetBounds(bounds);
    return bounds[1];
  };
  const double built = xBound();
  struct Case
  {
    double X, Y;
  };
  // The four cases make each of X and Y zero or negative in turn.
  for (const Case &c : { Case{ 1, 0 }, Case{ 1, -2 }, Case{ 0, 2 }, Case{ -1, 2 } })
  {
    SCOPED_TRACE(testing::Message() << c.X << " " << c.Y);
    qorLogCapture log;
    scene.Node->m_EllipsoidXLength = c.X;
    scene.Node->m_EllipsoidYLength = c.Y;
    // Both paths are checked, the update through the output and a direct InternalUpdate, and each
    // must keep the surface built before.
    EXPECT_EQ(xBound(), built);
    scene.Node->InternalUpdate();
    EXPECT_EQ(xBound(), built);
    const std::string text = log.Text();
    const size_t first = text.find("The ellipsoid's lengths must be above 0");
    EXPECT_NE(first, std::string::npos);
    // Across both build attempts the warning must appear exactly once.
    EXPECT_EQ(text.find("The ellipsoid's lengths must be above 0", first + 1), std::string::npos);
    scene.Node->m_EllipsoidXLength = 1;
    scene.Node->m_EllipsoidYLength = 2;
    // Setting the lengths back to 1 and 2 rebuilds the same ellipsoid as the first build, so the
    // refusal left no lasting state behind.
    EXPECT_EQ(xBound(), built);
  }
  scene.Node->m_EllipsoidYLength = 4;
  scene.Node->Modified();
  double bounds[6];
  scene.Surface()->GetBounds(bounds);
  // Changing only the Y length leaves the Z extent at the default semi-axis of 3.
  EXPECT_NEAR(bounds[5], 3, 1e-12);
}

TEST(qorVMESurfaceParametric, PanelEnablesTheChosenKindAndRedraws)
{
  // The frame serves as a parent window for the panel's controls.
  qorTestFrame window;
  qorParametricScene scene;
  qorGUI *gui = nullptr;
  {
    qorLogCapture log;
    gui = scene.Node->GetGui();
    EXPECT_NE(log.Text().find("enabling Sphere gui"), std::string::npos);
  }
  const auto enabledKinds = [&scene]
  {
    std::vector<int> enabled;
    // Each of the six kinds has its own sub-panel, and its entries use ID_SPHERE_PARAMETERS plus
    // the kind's index. This assumes those IDs are consecutive. A kind counts as enabled when its
    // first entry is enabled.
    for (int kind = 0; kind < 6; ++kind)
    {
      qorGUI *part = scene.Node->m_KindGuis[kind];
      std::vector<wxTextCtrl *> entries =
        qorFindControls<wxTextCtrl>(part, qorVMESurfaceParametric::ID_SPHERE_PARAMETERS + kind);
      EXPECT_FALSE(entries.empty()) << kind;
      if (!entries.empty() && entries[0]->IsEnabled())
      {
        enabled.push_back(kind);
      }
    }
    return enabled;
  };
  EXPECT_EQ(enabledKinds(), std::vector<int>{ 0 });

  wxComboBox *kinds =
    qorFindControls<wxComboBox>(gui, qorVMESurfaceParametric::ID_GEOMETRY_TYPE).at(0);
  EXPECT_EQ(kinds->GetCount(), 6u);
  EXPECT_EQ(kinds->GetString(5), "Ellipsoid");
  {
    qorLogCapture log;
    // SetSelection sends no event, so the command is sent by hand, as a user's choice would send
    // it.
    kinds->SetSelection(1);
    qorSendCommand(kinds, wxEVT_COMBOBOX, 1);
    EXPECT_NE(log.Text().find("enabling Cone gui"), std::string::npos);
  }
  EXPECT_EQ(scene.Node->GetGeometryType(), 1);
  EXPECT_EQ(enabledKinds(), std::vector<int>{ 1 });
  // Changing the kind asks for exactly one redraw. The cone then lies along X with its default
  // height of 5 as the X extent.
  EXPECT_EQ(scene.Root->CameraUpdates, 1);
  double bounds[6];
  scene.Node->GetSurfaceData()->GetBounds(bounds);
  EXPECT_NEAR(bounds[1] - bounds[0], 5, 1e-12);

  // A parameter row rebuilds at once and asks for a redraw.
  wxTextCtrl *height = qorFindControls<wxTextCtrl>(scene.Node->m_KindGuis[1],
                                                   qorVMESurfaceParametric::ID_CONE_PARAMETERS)
                         .at(0);
  // ChangeValue sends no text event. Losing focus is what commits the value, rebuilds the cone and
  // requests a second redraw.
  height->ChangeValue("8");
  qorSendKillFocus(height);
  EXPECT_EQ(scene.Node->m_ConeHeight, 8);
  EXPECT_EQ(scene.Root->CameraUpdates, 2);
  scene.Node->GetSurfaceData()->GetBounds(bounds);
  EXPECT_NEAR(bounds[1] - bounds[0], 8, 1e-12);

  // An unknown kind enables nothing anew.
  scene.Node->m_GeometryType = 6;
  qorLogCapture log;
  scene.Node->CreateGui();
  EXPECT_EQ(log.Text().find("enabling"), std::string::npos);
}

TEST(qorVMESurfaceParametric, CopiesCompareEveryParameter)
{
  qorParametricScene scene;
  scene.Node->m_GeometryType = 2;
  scene.Node->m_CylinderOrientationAxis = 0;
  scene.Node->SetPose(1, 2, 3, 0, 0, 30, 0);
  qorParametricSurfaceProbe *copy = qorParametricSurfaceProbe::New();
  ASSERT_EQ(scene.Root->AddChild(copy), QOR_OK);
  // The copy is added under the root before DeepCopy, and the copy must then compare equal to the
  // original.
  ASSERT_EQ(copy->DeepCopy(scene.Node), QOR_OK);
  EXPECT_TRUE(copy->Equals(scene.Node));
  // The copy built its cylinder at once.
  double mine[6];
  double theirs[6];
  // The copy's surface is read without an update, so equal bounds show that DeepCopy itself built
  // the cylinder.
  copy->GetSurfaceData()->GetBounds(mine);
  scene.Surface()->GetBounds(theirs);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(mine[i], theirs[i]) << i;
  }

  // The first two changes touch parameters of kinds other than the cylinder. Equals must still
  // catch them, along with a change of kind and a one-degree change of pose.
  const std::function<void(qorParametricSurfaceProbe *)> changes[] = {
    [](qorParametricSurfaceProbe *n) { n->m_EllipsoidOrientationAxis = 2; },
    [](qorParametricSurfaceProbe *n) { n->m_PlanePoint2[1] = 4; },
    [](qorParametricSurfaceProbe *n) { n->m_GeometryType = 0; },
    [](qorParametricSurfaceProbe *n) { n->SetPose(1, 2, 3, 0, 0, 31, 0); },
  };
  for (const auto &change : changes)
  {
    // Recopying before each change leaves exactly one difference for Equals to detect.
    ASSERT_EQ(copy->DeepCopy(scene.Node), QOR_OK);
    change(copy);
    EXPECT_FALSE(copy->Equals(scene.Node));
  }
  qorVMEGeneric *generic = qorVMEGeneric::New();
  // A generic node is not a parametric surface, so copying from it is refused.
  EXPECT_EQ(copy->DeepCopy(generic), QOR_ERROR);
  generic->Delete();
}

TEST_F(qorVMEProjectTest, ParametricSurfacesKeepTheirKeysAndRefuseAMissingPose)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorParametricSurfaceProbe *node = qorParametricSurfaceProbe::New();
  node->SetName("shape");
  ASSERT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
  // Every value set here differs from a new node's defaults, so the round trip and the Equals
  // check below have something to catch.
  node->m_GeometryType = 1;
  node->m_ConeRes = 33;
  node->m_ConeCapping = 1;
  node->m_CylinderOrientationAxis = 2;
  node->m_EllipsoidOrientationAxis = 1;
  node->m_PlanePoint2[2] = 5;
  node->m_EllipsoidXLength = 1.25;
  node->SetPose(4, 5, 6, 0, 90, 0, 0);
  ASSERT_EQ(storage->Store(), 0);

  // Older documents name the keys so, in this order.
  const std::string text = ReadFileText(m_URL);
  // Each key is searched for from where the previous one was found, so the keys must appear in the
  // listed order.
  size_t at = 0;
  for (const char *key : { "Transform",        "Geometry",
                           "ShereRadius",      "SpherePhiRes",
                           "SphereThetaRes",   "ConeHieght",
                           "ConeRadius",       "ConeCapping",
                           "ConeRes",          "ConeOrientationAxis",
                           "CylinderHeight",   "CylinderRadius",
                           "CylinderRes",      "CylinderOrientationAxis",
                           "CubeXLength",      "CubeYLength",
                           "CubeZLength",      "PlaneXRes",
                           "PlaneYRes",        "PlaneOrigin",
                           "PlanePoint1",      "PlanePoint2",
                           "EllipsoidXLenght", "EllipsoidYLenght",
                           "EllipsoidZLenght", "EllipsoidTheRes",
                           "EllipsoidPhiRes",  "EllipsoidOrientationAxis" })
  {
    // The tag itself, with or without attributes, not a longer one it begins.
    size_t found = text.find("<" + std::string(key), at);
    // A match counts only when the key name is followed by '>' or a space. A tag whose name merely
    // begins with the key is skipped, and the search resumes just after it.
    while (found != std::string::npos && text[found + 1 + std::strlen(key)] != '>' &&
           text[found + 1 + std::strlen(key)] != ' ')
    {
      found = text.find("<" + std::string(key), found + 1);
    }
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
  EXPECT_NE(text.find("<CylinderOrientationAxis>2</CylinderOrientationAxis>"), std::string::npos);
  EXPECT_NE(text.find("<EllipsoidOrientationAxis>1</EllipsoidOrientationAxis>"), std::string::npos);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVME *restored = reopened->GetRoot()->GetFirstChild();
  ASSERT_NE(restored, nullptr);
  EXPECT_STREQ(restored->GetTypeName(), "qorVMESurfaceParametric");
  // The restored node must carry every parameter and the pose set above.
  EXPECT_TRUE(node->Equals(restored));
  reopened->Delete();

  // Removes everything from the first "<key" through the end of its closing tag, which is the
  // key's length plus 3 characters. For "ConeRes" that is the 10 characters of "</ConeRes>". Each
  // call starts from the undamaged text, so the later removal of Transform leaves ConeRes in
  // place.
  const auto writeWithout = [this, &text](const std::string &key)
  {
    std::string damaged = text;
    const size_t begin = damaged.find("<" + key);
    const size_t end = damaged.find("</" + key + ">");
    damaged.erase(begin, end + key.size() + 3 - begin);
    std::ofstream out(m_URL, std::ios::binary | std::ios::trunc);
    out << damaged;
  };
  // Without a resolution the cone keeps that of a new node.
  writeWithout("ConeRes");
  qorVMEStorage *partial = NewStorage(m_URL);
  ASSERT_EQ(partial->Restore(), 0);
  qorVME *cone = partial->GetRoot()->GetFirstChild();
  ASSERT_NE(cone, nullptr);
  EXPECT_FALSE(node->Equals(cone));
  // Without its stored value the cone resolution falls back to 20, a new node's default. With
  // capping on, the restored cone must then match qorParametricCone(1).
  node->m_ConeRes = 20;
  EXPECT_TRUE(node->Equals(cone));
  cone->GetOutput()->Update();
  vtkPolyData *surface = qorVMEOutputSurface::SafeDownCast(cone->GetOutput())->GetSurfaceData();
  EXPECT_EQ(surface->GetNumberOfPoints(), qorParametricCone(1)->GetNumberOfPoints());
  partial->Delete();

  writeWithout("Transform");
  qorVMEStorage *damaged = NewStorage(m_URL);
  // A missing Transform makes Restore fail, unlike the missing resolution, which fell back to its
  // default.
  EXPECT_NE(damaged->Restore(), 0);
  damaged->Delete();
  // The first storage, which holds the original node, is released only after the original node's
  // last use above.
  storage->Delete();
}
