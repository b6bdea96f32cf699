#ifndef qorVolumeSlicePipeInterface_h
#define qorVolumeSlicePipeInterface_h

class vtkLookupTable;

/**
  What the slice views ask of a pipe that shows a volume as textured slices, beyond the plane
  itself (`qorSlicePipeInterface`): the orthogonal and the arbitrary volume slice implement
  it. The pipes live in a library above the views, which find this interface on a pipe with
  `dynamic_cast`.
*/
class qorVolumeSlicePipeInterface
{
public:
  /**
    Before `Create`: the direction of a pipe that slices across the volume's axes (0..2 across
    x, y or z, 3 all three; a pipe that cuts along any plane has no direction and ignores it),
    the point the slices pass through (null: the centre of the volume) and the texture
    interpolation. The volume's box corners and bounds outline stay off.
  */
  virtual void InitializeSlice(int direction, const double *origin, bool interpolate) = 0;
  /** Tick marks at the volume's z planes. */
  virtual void SetShowTicks(bool show) = 0;
  /** The slices' interpolation, on for 1; the pipe re-cuts or re-renders as it needs. */
  virtual void SetInterpolation(int interpolation) = 0;
  /**
    A table for the slices in place of the material's, applied and re-rendered; null gives the
    slices the material's table back.
  */
  virtual void SetColorLookupTable(vtkLookupTable *lut) = 0;

protected:
  // Pipes are reference counted: nothing deletes one through this interface.
  virtual ~qorVolumeSlicePipeInterface() = default;
};

#endif
