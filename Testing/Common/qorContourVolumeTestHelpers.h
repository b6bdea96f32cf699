#ifndef qorContourVolumeTestHelpers_h
#define qorContourVolumeTestHelpers_h

#include "qorRenderTestHelpers.h"

#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtk_glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

/** The value of a test volume at grid point (x, y, z). */
using qorContourTestField = std::function<double(int, int, int)>;

/** An image of the VTK scalar type `type` whose values come from `field`, kept to the type's range.
 */
inline vtkSmartPointer<vtkImageData> qorContourTestVolume(
  int type,
  std::array<int, 3> dimensions,
  const qorContourTestField &field,
  std::array<double, 3> spacing = { 1, 1, 1 },
  std::array<double, 3> origin = { 0, 0, 0 })
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(dimensions.data());
  image->SetSpacing(spacing.data());
  image->SetOrigin(origin.data());
  image->AllocateScalars(type, 1);
  vtkDataArray *scalars = image->GetPointData()->GetScalars();
  vtkIdType id = 0;
  for (int z = 0; z < dimensions[2]; ++z)
  {
    for (int y = 0; y < dimensions[1]; ++y)
    {
      for (int x = 0; x < dimensions[0]; ++x)
      {
        const double value =
          std::clamp(field(x, y, z), scalars->GetDataTypeMin(), scalars->GetDataTypeMax());
        scalars->SetTuple1(id++, value);
      }
    }
  }
  return image;
}

/**
  A ball of radius 9 whose values fall by 3 per point from its centre. Integer types hold even
  values only, so the odd contour values of the tests never meet a sample (where the mapper and
  VTK's filter classify a corner differently).
*/
inline qorContourTestField qorContourTestBall(bool integers,
                                              double offset,
                                              double cx = 14.3,
                                              double cy = 13.6,
                                              double cz = 12.7)
{
  return [=](int x, int y, int z)
  {
    const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz));
    const double value = 3 * (9 - d);
    return integers ? 2 * std::lround(value / 2) + offset : value + offset;
  };
}

/**
  An off-screen window of `size` x `size` pixels on a black background, looking down -z at
  `centre` from `distance`, so that two scenes of different props see the same.
*/
struct qorContourTestScene
{
  explicit qorContourTestScene(std::array<double, 3> centre, double distance = 60, int size = 160)
    : Window(qorMakeOffScreenWindow(Renderer, size))
  {
    vtkCamera *camera = Renderer->GetActiveCamera();
    camera->SetFocalPoint(centre.data());
    camera->SetPosition(centre[0], centre[1], centre[2] + distance);
    camera->SetViewUp(0, 1, 0);
    camera->SetClippingRange(distance / 4, distance * 2);
  }

  /** One frame, read back. */
  vtkSmartPointer<vtkImageData> Render()
  {
    return qorCaptureRendering(Window, [this] { Window->Render(); });
  }

  /** The error OpenGL has pending in the window's context, GL_NO_ERROR when none. */
  unsigned int PendingGLError()
  {
    Window->MakeCurrent();
    return glGetError();
  }

  vtkNew<vtkRenderer> Renderer;
  vtkSmartPointer<vtkRenderWindow> Window;
};

/** Mean and largest difference of two RGB images of one size, over every channel. */
inline std::array<double, 2> qorContourTestDifference(vtkImageData *a, vtkImageData *b)
{
  const auto *p = static_cast<const unsigned char *>(a->GetScalarPointer());
  const auto *q = static_cast<const unsigned char *>(b->GetScalarPointer());
  const vtkIdType values = 3 * a->GetNumberOfPoints();
  double sum = 0;
  double largest = 0;
  for (vtkIdType i = 0; i < values; ++i)
  {
    const double d = std::abs(static_cast<int>(p[i]) - static_cast<int>(q[i]));
    sum += d;
    largest = std::max(largest, d);
  }
  return { sum / values, largest };
}

#endif
