#include "qorOpImporterVTK.h"

#include "qorOpTestHelpers.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"
#include "qorVMELandmarkCloud.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char *const TRIANGLE = "# vtk DataFile Version 4.2\ntriangle\nASCII\nDATASET POLYDATA\n"
                             "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 2\n";
const char *const POINTS = "# vtk DataFile Version 4.2\npoints\nASCII\nDATASET POLYDATA\n"
                           "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nVERTICES 3 6\n1 0\n1 1\n1 2\n";
const char *const LINE = "# vtk DataFile Version 4.2\nline\nASCII\nDATASET POLYDATA\n"
                         "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nLINES 1 4\n3 0 1 2\n";
const char *const VOLUME = "# vtk DataFile Version 4.2\nvolume\nASCII\nDATASET STRUCTURED_POINTS\n"
                           "DIMENSIONS 2 2 2\nSPACING 1 1 1\nORIGIN 0 0 0\nPOINT_DATA 8\n"
                           "SCALARS s short 1\nLOOKUP_TABLE default\n0 1 2 3 4 5 6 7\n";
const char *const GRID = "# vtk DataFile Version 4.2\ngrid\nASCII\nDATASET UNSTRUCTURED_GRID\n"
                         "POINTS 4 float\n0 0 0 1 0 0 0 1 0 0 0 1\nCELLS 1 5\n4 0 1 2 3\n"
                         "CELL_TYPES 1\n10\n";

class qorOpImporterVTKTest : public qorOpManagerFixture
{
protected:
  void SetUp() override
  {
    qorOpManagerFixture::SetUp();
    qorFileChooser::SetChooser(&Chooser);
  }
  void TearDown() override
  {
    qorFileChooser::SetChooser(nullptr);
    qorOpManagerFixture::TearDown();
  }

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
    const int children = A->GetNumberOfChildren();
    ASSERT_EQ(Run(op), OP_RUN_OK);
    EXPECT_EQ(Listener.Count(PROGRESSBAR_BIND), 1);
    qorVME *node = op.GetOutput();
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetTypeName(), c.Kind);
    EXPECT_STREQ(node->GetName(), fs::path(c.File).stem().c_str());
    EXPECT_EQ(node->GetParent(), A);
    EXPECT_EQ(A->GetNumberOfChildren(), children + 1);
    qorTagItem *nature = node->GetTagArray()->GetTag("VME_NATURE");
    ASSERT_NE(nature, nullptr);
    EXPECT_STREQ(nature->GetValue(), "NATURAL");
    if (auto *cloud = qorVMELandmarkCloud::SafeDownCast(node))
    {
      EXPECT_EQ(cloud->GetNumberOfChildren(), 3);
    }
    // The copy carries the file; undo takes the node out.
    EXPECT_STREQ(static_cast<qorOpImporterVTK *>(op.Copy().get())->GetFileName(), path.c_str());
    op.OpUndo();
    EXPECT_EQ(Logic.Removed.back(), node);
  }
  EXPECT_TRUE(Chooser.Requests.empty());
  EXPECT_TRUE(Boxes().Boxes.empty());
}

TEST_F(qorOpImporterVTKTest, UnreadableFilesAndACancelledChooserCancel)
{
  const fs::path garbage = Sandbox.Root() / "garbage.vtk";
  qorWriteFile(garbage, "not a VTK file at all\n");
  const fs::path empty = Sandbox.Root() / "empty.vtk";
  qorWriteFile(empty, "# vtk DataFile Version 4.2\nnothing\nASCII\nDATASET POLYDATA\nPOINTS 0 float\n");
  struct Case
  {
    std::string File;
    std::vector<std::string> Messages;
  };
  const std::vector<Case> cases = {
    { garbage.string(), { "Unsupported file format" } },
    { (Sandbox.Root() / "missing.vtk").string(), { "Unsupported file format" } },
    { Sandbox.Root().string(), { "Unsupported file format" } },
    { empty.string(), { "Error reading VTK file.", "Unsupported file format" } },
  };
  const int children = A->GetNumberOfChildren();
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.File);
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
  qorOpImporterVTK op;
  EXPECT_EQ(Run(op), OP_RUN_CANCEL);
  EXPECT_EQ(Chooser.Requests.size(), 1u);
  EXPECT_TRUE(Boxes().Boxes.empty());
  EXPECT_EQ(A->GetNumberOfChildren(), children);
}
