#ifndef qorTensorFieldTestScene_h
#define qorTensorFieldTestScene_h

#include "qorEvent.h"
#include "qorVolumeRenderingTestScene.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <string>
#include <vector>

/**
  An image of side^3 points with one point array per entry of `components`, named "a0",
  "a1", ... in that order. Point p holds p in every one-component array, and in every
  tensor array the symmetric tensor diag(p + 1, (p + 1) / 2, (p + 1) / 4) (nine or six
  values; other counts hold p + 1 in every component). The first one-component array is
  the active scalars, the first nine-component array the active tensors.
*/
inline vtkSmartPointer<vtkImageData> qorTensorFieldImage(const std::vector<int> &components,
                                                         int side = 3,
                                                         double spacing = 1)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(side, side, side);
  image->SetSpacing(spacing, spacing, spacing);
  const vtkIdType points = image->GetNumberOfPoints();
  for (size_t a = 0; a < components.size(); ++a)
  {
    auto array = vtkSmartPointer<vtkDoubleArray>::New();
    array->SetName(("a" + std::to_string(a)).c_str());
    array->SetNumberOfComponents(components[a]);
    array->SetNumberOfTuples(points);
    for (vtkIdType p = 0; p < points; ++p)
    {
      const double v = static_cast<double>(p + 1);
      for (int c = 0; c < components[a]; ++c)
      {
        double value = components[a] == 1 ? static_cast<double>(p) : v;
        if (components[a] == 9)
        {
          value = c == 0 ? v : c == 4 ? v / 2 : c == 8 ? v / 4 : 0;
        }
        else if (components[a] == 6)
        {
          value = c == 0 ? v : c == 1 ? v / 2 : c == 2 ? v / 4 : 0;
        }
        array->SetComponent(p, c, value);
      }
    }
    vtkPointData *pointData = image->GetPointData();
    const int index = pointData->AddArray(array);
    if (components[a] == 1 && !pointData->GetScalars())
    {
      pointData->SetActiveAttribute(index, vtkDataSetAttributes::SCALARS);
    }
    if (components[a] == 9 && !pointData->GetTensors())
    {
      pointData->SetActiveAttribute(index, vtkDataSetAttributes::TENSORS);
    }
  }
  return image;
}

/** Sends the panel event of the module id to the pipe, as its panel does. */
inline void qorSendPipeEvent(qorObserver *pipe, int id, long arg = 0)
{
  qorEvent e(nullptr, id, arg);
  pipe->OnEvent(&e);
}

#endif
