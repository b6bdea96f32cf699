/*
 * Checks a surface editor's output. Without a panel, an update brings the editor's sphere data
 * through. The panel it builds shows the type name but not the "triangles: " row that a plain
 * surface output shows. The last Update runs once the panel exists.
 */
#include "qorVMEOutputSurfaceEditor.h"

#include "qorGUITestHelpers.h"
#include "qorVMESurfaceEditor.h"
#include "qorVMETestFixture.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(qorVMEOutputSurfaceEditor, PanelShowsOnlyTheRowsOfEveryOutput)
{
  qorTestFrame window;
  qorVMESurfaceEditor *editor = qorVMESurfaceEditor::New();
  vtkSmartPointer<vtkSphereSource> sphere = vtkSmartPointer<vtkSphereSource>::New();
  sphere->Update();
  EXPECT_EQ(editor->SetData(sphere->GetOutput(), 0), QOR_OK);
  qorVMEOutput *output = editor->GetOutput();

  // Without a panel an update only updates the node.
  output->Update();
  EXPECT_EQ(output->GetVTKData()->GetNumberOfPoints(), sphere->GetOutput()->GetNumberOfPoints());

  const std::vector<std::string> texts = qorVMEPanelTexts(output->GetGui());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "qorVMEOutputSurfaceEditor"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "triangles: "), texts.end());
  output->Update();
  editor->Delete();
}
