/*
 * Checks three things about a surface output: its texture reference counting, its material lookup
 * and its polygon count row in the panel. A local VTK output window collects any reported text
 * while it is installed, which shows that updating a node without data reports nothing. Labels are
 * read from the panel's static-text children in order, so each value directly follows its label.
 */
#include "qorVMEOutputSurface.h"

#include "jyaMaterial.h"
#include "qorGUITestHelpers.h"
#include "qorVMEGeneric.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/** Collects what VTK reports while it is the output window. */
class qorSurfaceTestOutputWindow : public vtkOutputWindow
{
public:
  static qorSurfaceTestOutputWindow *New();
  vtkTypeMacro(qorSurfaceTestOutputWindow, vtkOutputWindow);
  // A null text counts as empty, so appending never reads through a null pointer.
  void DisplayText(const char *text) override { Text += text ? text : ""; }
  std::string Text;
};
vtkStandardNewMacro(qorSurfaceTestOutputWindow);

/** A generic node shown through a surface output. */
qorVMEGeneric *MakeSurfaceNode()
{
  qorVMEGeneric *node = qorVMEGeneric::New();
  node->SetOutput(qorVMEOutputSurface::New());
  return node;
}

/** The texts of the panel's labels, in order. */
std::vector<std::string> SurfacePanelLabels(qorGUI *gui)
{
  std::vector<std::string> labels;
  for (wxWindow *child : gui->GetChildren())
  {
    if (wxStaticText *text = dynamic_cast<wxStaticText *>(child))
    {
      labels.push_back(text->GetLabel().utf8_string());
    }
  }
  return labels;
}
} // namespace

TEST(qorVMEOutputSurface, HoldsOneReferenceOnItsTexture)
{
  qorVMEOutputSurface *output = qorVMEOutputSurface::New();
  vtkNew<vtkImageData> first;
  vtkNew<vtkImageData> second;
  output->SetTexture(first);
  output->SetTexture(first);
  // The count of 2 is the vtkNew holder's reference plus the output's; setting the same image
  // again adds none.
  EXPECT_EQ(first->GetReferenceCount(), 2);
  EXPECT_EQ(output->GetTexture(), first.Get());
  output->SetTexture(second);
  // Switching textures releases the first image and takes one reference on the second; deleting
  // the output releases that one too.
  EXPECT_EQ(first->GetReferenceCount(), 1);
  EXPECT_EQ(second->GetReferenceCount(), 2);
  output->Delete();
  EXPECT_EQ(second->GetReferenceCount(), 1);
}

TEST(qorVMEOutputSurface, FindsTheNodesMaterial)
{
  qorVMEOutputSurface *alone = qorVMEOutputSurface::New();
  EXPECT_EQ(alone->GetMaterial(), nullptr);
  alone->Delete();

  qorVMEGeneric *node = MakeSurfaceNode();
  qorVMEOutputSurface *output = qorVMEOutputSurface::SafeDownCast(node->GetOutput());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->GetMaterial(), nullptr);
  jyaMaterial *attribute = jyaMaterial::New();
  node->SetAttribute("MaterialAttributes", attribute);
  EXPECT_EQ(output->GetMaterial(), attribute);
  // A material handed over comes first, and outlives the node's.
  jyaMaterial *handed = jyaMaterial::New();
  output->SetMaterial(handed);
  // With the node's material gone, the handed one is still answered.
  node->RemoveAttribute("MaterialAttributes");
  EXPECT_EQ(output->GetMaterial(), handed);
  node->Delete();
}

TEST(qorVMEOutputSurface, CountsTheSurfacePolygons)
{
  qorVMEGeneric *node = MakeSurfaceNode();
  qorVMEOutputSurface *output = qorVMEOutputSurface::SafeDownCast(node->GetOutput());
  EXPECT_EQ(output->GetSurfaceData(), nullptr);
  // A node without data has nothing to update, which is no pipeline error.
  vtkSmartPointer<vtkOutputWindow> previous = vtkOutputWindow::GetInstance();
  vtkNew<qorSurfaceTestOutputWindow> reports;
  vtkOutputWindow::SetInstance(reports);
  output->Update();
  vtkOutputWindow::SetInstance(previous);
  EXPECT_EQ(reports->Text, "");
  qorTestFrame window;
  std::vector<std::string> labels = SurfacePanelLabels(output->GetGui());
  auto row = std::find(labels.begin(), labels.end(), "triangles: ");
  ASSERT_NE(row, labels.end());
  // This makes sure a value text follows the label before the check below reads it.
  ASSERT_NE(row + 1, labels.end());
  EXPECT_EQ(*(row + 1), "0");

  vtkNew<vtkSphereSource> sphere;
  // Resolutions 20 and 10 give the sphere a definite polygon count, which is read back from the
  // source rather than written out.
  sphere->SetThetaResolution(20);
  sphere->SetPhiResolution(10);
  sphere->Update();
  ASSERT_EQ(node->SetData(sphere->GetOutput(), 0), QOR_OK);
  output->Update();
  ASSERT_NE(output->GetSurfaceData(), nullptr);
  const std::string count = std::to_string(sphere->GetOutput()->GetNumberOfPolys());
  // The panel follows each update.
  labels = SurfacePanelLabels(output->GetGui());
  row = std::find(labels.begin(), labels.end(), "triangles: ");
  ASSERT_NE(row, labels.end());
  EXPECT_EQ(*(row + 1), count);
  node->Delete();
}
