#include "KdTree.h"
#include "qorResult.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// Headers that bring ITK in come after every other header.
#include "qorStentModel.h"
#include "vtkQORDeformableSimplexMeshFilter.h"

namespace
{
using qorDeformableTestFilter =
  vtkQORDeformableSimplexMeshFilter<qorStentModel::MeshType, qorStentModel::MeshType>;

/** The pairs as two-point line cells. */
vtkSmartPointer<vtkCellArray> qorDeformableTestLines(
  const std::vector<qorStentModel::VertexPair> &pairs)
{
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  for (const qorStentModel::VertexPair &p : pairs)
  {
    const vtkIdType ids[2] = { p.first, p.second };
    cells->InsertNextCell(2, ids);
  }
  return cells;
}

/**
  A stent of 8 struts and 2 crowns along a straight centre line on the x axis, a vessel wall
  `gap` outside each of its vertices with normals pointing into the lumen, and a filter ready
  to deploy it for one iteration with no force but the push along the vertex normals.
*/
class qorDeformableFilterTest : public ::testing::Test
{
protected:
  void Prepare(double gap, int crowns = 2)
  {
    m_Model.SetNumberOfStruts(8);
    m_Model.SetNumberOfCrowns(crowns);
    m_CenterLine = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> linePoints;
    vtkNew<vtkCellArray> line;
    line->InsertNextCell(200);
    for (int i = 0; i < 200; ++i)
    {
      line->InsertCellPoint(linePoints->InsertNextPoint(i, 0, 0));
    }
    m_CenterLine->SetPoints(linePoints);
    m_CenterLine->SetLines(line);
    ASSERT_EQ(m_Model.SetCenterLine(m_CenterLine), QOR_OK);
    ASSERT_EQ(m_Model.CreateRingStent(), QOR_OK);
    m_Mesh = m_Model.GetSimplexMesh();

    m_Vessel = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> wall;
    vtkNew<vtkDoubleArray> normals;
    normals->SetNumberOfComponents(3);
    m_Tree.reset(KdCreate(3));
    for (unsigned int id = 0; id < m_Mesh->GetNumberOfPoints(); ++id)
    {
      const qorStentModel::MeshType::PointType p = m_Mesh->GetPoint(id);
      const double radius = std::hypot(p[1], p[2]);
      const double scale = (radius + gap) / radius;
      const double w[3] = { p[0], p[1] * scale, p[2] * scale };
      wall->InsertNextPoint(w);
      normals->InsertNextTuple3(0, -p[1] / radius, -p[2] / radius);
      ASSERT_EQ(KdInsert(m_Tree.get(), w, nullptr), 0);
    }
    m_Vessel->SetPoints(wall);
    m_Vessel->GetPointData()->SetNormals(normals);

    m_Filter = qorDeformableTestFilter::New();
    m_Filter->SetInput(m_Mesh);
    m_Filter->SetAlpha(0.0);
    m_Filter->SetBeta(1.0);
    m_Filter->SetIterations(1);
    m_Filter->BuildNeighbourTable(nullptr, nullptr);
    m_Filter->SetVertexToSegmentTable(m_Model.GetVertexToSegmentTable().data(),
                                      m_Model.GetVertexToSegmentTable().size());
    m_Filter->SetVesselSurface(m_Vessel);
    m_Filter->SetNearestPointSearch(m_Tree.get());
    m_Filter->SetExpansionCenterLine(m_CenterLine);
    // The front far ahead: no vertex is held.
    m_Filter->GetExpansionSchedule().Start = 1e6;
  }

  /** How far each vertex moved in one run. */
  std::vector<double> Run()
  {
    std::vector<qorStentModel::MeshType::PointType> before;
    for (unsigned int id = 0; id < m_Mesh->GetNumberOfPoints(); ++id)
    {
      before.push_back(m_Mesh->GetPoint(id));
    }
    m_Filter->Update();
    std::vector<double> moved;
    for (unsigned int id = 0; id < m_Mesh->GetNumberOfPoints(); ++id)
    {
      moved.push_back(m_Mesh->GetPoint(id).EuclideanDistanceTo(before[id]));
    }
    return moved;
  }

  struct KdTreeFree
  {
    void operator()(KdTree *tree) const { KdFree(tree); }
  };

  qorStentModel m_Model;
  qorStentModel::MeshType::Pointer m_Mesh;
  vtkSmartPointer<vtkPolyData> m_CenterLine;
  vtkSmartPointer<vtkPolyData> m_Vessel;
  std::unique_ptr<KdTree, KdTreeFree> m_Tree;
  qorDeformableTestFilter::Pointer m_Filter;
};
} // namespace

TEST_F(qorDeformableFilterTest, FillsTheNeighbourTableFromStrutsAndLinks)
{
  Prepare(0.5);
  ASSERT_STREQ(m_Filter->GetNameOfClass(), "vtkQORDeformableSimplexMeshFilter");
  vtkSmartPointer<vtkCellArray> struts =
    qorDeformableTestLines({ { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 7, 100000 } });
  const vtkIdType triangle[3] = { 8, 9, 10 };
  struts->InsertNextCell(3, triangle);
  vtkSmartPointer<vtkCellArray> links = qorDeformableTestLines({ { 4, 5 }, { 4, 6 } });
  m_Filter->BuildNeighbourTable(struts, links);
  const std::vector<int> &table = m_Filter->GetNeighbourTable();
  ASSERT_EQ(table.size(), 3 * m_Mesh->GetNumberOfPoints());
  const std::vector<int> first(table.begin(), table.begin() + 27);
  EXPECT_EQ(first, (std::vector<int>{ 1, 2,  -1, 0, -1, -1, 0, -1, -1, 0,  -1, -1, -1, -1,
                                      5, -1, -1, 4, -1, -1, 4, -1, -1, -1, -1, -1, -1 }));
  EXPECT_EQ(std::count(table.begin() + 27, table.end(), -1), static_cast<long>(table.size() - 27));
}

TEST_F(qorDeformableFilterTest, PushesOutsideVerticesAndSlowsThemNearTheWall)
{
  struct Case
  {
    double Gap;
    double Moved;
  };
  // Within the distance scale (0.3) a vertex moves by its weight times D, D itself weighted.
  for (const Case c : { Case{ 0.5, 1.0 }, Case{ 0.15, 0.25 } })
  {
    Prepare(c.Gap);
    const std::vector<double> moved = Run();
    EXPECT_EQ(m_Filter->GetMovedCount(), static_cast<int>(moved.size())) << c.Gap;
    for (size_t id = 0; id < moved.size(); ++id)
    {
      ASSERT_NEAR(moved[id], c.Moved, 1e-9) << c.Gap << " vertex " << id;
    }
    ASSERT_EQ(m_Filter->GetHistory().Distances.size(), 1u);
    EXPECT_NEAR(m_Filter->GetHistory().Distances[0].front(), c.Gap, 1e-12);
    EXPECT_EQ(m_Filter->GetHistory().Outside[0], std::vector<int>(moved.size(), 1));
  }

  // Vertices already beyond the wall (a wall inside the stent) stay.
  Prepare(-0.1);
  const std::vector<double> moved = Run();
  EXPECT_EQ(m_Filter->GetMovedCount(), 0);
  EXPECT_EQ(*std::max_element(moved.begin(), moved.end()), 0.0);
}

TEST_F(qorDeformableFilterTest, HoldsVerticesFromTheFrontOnWithTheirNeighbours)
{
  // At iteration 0 of the plain schedule the front stands at the start of the line: every
  // vertex whose sample lies on the line is held, those of the first cap and ring move.
  Prepare(0.5);
  m_Filter->GetExpansionSchedule().Start = 0.0;
  std::vector<double> moved = Run();
  const int s = 8;
  ASSERT_EQ(m_Filter->GetMovedCount(), 3 * s);
  for (size_t id = 0; id < moved.size(); ++id)
  {
    const bool free = id < static_cast<size_t>(s) || (id >= 2u * s && id < 4u * s);
    EXPECT_EQ(moved[id] > 0, free) << id;
  }

  // A held vertex holds its strut and link neighbours too.
  Prepare(0.5);
  m_Filter->GetExpansionSchedule().Start = 0.0;
  m_Filter->BuildNeighbourTable(qorDeformableTestLines({ { 2 * s + 3, 4 * s + 5 } }),
                                qorDeformableTestLines({ { 1, 6 * s } }));
  moved = Run();
  EXPECT_EQ(m_Filter->GetMovedCount(), 3 * s - 2);
  EXPECT_EQ(moved[2 * s + 3], 0.0);
  EXPECT_EQ(moved[1], 0.0);

  // A front far behind (any other mode) holds every vertex.
  Prepare(0.5);
  m_Filter->GetExpansionSchedule().Mode = 3;
  Run();
  EXPECT_EQ(m_Filter->GetMovedCount(), 0);
}

TEST_F(qorDeformableFilterTest, SizesItsStatePerMeshAndRefusesMissingInputs)
{
  // More than 5000 vertices, then a smaller mesh through the same filter.
  Prepare(0.5, 160);
  ASSERT_GT(m_Mesh->GetNumberOfPoints(), 5000u);
  Run();
  EXPECT_EQ(m_Filter->GetMovedCount(), static_cast<int>(m_Mesh->GetNumberOfPoints()));
  qorDeformableTestFilter::Pointer large = m_Filter;
  qorStentModel::MeshType::Pointer largeMesh = m_Mesh;

  // Another filter's run leaves this one's state alone.
  Prepare(0.5, 1);
  Run();
  EXPECT_EQ(m_Filter->GetHistory().Distances[0].size(), m_Mesh->GetNumberOfPoints());
  EXPECT_EQ(large->GetHistory().Distances[0].size(), largeMesh->GetNumberOfPoints());

  Prepare(0.5, 1);
  large->SetInput(m_Mesh);
  large->BuildNeighbourTable(nullptr, nullptr);
  large->SetVertexToSegmentTable(m_Model.GetVertexToSegmentTable().data(),
                                 m_Model.GetVertexToSegmentTable().size());
  large->SetVesselSurface(m_Vessel);
  large->SetNearestPointSearch(m_Tree.get());
  m_Filter = large;
  Run();
  EXPECT_EQ(large->GetMovedCount(), static_cast<int>(m_Mesh->GetNumberOfPoints()));
  EXPECT_EQ(large->GetHistory().Distances[0].size(), m_Mesh->GetNumberOfPoints());

  // Without the wall, its search or fitting tables the filter does not run.
  Prepare(0.5);
  m_Filter->SetVesselSurface(nullptr);
  EXPECT_THROW(m_Filter->Update(), itk::ExceptionObject);
  Prepare(0.5);
  m_Filter->SetNearestPointSearch(nullptr);
  EXPECT_THROW(m_Filter->Update(), itk::ExceptionObject);
  Prepare(0.5);
  m_Filter->SetVertexToSegmentTable(m_Model.GetVertexToSegmentTable().data(), 10);
  EXPECT_THROW(m_Filter->Update(), itk::ExceptionObject);
  Prepare(0.5);
  m_Filter->SetExpansionCenterLine(nullptr);
  EXPECT_THROW(m_Filter->Update(), itk::ExceptionObject);
}
