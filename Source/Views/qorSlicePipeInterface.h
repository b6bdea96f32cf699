#ifndef qorSlicePipeInterface_h
#define qorSlicePipeInterface_h

/**
  What views ask of a pipe that shows its node cut by one plane: the volume slices and the
  slice pipes of surfaces, polylines, meshes and polyline graphs implement it. The pipes live
  in a library above the views, which find this interface on a pipe with `dynamic_cast`.
*/
class qorSlicePipeInterface
{
public:
  /** Copies the plane; a null pointer skips that value. */
  virtual void GetSlice(double origin[3], double normal[3]) = 0;
  /** Moves the plane, also before the pipe's `Create`; a null pointer keeps that value. */
  virtual void SetSlice(const double origin[3], const double normal[3]) = 0;

protected:
  // Pipes are reference counted: nothing deletes one through this interface.
  virtual ~qorSlicePipeInterface() = default;
};

#endif
