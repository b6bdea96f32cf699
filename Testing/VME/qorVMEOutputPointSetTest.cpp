#include "qorVMEOutputPointSet.h"

#include "jyaMaterial.h"
#include "qorGUITestHelpers.h"
#include "qorVMEPointSet.h"
#include "qorVMETestFixture.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>

// Checks that a point-set output counts only the points that have vertex cells and shows that
// count in its panel, starting at 0 before any data. It also checks that the output looks its
// material up on the node until one is set on the output directly, after which changes on the node
// no longer reach it.
TEST(qorVMEOutputPointSet, CountsTheDrawnPointsAndCachesTheMaterial)
{
  qorTestFrame window;
  qorVMEPointSet *node = qorVMEPointSet::New();
  qorVMEOutputPointSet *output = qorVMEOutputPointSet::SafeDownCast(node->GetOutput());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->GetPointSetData(), nullptr);
  std::vector<std::string> texts = qorVMEPanelTexts(output->GetGui());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "points: "), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0"), texts.end());

  // Three points, two of them drawn.
  vtkNew<vtkPolyData> data;
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> vertices;
  for (vtkIdType i = 0; i < 3; ++i)
  {
    points->InsertNextPoint(static_cast<double>(i), 0, 0);
  }
  // Only points 0 and 2 get a vertex cell, so the panel count is 2 while the data holds 3 points.
  for (vtkIdType i : { 0, 2 })
  {
    vertices->InsertNextCell(1, &i);
  }
  data->SetPoints(points);
  data->SetVerts(vertices);
  ASSERT_EQ(node->SetData(data.Get(), 0), QOR_OK);
  output->Update();
  ASSERT_NE(output->GetPointSetData(), nullptr);
  texts = qorVMEPanelTexts(output->GetGui());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());

  EXPECT_EQ(output->GetMaterial(), nullptr);
  jyaMaterial *attribute = jyaMaterial::New();
  node->SetAttribute("MaterialAttributes", attribute);
  EXPECT_EQ(output->GetMaterial(), attribute);
  jyaMaterial *cached = jyaMaterial::New();
  output->SetMaterial(cached);
  // Replacing the node's attribute after SetMaterial leaves the output on the material it was
  // given.
  node->SetAttribute("MaterialAttributes", jyaMaterial::New());
  EXPECT_EQ(output->GetMaterial(), cached);
  node->Delete();
}
