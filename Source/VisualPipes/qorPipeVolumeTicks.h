#ifndef qorPipeVolumeTicks_h
#define qorPipeVolumeTicks_h

#include <vtkSmartPointer.h>

class vtkActor;
class vtkDataSet;

/** The red tick marks the volume pipes draw at the heights of the volume's z planes. */
class qorPipeVolumeTicks
{
public:
  /**
    An unpickable red wireframe actor with one line per tick from (xmax, ymax, z) outwards by a
    thirtieth of the box in x and y, for each z coordinate of a rectilinear grid or each plane
    of image data; no lines for other data.
  */
  static vtkSmartPointer<vtkActor> MakeActor(vtkDataSet *data);
};

#endif
