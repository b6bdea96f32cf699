#ifndef qorSlicerSlicePipeInterface_h
#define qorSlicerSlicePipeInterface_h

/**
  What the radiograph views ask of the pipe that draws a slicer as the borders of its plane,
  cut by two parallel planes. The pipe lives in a library above the views, which find this
  interface on a pipe with `dynamic_cast`.
*/
class qorSlicerSlicePipeInterface
{
public:
  /**
    The origins of the upper and the lower cutting plane and their common normal, in world
    coordinates; given before `Create`, and the cuts are made again when given after.
  */
  virtual void SetSlicerSlices(const double upperOrigin[3],
                               const double lowerOrigin[3],
                               const double normal[3]) = 0;

protected:
  // Pipes are reference counted: nothing deletes one through this interface.
  virtual ~qorSlicerSlicePipeInterface() = default;
};

#endif
