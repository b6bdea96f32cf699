/*
 * Checks that an image node's output gives no image before data is set and the stored image after
 * an update. It builds a panel either way, and gives no image when the node behind it holds poly
 * data.
 */
#include "qorVMEOutputImage.h"

#include "qorGUITestHelpers.h"
#include "qorVMEGeneric.h"
#include "qorVMEImage.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

TEST(qorVMEOutputImage, GivesTheImageAndBuildsItsPanelWithAnUpdate)
{
  qorTestFrame window;
  qorVMEImage *node = qorVMEImage::New();
  qorVMEOutputImage *output = qorVMEOutputImage::SafeDownCast(node->GetOutput());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->GetImageData(), nullptr);
  EXPECT_NE(output->CreateGui(), nullptr);

  vtkNew<vtkImageData> image;
  image->SetDimensions(4, 3, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  ASSERT_EQ(node->SetData(image.Get(), 0), QOR_OK);
  output->Update();
  ASSERT_NE(output->GetImageData(), nullptr);
  EXPECT_EQ(output->GetImageData()->GetDimensions()[0], 4);
  EXPECT_NE(output->CreateGui(), nullptr);
  node->Delete();

  // Other data shown through an image output is no image.
  qorVMEGeneric *other = qorVMEGeneric::New();
  other->SetOutput(qorVMEOutputImage::New());
  vtkNew<vtkPolyData> points;
  ASSERT_EQ(other->SetData(points, 0), QOR_OK);
  EXPECT_NE(other->GetOutput()->GetVTKData(), nullptr);
  // The raw data is still there, so the image accessor returns null because the data is not an
  // image.
  EXPECT_EQ(qorVMEOutputImage::SafeDownCast(other->GetOutput())->GetImageData(), nullptr);
  other->Delete();
}
