/*
 * Tests the VTK legacy-file importer operation by writing small files into a sandbox directory,
 * pointing the operation at them and running it alone on the fixture's node A. Successful imports
 * are checked for the node type chosen from the dataset kind, and for the node's name, parent,
 * nature tag, progress binding, copy and undo. Failing imports must return cancel, leave A's child
 * count unchanged and show "I/O Error" boxes whose text names the file and a reason. A recording
 * file chooser is installed for every test, so any request for a file name is counted instead of
 * shown.
 */
#include "qorOpImporterVTK.h"

#include "qorOpTestHelpers.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"
#include "qorVMEItemVTK.h"
#include "qorVMELandmarkCloud.h"

#include <vtkDataWriter.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Each text is a complete ASCII legacy file. The three poly-data files share the same three points
// and differ only in their cell section, and that section decides the node type in the first test.
const char *const TRIANGLE = "# vtk DataFile Version 4.2\ntriangle\nASCII\nDATASET POLYDATA\n"
                             "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 2\n";
const char *const POINTS = "# vtk DataFile Version 4.2\npoints\nASCII\nDATASET POLYDATA\n"
                           "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nVERTICES 3 6\n1 0\n1 1\n1 2\n";
const char *const LINE = "# vtk DataFile Version 4.2\nline\nASCII\nDATASET POLYDATA\n"
                         "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nLINES 1 4\n3 0 1 2\n";
// Eight short scalars fill the 2x2x2 grid exactly, so this volume passes the size checks that the
// hostile image case fails.
const char *const VOLUME = "# vtk DataFile Version 4.2\nvolume\nASCII\nDATASET STRUCTURED_POINTS\n"
                           "DIMENSIONS 2 2 2\nSPACING 1 1 1\nORIGIN 0 0 0\nPOINT_DATA 8\n"
                           "SCALARS s short 1\nLOOKUP_TABLE default\n0 1 2 3 4 5 6 7\n";
const char *const GRID = "# vtk DataFile Version 4.2\ngrid\nASCII\nDATASET UNSTRUCTURED_GRID\n"
                         "POINTS 4 float\n0 0 0 1 0 0 0 1 0 0 0 1\nCELLS 1 5\n4 0 1 2 3\n"
                         "CELL_TYPES 1\n10\n";

// Adds a sandbox directory and the recording chooser to the shared operation-manager fixture.
class qorOpImporterVTKTest : public qorOpManagerFixture
{
protected:
  void SetUp() override
  {
    qorOpManagerFixture::SetUp();
    // Installed after the base setup and removed before the base teardown, so the chooser is
    // registered only while this fixture's members exist.
    qorFileChooser::SetChooser(&Chooser);
  }
  void TearDown() override
  {
    qorFileChooser::SetChooser(nullptr);
    qorOpManagerFixture::TearDown();
  }

  // Runs the operation through the fixture's RunAlone with A as its input, and returns the run's
  // result code.
  int Run(qorOpImporterVTK &op) { return RunAlone(op, A); }

  qorTestSandbox Sandbox;
  qorTestFileChooser Chooser;
};
} // namespace

TEST_F(qorOpImporterVTKTest, TheNodeKindFollowsTheData)
{
  struct Case
  {
    const char *File;
    const char *Text;
    const char *Kind;
  };
  const Case cases[] = {
    { "triangle.vtk", TRIANGLE, "qorVMESurface" },
    { "points.vtk", POINTS, "qorVMELandmarkCloud" },
    { "line.vtk", LINE, "qorVMEPolyline" },
    { "volume.vtk", VOLUME, "qorVMEVolumeGray" },
    { "grid.vtk", GRID, "qorVMEMesh" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.File);
    const fs::path path = Sandbox.Root() / c.File;
    qorWriteFile(path, c.Text);
    qorOpImporterVTK op;
    op.SetFileName(path.c_str());
    // Counted before each run, so the check after it holds whatever earlier cases left under A.
    const int children = A->GetNumberOfChildren();
    ASSERT_EQ(Run(op), OP_RUN_OK);
    EXPECT_EQ(Listener.Count(PROGRESSBAR_BIND), 1);
    qorVME *node = op.GetOutput();
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetTypeName(), c.Kind);
    // The node takes the file's stem as its name: "triangle.vtk" gives "triangle".
    EXPECT_STREQ(node->GetName(), fs::path(c.File).stem().c_str());
    EXPECT_EQ(node->GetParent(), A);
    EXPECT_EQ(A->GetNumberOfChildren(), children + 1);
    qorTagItem *nature = node->GetTagArray()->GetTag("VME_NATURE");
    ASSERT_NE(nature, nullptr);
    EXPECT_STREQ(nature->GetValue(), "NATURAL");
    // Only the points file gives a landmark cloud, with one child per point of the file, which is
    // three here.
    if (auto *cloud = qorVMELandmarkCloud::SafeDownCast(node))
    {
      EXPECT_EQ(cloud->GetNumberOfChildren(), 3);
    }
    // The copy carries the file; undo takes the node out.
    EXPECT_STREQ(static_cast<qorOpImporterVTK *>(op.Copy().get())->GetFileName(), path.c_str());
    op.OpUndo();
    EXPECT_EQ(Logic.Removed.back(), node);
  }
  // Every case set its file name before running, so no case may ask the chooser and no message box
  // may appear.
  EXPECT_TRUE(Chooser.Requests.empty());
  EXPECT_TRUE(Boxes().Boxes.empty());
}

TEST_F(qorOpImporterVTKTest, UnreadableFilesAndACancelledChooserCancel)
{
  const fs::path garbage = Sandbox.Root() / "garbage.vtk";
  qorWriteFile(garbage, "not a VTK file at all\n");
  const fs::path empty = Sandbox.Root() / "empty.vtk";
  // The header is well formed but declares zero points. This case shows two boxes: the "holds no
  // points" reason first, then the plain format message.
  qorWriteFile(empty, "# vtk DataFile Version 4.2\nnothing\nASCII\nDATASET POLYDATA\nPOINTS 0 float\n");
  struct Case
  {
    std::string File;
    std::vector<std::string> Messages;
  };
  // Each refusal names the file and the reason after the message.
  const std::vector<Case> cases = {
    { garbage.string(),
      { "Unsupported file format\n" + garbage.string() + ": it is no VTK data file." } },
    { (Sandbox.Root() / "missing.vtk").string(),
      { "Unsupported file format\n" + (Sandbox.Root() / "missing.vtk").string() +
        ": it cannot be read." } },
    { Sandbox.Root().string(),
      { "Unsupported file format\n" + Sandbox.Root().string() + ": it cannot be read." } },
    { empty.string(),
      { "Error reading VTK file.\n" + empty.string() + ": it holds no points.",
        "Unsupported file format" } },
  };
  const int children = A->GetNumberOfChildren();
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.File);
    // Cleared for each case, so the size check counts only this file's boxes.
    Boxes().Boxes.clear();
    qorOpImporterVTK op;
    op.SetFileName(c.File.c_str());
    EXPECT_EQ(Run(op), OP_RUN_CANCEL);
    ASSERT_EQ(Boxes().Boxes.size(), c.Messages.size());
    for (size_t i = 0; i < c.Messages.size(); ++i)
    {
      EXPECT_EQ(Boxes().Boxes[i].Message, c.Messages[i]);
      EXPECT_EQ(Boxes().Boxes[i].Caption, "I/O Error");
    }
  }
  Boxes().Boxes.clear();
  // An operation with no file name asks the chooser once. The test chooser cancels, so the run
  // ends without a box and without a new child.
  qorOpImporterVTK op;
  EXPECT_EQ(Run(op), OP_RUN_CANCEL);
  EXPECT_EQ(Chooser.Requests.size(), 1u);
  EXPECT_TRUE(Boxes().Boxes.empty());
  EXPECT_EQ(A->GetNumberOfChildren(), children);
}

TEST_F(qorOpImporterVTKTest, HostileFilesAreRefusedBeforeTheyAreReadOrDrawn)
{
  // Shared header. Each case appends the dataset kind and a body whose sizes or values do not hold
  // up.
  const std::string head = "# vtk DataFile Version 4.2\nhostile\nASCII\nDATASET ";
  // A point and a coordinate that are no numbers, written as VTK writes them.
  vtkNew<vtkPolyData> notANumber;
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  // The middle point's x is NaN, so one corner of the triangle is not finite.
  points->InsertNextPoint(std::nan(""), 0, 0);
  points->InsertNextPoint(0, 1, 0);
  notANumber->SetPoints(points);
  const vtkIdType triangle[3] = { 0, 1, 2 };
  notANumber->AllocateEstimate(1, 3);
  notANumber->InsertNextCell(VTK_TRIANGLE, 3, triangle);
  // Two x coordinates, the second infinite, on a 2x1x1 grid. One y value and one z value are
  // enough.
  vtkNew<vtkRectilinearGrid> infinite;
  infinite->SetDimensions(2, 1, 1);
  vtkNew<vtkDoubleArray> x, y, z;
  x->InsertNextValue(0);
  x->InsertNextValue(HUGE_VAL);
  y->InsertNextValue(0);
  z->InsertNextValue(0);
  infinite->SetXCoordinates(x);
  infinite->SetYCoordinates(y);
  infinite->SetZCoordinates(z);
  // Writes a dataset with the project's legacy writer into a string instead of a file, so the
  // non-finite values reach the importer in the writer's own encoding. The case loop then stores
  // that text in the sandbox.
  const auto binary = [](vtkDataSet *data)
  {
    vtkSmartPointer<vtkDataWriter> writer = qorVMEItemVTK::NewLegacyWriter(data);
    writer->WriteToOutputStringOn();
    writer->Write();
    return writer->GetOutputStdString();
  };
  struct Case
  {
    const char *File;
    std::string Text;
    const char *Reason;
  };
  // Sizes in the reasons are counted in values, not items. For example, 300000000 float points are
  // 900000000 values at three coordinates each, and a polygon list of 4000000000 entries declares
  // that many ints.
  const Case cases[] = {
    // 300 million points declared in a few bytes: refused before the reader allocates them.
    { "points.vtk", head + "POLYDATA\nPOINTS 300000000 float\n0 0 0 1 0 0 0 1 0\n",
      "it declares 900000000 values of type float but ends before" },
    { "polygons.vtk",
      head + "POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1000000000 4000000000\n"
             "3 0 1 2\n",
      "it declares 4000000000 values of type int but ends before" },
    // Point ids outside the points, which the first render followed.
    { "ids.vtk",
      head + "POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 2147483647 -5\n",
      "a cell list that does not add up" },
    { "image.vtk",
      head + "STRUCTURED_POINTS\nDIMENSIONS 100000 100000 1\nSPACING 1 1 1\nORIGIN 0 0 0\n"
             "POINT_DATA 1\nSCALARS s short 1\nLOOKUP_TABLE default\n0\n",
      "point data that does not fill its dimensions" },
    { "grid.vtk", head + "STRUCTURED_GRID\nDIMENSIONS 3 3 3\nPOINTS 1 float\n0 0 0\n",
      "points that do not fill its dimensions" },
    { "hexahedron.vtk",
      head + "UNSTRUCTURED_GRID\nPOINTS 1 float\n0 0 0\nCELLS 1 2\n1 0\nCELL_TYPES 1\n12\n",
      "a cell whose type does not fit its points" },
    { "type.vtk",
      head + "UNSTRUCTURED_GRID\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nCELLS 1 4\n3 0 1 2\n"
             "CELL_TYPES 1\n255\n",
      "a cell whose type does not fit its points" },
    { "nan.vtk", binary(notANumber), "points that are no finite numbers" },
    { "infinite.vtk", binary(infinite), "coordinates that are no finite numbers" },
    // The newer file form, which the project's data files never take either.
    { "newer.vtk",
      "# vtk DataFile Version 5.1\nnewer\nASCII\nDATASET POLYDATA\nPOINTS 1 float\n0 0 0\n",
      "it is written in the newer VTK file format 5.1" },
  };
  // Every refusal must leave A's child count as it was before the first case.
  const int children = A->GetNumberOfChildren();
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.File);
    const fs::path path = Sandbox.Root() / c.File;
    qorWriteFile(path, c.Text);
    Boxes().Boxes.clear();
    qorOpImporterVTK op;
    op.SetFileName(path.c_str());
    EXPECT_EQ(Run(op), OP_RUN_CANCEL);
    EXPECT_EQ(A->GetNumberOfChildren(), children);
    ASSERT_FALSE(Boxes().Boxes.empty());
    // Only the first box is checked, and only for containing "<path>: <reason>", so the wording
    // around that part can vary.
    const std::string &message = Boxes().Boxes[0].Message;
    EXPECT_NE(message.find(path.string() + ": " + c.Reason), std::string::npos) << message;
  }
}
