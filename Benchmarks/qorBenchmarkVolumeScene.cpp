/*
 * Makes a square off-screen window whose camera faces the phantom's centre from the front, with z
 * up. Frame draws and blocks until drawing ends. Turn orbits the camera so the next frame is not a
 * repeat.
 */
#include "qorBenchmarkVolumeScene.h"

#include "qorBenchmark.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

qorBenchmarkVolumeScene::qorBenchmarkVolumeScene(int size)
  : Window(vtkSmartPointer<vtkRenderWindow>::New())
  , Renderer(vtkSmartPointer<vtkRenderer>::New())
{
  this->Window->SetOffScreenRendering(1);
  this->Window->SetMultiSamples(0);
  this->Window->SetSize(size, size);
  this->Window->AddRenderer(this->Renderer);
  const double *bounds = qorBenchmark::Phantom()->GetBounds();
  const double centre[3] = { (bounds[0] + bounds[1]) / 2,
                             (bounds[2] + bounds[3]) / 2,
                             (bounds[4] + bounds[5]) / 2 };
  vtkCamera *camera = this->Renderer->GetActiveCamera();
  camera->SetFocalPoint(centre);
  // The camera stands twice the body's height in front. For the full phantom that is 2 × 399 mm,
  // about 798 mm before the centre along −y.
  camera->SetPosition(centre[0], centre[1] - 2.0 * (bounds[5] - bounds[4]), centre[2]);
  camera->SetViewUp(0, 0, 1);
  camera->SetViewAngle(30);
  this->Renderer->ResetCameraClippingRange();
}

void qorBenchmarkVolumeScene::Frame()
{
  this->Window->Render();
  // Render can return before the graphics work ends; waiting puts that work inside the timing.
  this->Window->WaitForCompletion();
}

void qorBenchmarkVolumeScene::Turn(double degrees)
{
  this->Renderer->GetActiveCamera()->Azimuth(degrees);
  // The camera moved, so the near and far planes are fitted again.
  this->Renderer->ResetCameraClippingRange();
}
