#ifndef qorRenderTestHelpers_h
#define qorRenderTestHelpers_h

#include <vtkActor.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

#include <functional>
#include <vector>

/** An off-screen render window of `size` x `size` pixels showing the renderer, black behind. */
inline vtkSmartPointer<vtkRenderWindow> qorMakeOffScreenWindow(vtkRenderer *renderer, int size = 64)
{
  auto window = vtkSmartPointer<vtkRenderWindow>::New();
  window->SetOffScreenRendering(1);
  window->SetSize(size, size);
  window->AddRenderer(renderer);
  renderer->SetBackground(0, 0, 0);
  return window;
}

/** What `render` draws into the window's back buffer, read before it is swapped. */
inline vtkSmartPointer<vtkImageData> qorCaptureRendering(vtkRenderWindow *window,
                                                         const std::function<void()> &render)
{
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window);
  capture->ShouldRerenderOff();
  capture->ReadFrontBufferOff();
  window->SwapBuffersOff();
  render();
  capture->Update();
  window->SwapBuffersOn();
  return capture->GetOutput();
}

/** The red, green and blue of one pixel of an RGB image. */
inline std::vector<int> qorPixel(vtkImageData *image, int x, int y)
{
  const auto *p = static_cast<unsigned char *>(image->GetScalarPointer(x, y, 0));
  return { p[0], p[1], p[2] };
}

/** Pixels of an RGB image that are not black. */
inline int qorLitPixels(vtkImageData *image)
{
  const auto *p = static_cast<const unsigned char *>(image->GetScalarPointer());
  int lit = 0;
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    lit += p[3 * i] + p[3 * i + 1] + p[3 * i + 2] > 0;
  }
  return lit;
}

/**
  A preview as an owner adds it: a plane whose every point has the grey value 100, shown
  through `lut` (made grey here) without shading.
*/
inline void qorAddGreyPlanePreview(vtkRenderer *renderer, vtkLookupTable *lut)
{
  vtkNew<vtkPlaneSource> plane;
  plane->Update();
  vtkNew<vtkPolyData> image;
  image->DeepCopy(plane->GetOutput());
  vtkNew<vtkDoubleArray> grey;
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    grey->InsertNextValue(100);
  }
  image->GetPointData()->SetScalars(grey);
  lut->SetSaturationRange(0, 0);
  lut->SetValueRange(0, 1);
  lut->Build();
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(image);
  mapper->SetLookupTable(lut);
  mapper->UseLookupTableScalarRangeOn();
  vtkNew<vtkActor> preview;
  preview->SetMapper(mapper);
  preview->GetProperty()->SetAmbient(1);
  preview->GetProperty()->SetDiffuse(0);
  renderer->AddActor(preview);
}

#endif
