#ifndef qorPipeVolumeDecorations_h
#define qorPipeVolumeDecorations_h

#include <vtkSmartPointer.h>

class qorLODActor;
class vtkActor;
class vtkDataSet;
class vtkMapper;
class vtkPlaneSource;
class vtkTexture;
class vtkQORVolumeOrthoSlicer;
class vtkLookupTable;

/**
  The props the volume pipes draw: axis-aligned slices and the marks around their data
  (z-plane ticks, the box's corners, the bounds outline and the ghost of a slice).
*/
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
  /**
    The corners of a sliced volume's box, shown while `visible`. Drawn in the slices' own
    assembly (`withSlices`) they would lie on the slice edges: they are set just outside.
  */
  static vtkSmartPointer<vtkActor> MakeVolumeBox(vtkDataSet *data, bool visible, bool withSlices);
  /** An actor drawing the outline of the bounds. */
  static vtkSmartPointer<qorLODActor> MakeBounds(const double bounds[6]);
  /**
    An invisible, unpickable copy of a slice drawn in the back renderer: in the front one it
    lets the view see and pick the slice.
  */
  static vtkSmartPointer<vtkActor> MakeGhost(vtkMapper *sliceMapper);

  /** A slicer of the data across axis `direction` (0..2) through `origin`. */
  static vtkSmartPointer<vtkQORVolumeOrthoSlicer> MakeSlicer(vtkDataSet *data,
                                                             int direction,
                                                             const double origin[3]);
  /** The texture of a slicer's cut, coloured through the table, not repeated. */
  static vtkSmartPointer<vtkTexture> MakeSliceTexture(vtkQORVolumeOrthoSlicer *slicer,
                                                      vtkLookupTable *lut,
                                                      int interpolate);
  /**
    A rectangle over the bounds, across axis `direction` (0..2) at `coordinate` on it: its
    first side runs along the next axis after `direction`'s (x before z), the second along the
    remaining one.
  */
  static vtkSmartPointer<vtkPlaneSource> MakeSliceRectangle(const double bounds[6],
                                                            int direction,
                                                            double coordinate);
  /** An actor drawing the rectangle with the texture, unlit, at the opacity. */
  static vtkSmartPointer<vtkActor> MakeSliceActor(vtkPlaneSource *rectangle,
                                                  vtkTexture *texture,
                                                  double opacity);
};

#endif
