/*
 * Checks the polyline editor node's defaults and shows that it stores data without checking its
 * kind. By default it is hidden from the tree and from traversal, drawn by the graph editor pipe,
 * and given a polyline editor output. An image set on it is stored as one item and reaches the
 * output as generic data, while the output's polyline data stays null.
 */
#include "qorVMEPolylineEditor.h"

#include "qorDataVector.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEOutputPolylineEditor.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

TEST(qorVMEPolylineEditor, IsHiddenAndTakesAnyData)
{
  qorVMEPolylineEditor *editor = qorVMEPolylineEditor::New();
  qorTagItem tag;
  ASSERT_TRUE(editor->GetTagArray()->GetTag("VISIBLE_IN_THE_TREE", tag));
  EXPECT_EQ(tag.GetValueAsDouble(), 0);
  EXPECT_FALSE(editor->GetVisibleToTraverse());
  EXPECT_EQ(editor->GetVisualPipe(), "qorPipePolylineGraphEditor");
  EXPECT_NE(qorVMEOutputPolylineEditor::SafeDownCast(editor->GetOutput()), nullptr);

  // No check of the kind of data: the image is stored as the generic node stores it.
  vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(2, 2, 1);
  EXPECT_EQ(editor->SetData(image, 1), QOR_OK);
  EXPECT_EQ(editor->GetDataVector()->GetNumberOfItems(), 1);
  editor->GetOutput()->Update();
  EXPECT_NE(vtkImageData::SafeDownCast(editor->GetOutput()->GetVTKData()), nullptr);
  EXPECT_EQ(qorVMEOutputPolylineEditor::SafeDownCast(editor->GetOutput())->GetPolylineData(),
            nullptr);
  editor->Delete();
}
