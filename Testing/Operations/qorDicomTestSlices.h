/*
 * Builds an in-memory slice for tests. It describes the pixels as signed samples with the given
 * bit depth, fills a width x height x 1 VTK image with one value placed at the slice's position,
 * and sets a sample range that is just that value.
 */
#ifndef qorDicomTestSlices_h
#define qorDicomTestSlices_h

#include "qorDicomSlice.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <memory>
#include <string>

/**
  A slice of width x height 16-bit samples whose image holds `value` everywhere, at
  `position`, without a file: the grouping and ordering tests need no DICOM.
*/
inline std::unique_ptr<qorDicomSlice> qorMakeTestSlice(const std::string &name,
                                                       const qorDicomSlice::Header &header,
                                                       const double position[3],
                                                       int width = 4,
                                                       int height = 3,
                                                       short value = 0,
                                                       int bitsAllocated = 16)
{
  qorDicomSlice::Pixels pixels;
  pixels.Columns = width;
  pixels.Rows = height;
  pixels.BitsAllocated = pixels.BitsStored = bitsAllocated;
  /* HighBit is one below the bit count, so the stored bits start at bit 0: with the default 16 it
     is 15. */
  pixels.HighBit = bitsAllocated - 1;
  pixels.Signed = true;
  auto slice = std::make_unique<qorDicomSlice>(name, header, position, pixels);
  vtkNew<vtkImageData> image;
  image->SetDimensions(width, height, 1);
  image->SetOrigin(position[0], position[1], position[2]);
  image->AllocateScalars(VTK_SHORT, 1);
  auto *samples = static_cast<short *>(image->GetScalarPointer());
  for (int n = 0; n < width * height; ++n)
  {
    samples[n] = value;
  }
  slice->SetImage(image);
  /* Minimum and maximum are both `value`, since every sample holds it. */
  slice->SetSampleRange(value, value);
  return slice;
}

#endif
