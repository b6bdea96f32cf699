#ifndef qorSegmentationTestHelpers_h
#define qorSegmentationTestHelpers_h

#include "qorVMEGeneric.h"
#include "qorVMEVolumeGray.h"

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

/** Voxel values by index, for the synthetic volumes of the segmentation tests. */
using qorTestVoxelValue = std::function<double(int x, int y, int z)>;

/** An image of nx x ny x nz samples of the given scalar type, valued by `value`. */
inline vtkSmartPointer<vtkImageData> qorTestVolumeImage(int nx,
                                                        int ny,
                                                        int nz,
                                                        const qorTestVoxelValue &value,
                                                        int type = VTK_SHORT)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(nx, ny, nz);
  image->SetSpacing(0.5, 0.5, 2);
  image->SetOrigin(-3, 4, 10);
  image->AllocateScalars(type, 1);
  vtkDataArray *scalars = image->GetPointData()->GetScalars();
  for (int z = 0; z < nz; ++z)
  {
    for (int y = 0; y < ny; ++y)
    {
      for (int x = 0; x < nx; ++x)
      {
        scalars->SetComponent(x + nx * (y + ny * z), 0, value(x, y, z));
      }
    }
  }
  return image;
}

/** A grey volume holding a copy of `data`, added under `parent`. */
inline qorVMEVolumeGray *qorTestAddGrayVolume(qorVME *parent, vtkDataSet *data, const char *name)
{
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName(name);
  EXPECT_EQ(volume->SetData(data, 0), QOR_OK);
  EXPECT_EQ(parent->AddChild(volume), QOR_OK);
  return volume;
}

/**
  The mask as text, one character per point ('1' for 255, '0' for 0, '?' otherwise) and '|'
  between slices; "none" without scalars.
*/
inline std::string qorTestMaskText(vtkDataSet *data, int sliceSize)
{
  vtkDataArray *scalars = data ? data->GetPointData()->GetScalars() : nullptr;
  if (!scalars)
  {
    return "none";
  }
  std::string text;
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    if (i > 0 && i % sliceSize == 0)
    {
      text += '|';
    }
    const double v = scalars->GetComponent(i, 0);
    text += v == 255 ? '1' : (v == 0 ? '0' : '?');
  }
  return text;
}

#endif
