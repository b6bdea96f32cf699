#ifndef qorPipeVolumeDecorations_h
#define qorPipeVolumeDecorations_h

#include <vtkSmartPointer.h>

class vtkActor;
class vtkDataSet;

/** The marks the volume pipes draw around their data: z-plane ticks and the box's corners. */
class qorPipeVolumeDecorations
{
public:
  /**
    An unpickable red wireframe actor with one line per tick from (xmax, ymax, z) outwards by a
    thirtieth of the box in x and y, for each z coordinate of a rectilinear grid or each plane
    of image data; no lines for other data.
  */
  static vtkSmartPointer<vtkActor> MakeTicks(vtkDataSet *data);
  /** An unpickable actor drawing the corners of the data's bounding box. */
  static vtkSmartPointer<vtkActor> MakeCorners(vtkDataSet *data);
};

#endif
