#ifndef qorBenchmarkVolumeScene_h
#define qorBenchmarkVolumeScene_h

#include <vtkSmartPointer.h>

class vtkRenderWindow;
class vtkRenderer;

/**
  An off-screen square window whose renderer looks at the phantom from the front of the patient,
  the whole body in view: what the volume rendering rows draw, each side in a window of its own.
*/
class qorBenchmarkVolumeScene
{
public:
  explicit qorBenchmarkVolumeScene(int size);

  /** Draws one frame and waits until it is done. */
  void Frame();
  /** Turns the view a little, so that the next frame is a new one. */
  void Turn(double degrees);

  vtkSmartPointer<vtkRenderWindow> Window;
  vtkSmartPointer<vtkRenderer> Renderer;
};

#endif
