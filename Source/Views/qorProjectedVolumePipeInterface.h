#ifndef qorProjectedVolumePipeInterface_h
#define qorProjectedVolumePipeInterface_h

/**
  What the radiograph views ask of the pipe that shows a volume projected along one axis. The
  pipe lives in a library above the views, which find this interface on a pipe with
  `dynamic_cast`.
*/
class qorProjectedVolumePipeInterface
{
public:
  /**
    Before `Create`: the side the volume is seen from. CAMERA_RX_LEFT or CAMERA_RX_RIGHT
    project along x; any other position is taken as CAMERA_RX_FRONT and projects along y.
  */
  virtual void SetCameraPosition(int cameraPosition) = 0;
  /** The picture's lookup-table range; false, writing nothing, before `Create`. */
  virtual bool GetLutRange(double range[2]) const = 0;
  /** The picture's window from low to high; nothing before `Create`. Does not render. */
  virtual void SetLutRange(double low, double high) = 0;

protected:
  // Pipes are reference counted: nothing deletes one through this interface.
  virtual ~qorProjectedVolumePipeInterface() = default;
};

#endif
