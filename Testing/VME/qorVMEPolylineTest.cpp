/*
 * Checks which data the polyline node stores and how it is drawn. MakePolylineNodeData builds a
 * four-point unit square with one cell of the named kind, or no cells. In the table, lines and
 * cell-less data are stored, while the other kinds, an image and null return 1, store nothing and
 * log nothing. Once the node sits under an initialized root, it gets a material attribute that its
 * output shares, and its output measures the length of the stored line.
 */
#include "qorVMEPolyline.h"

#include "jyaMaterial.h"
#include "qorDataVector.h"
#include "qorTestRecorders.h"
#include "qorVMEOutputPolyline.h"
#include "qorVMERoot.h"

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
/** Four points with the cells of one kind: "lines", "verts", "polys", "strips" or none. */
vtkSmartPointer<vtkPolyData> MakePolylineNodeData(const std::string &cells)
{
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(1, 1, 0);
  points->InsertNextPoint(0, 1, 0);
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(points);
  vtkNew<vtkCellArray> array;
  const vtkIdType ids[4] = { 0, 1, 2, 3 };
  // A vertex cell holds only the first id (point 0), and the other kinds use all four ids. Any
  // other name leaves the array unset, so the data has no cells.
  array->InsertNextCell(cells == "verts" ? 1 : 4, ids);
  if (cells == "lines")
  {
    data->SetLines(array);
  }
  else if (cells == "verts")
  {
    data->SetVerts(array);
  }
  else if (cells == "polys")
  {
    data->SetPolys(array);
  }
  else if (cells == "strips")
  {
    data->SetStrips(array);
  }
  return data;
}
} // namespace

TEST(qorVMEPolyline, AcceptsLinesOnly)
{
  struct Case
  {
    const char *Name;
    vtkSmartPointer<vtkDataSet> Data;
    int Result;
  };
  const Case cases[] = {
    { "lines", MakePolylineNodeData("lines"), 0 },
    { "no cells", MakePolylineNodeData(""), 0 },
    { "triangulated surface", MakePolylineNodeData("polys"), 1 },
    { "point cloud", MakePolylineNodeData("verts"), 1 },
    { "strips", MakePolylineNodeData("strips"), 1 },
    { "image", vtkSmartPointer<vtkImageData>::New(), 1 },
    { "null", nullptr, 1 },
  };
  for (const Case &c : cases)
  {
    qorVMEPolyline *polyline = qorVMEPolyline::New();
    qorLogCapture log;
    EXPECT_EQ(polyline->SetData(c.Data.Get(), 0), c.Result) << c.Name;
    // 1 - Result is the expected item count: one when accepted, none when refused.
    EXPECT_EQ(polyline->GetDataVector()->GetNumberOfItems(), 1 - c.Result) << c.Name;
    // Both accepted and refused cases must leave the log empty.
    EXPECT_EQ(log.Text(), "") << c.Name;
    polyline->Delete();
  }

  // The polygonal form takes any polygonal data.
  qorVMEPolyline *polyline = qorVMEPolyline::New();
  vtkSmartPointer<vtkPolyData> surface = MakePolylineNodeData("polys");
  EXPECT_EQ(polyline->SetData(surface.Get(), 0), QOR_OK);
  polyline->Delete();
}

TEST(qorVMEPolyline, DrawsWithItsMaterial)
{
  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  ASSERT_EQ(root->Initialize(), QOR_OK);
  qorVMEPolyline *polyline = qorVMEPolyline::New();
  EXPECT_EQ(std::string(polyline->GetVisualPipe().GetCStr()), "qorPipePolyline");
  qorVMEOutputPolyline *output = qorVMEOutputPolyline::SafeDownCast(polyline->GetOutput());
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(root->AddChild(polyline), QOR_OK);
  // The material attribute exists once the node is in a tree under an initialized root, and the
  // output must hold that same object.
  jyaMaterial *material = jyaMaterial::SafeDownCast(polyline->GetAttribute("MaterialAttributes"));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(output->GetMaterial(), material);
  EXPECT_EQ(material->m_MaterialType, jyaMaterial::USE_VTK_PROPERTY);

  ASSERT_EQ(polyline->SetData(MakePolylineNodeData("lines").Get(), 0), QOR_OK);
  output->Update();
  // The line through 0-1-2-3 has three unit segments and is not closed, so its length is 3.
  EXPECT_DOUBLE_EQ(output->CalculateLength(), 3);
  root->CleanTree();
  root->UnRegister(nullptr);
}
