#include "qorVMEOutputPolylineEditor.h"

#include "qorGUITestHelpers.h"
#include "qorVMEPolylineEditor.h"
#include "qorVMETestFixture.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Checks that a polyline editor's output, once updated, hands out the editor's poly data with its
// single line, and that its panel shows the output type name. A second Update then runs with the
// panel built, and two GetGui calls after it must answer the same panel object.
TEST(qorVMEOutputPolylineEditor, HandsOutTheLinesAndKeepsItsPanel)
{
  qorTestFrame window;
  qorVMEPolylineEditor *editor = qorVMEPolylineEditor::New();
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  vtkNew<vtkCellArray> lines;
  const vtkIdType ids[] = { 0, 1 };
  lines->InsertNextCell(2, ids);
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  data->SetLines(lines);
  ASSERT_EQ(editor->SetData(data, 0), QOR_OK);

  qorVMEOutputPolylineEditor *output =
    qorVMEOutputPolylineEditor::SafeDownCast(editor->GetOutput());
  ASSERT_NE(output, nullptr);
  output->Update();
  ASSERT_NE(output->GetPolylineData(), nullptr);
  EXPECT_EQ(output->GetPolylineData()->GetNumberOfLines(), 1);

  const std::vector<std::string> texts = qorVMEPanelTexts(output->GetGui());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "qorVMEOutputPolylineEditor"), texts.end());
  output->Update();
  EXPECT_EQ(output->GetGui(), output->GetGui());
  editor->Delete();
}
