/*
 * Checks that a mesh node's output exposes its unstructured grid and writes element and node
 * counts into its panel, and that data of another class gives no grid and zero counts. The panel
 * is read through its static-text children in creation order, so a row is a label text followed
 * directly by its value text. Every check below depends on that adjacency, and each panel is built
 * while a qorTestFrame is alive.
 */
#include "qorVMEOutputMesh.h"

#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorVMEGeneric.h"
#include "qorVMEMesh.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnstructuredGrid.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/** The texts of the panel's labels, in creation order. */
std::vector<std::string> OutputMeshLabels(qorGUI *gui)
{
  std::vector<std::string> texts;
  for (wxWindow *child : gui->GetChildren())
  {
    if (wxStaticText *label = dynamic_cast<wxStaticText *>(child))
    {
      texts.push_back(label->GetLabel().utf8_string());
    }
  }
  return texts;
}
} // namespace

TEST(qorVMEOutputMesh, CountsElementsAndNodes)
{
  qorTestFrame window;
  vtkNew<vtkPoints> points;
  for (int i = 0; i < 5; ++i)
  {
    // Points alternate between y 0 and 1: (0,0,0), (1,1,0), (2,0,0), (3,1,0), (4,0,0).
    points->InsertNextPoint(i, i % 2, 0);
  }
  vtkNew<vtkUnstructuredGrid> grid;
  grid->SetPoints(points);
  const vtkIdType first[3] = { 0, 1, 2 };
  // The second triangle shares point 2 with the first, so the grid holds 2 elements over 5
  // distinct nodes.
  const vtkIdType second[3] = { 2, 3, 4 };
  grid->InsertNextCell(VTK_TRIANGLE, 3, first);
  grid->InsertNextCell(VTK_TRIANGLE, 3, second);
  qorVMEMesh *mesh = qorVMEMesh::New();
  ASSERT_EQ(mesh->SetData(grid.Get(), 0), QOR_OK);
  qorVMEOutputMesh *output = qorVMEOutputMesh::SafeDownCast(mesh->GetOutput());
  ASSERT_NE(output->GetUnstructuredData(), nullptr);

  const std::vector<std::string> labels = OutputMeshLabels(output->GetGui());
  const auto shows = [&labels](const std::string &label, const std::string &value)
  {
    // Checks each adjacent pair. The bound i + 1 < size keeps labels[i + 1] in range, and an empty
    // or one-label list simply answers false.
    for (size_t i = 0; i + 1 < labels.size(); ++i)
    {
      if (labels[i] == label && labels[i + 1] == value)
      {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(shows("Elements: ", "2"));
  EXPECT_TRUE(shows("Nodes: ", "5"));
  mesh->Delete();

  // Data of another class counts as no mesh.
  qorVMEGeneric *generic = qorVMEGeneric::New();
  vtkNew<vtkPolyData> surface;
  surface->SetPoints(points);
  ASSERT_EQ(generic->SetData(surface, 0), QOR_OK);
  qorVMEOutputMesh *other = qorVMEOutputMesh::New();
  generic->SetOutput(other);
  other->Update();
  EXPECT_EQ(other->GetUnstructuredData(), nullptr);
  const std::vector<std::string> none = OutputMeshLabels(other->GetGui());
  // Both the element row and the node row show 0, so that text appears exactly twice.
  EXPECT_EQ(std::count(none.begin(), none.end(), "0"), 2);
  generic->Delete();
}
