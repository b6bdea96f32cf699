/*
 * Tests the surface editor node. The first test checks that the editor is hidden from the tree and
 * from traversal, draws through its own pipe, and accepts only poly data as its data. The second
 * test stores a project that has an editor under a surface. It checks that neither the editor's
 * name nor its type reaches the file, and that the reopened surface has no children.
 */
#include "qorVMESurfaceEditor.h"

#include "qorDataVector.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEOutputSurfaceEditor.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
vtkSmartPointer<vtkPolyData> qorVMESurfaceEditorSphere()
{
  vtkSmartPointer<vtkSphereSource> sphere = vtkSmartPointer<vtkSphereSource>::New();
  sphere->Update();
  return sphere->GetOutput();
}
} // namespace

TEST(qorVMESurfaceEditor, IsHiddenAndTakesOnlySurfaces)
{
  qorVMESurfaceEditor *editor = qorVMESurfaceEditor::New();
  qorTagItem tag;
  ASSERT_TRUE(editor->GetTagArray()->GetTag("VISIBLE_IN_THE_TREE", tag));
  EXPECT_EQ(tag.GetValueAsDouble(), 0);
  EXPECT_FALSE(editor->GetVisibleToTraverse());
  EXPECT_EQ(editor->GetVisualPipe(), "qorPipeSurfaceEditor");
  qorVMEOutput *output = editor->GetOutput();
  EXPECT_NE(qorVMEOutputSurfaceEditor::SafeDownCast(output), nullptr);
  EXPECT_NE(qorVMEOutputSurface::SafeDownCast(output), nullptr);

  vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
  // An image is a data set but not poly data, so it is refused. A null pointer is refused too, and
  // neither call adds an item to the data vector.
  EXPECT_EQ(editor->SetData(vtkSmartPointer<vtkDataSet>(image), 0), QOR_ERROR);
  EXPECT_EQ(editor->SetData(static_cast<vtkDataSet *>(nullptr), 0), QOR_ERROR);
  EXPECT_EQ(editor->GetDataVector()->GetNumberOfItems(), 0);

  vtkSmartPointer<vtkPolyData> sphere = qorVMESurfaceEditorSphere();
  EXPECT_EQ(editor->SetData(vtkSmartPointer<vtkDataSet>(sphere), 0), QOR_OK);
  EXPECT_EQ(editor->GetDataVector()->GetNumberOfItems(), 1);
  // The output shows the accepted sphere right after SetData, with no separate update in between.
  EXPECT_EQ(qorVMEOutputSurface::SafeDownCast(output)->GetSurfaceData()->GetNumberOfPoints(),
            sphere->GetNumberOfPoints());
  editor->Delete();
}

TEST_F(qorVMEProjectTest, EditorsUnderASurfaceAreNeverSaved)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMESurface *surface = qorVMESurface::New();
  surface->SetName("bone");
  EXPECT_EQ(surface->SetData(qorVMESurfaceEditorSphere(), 0), QOR_OK);
  ASSERT_EQ(storage->GetRoot()->AddChild(surface), QOR_OK);
  qorVMESurfaceEditor *editor = qorVMESurfaceEditor::New();
  editor->SetName("being edited");
  EXPECT_EQ(editor->SetData(qorVMESurfaceEditorSphere(), 0), QOR_OK);
  ASSERT_EQ(surface->AddChild(editor), QOR_OK);
  // The test treats a return of 0 from Store and Restore as success.
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  const std::string text = ReadFileText(m_URL);
  EXPECT_NE(text.find("bone"), std::string::npos);
  EXPECT_EQ(text.find("being edited"), std::string::npos);
  EXPECT_EQ(text.find("qorVMESurfaceEditor"), std::string::npos);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  ASSERT_EQ(reopened->GetRoot()->GetNumberOfChildren(), 1);
  // The restored surface has no children, because the editor under it was never written.
  EXPECT_EQ(reopened->GetRoot()->GetChild(0)->GetNumberOfChildren(), 0);
  reopened->Delete();
}
