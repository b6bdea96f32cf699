#ifndef vtkQORVolumeRayCastMapper_h
#define vtkQORVolumeRayCastMapper_h

#include <vtkFixedPointVolumeRayCastMapper.h>

#include <vector>

/**
  The fixed-point ray caster of the maximum-intensity-projection pipe. It casts rays only
  when something that changes the cast image changed since the last complete frame: the
  camera, the volume's pose, the image layout, the input, the volume property or the mapper's
  own settings. Otherwise it draws the image of the last cast again, which keeps redraws for
  overlays and other props cheap.

  Only unsigned 8-bit and unsigned 16-bit scalars are rendered.
*/
class vtkQORVolumeRayCastMapper : public vtkFixedPointVolumeRayCastMapper
{
public:
  static vtkQORVolumeRayCastMapper *New();
  vtkTypeMacro(vtkQORVolumeRayCastMapper, vtkFixedPointVolumeRayCastMapper);

  void Render(vtkRenderer *renderer, vtkVolume *volume) override;

protected:
  vtkQORVolumeRayCastMapper() = default;
  ~vtkQORVolumeRayCastMapper() override = default;

  /** Casts the rays of the prepared frame. */
  virtual void CastRays();

  /** What the cast image depends on, besides the image buffer's content. */
  struct CastState
  {
    int ImageOrigin[2] = {};
    int ImageViewportSize[2] = {};
    int ImageInUseSize[2] = {};
    int ImageMemorySize[2] = {};
    const unsigned short *Image = nullptr;
    vtkMTimeType InputTime = 0;
    vtkMTimeType PropertyTime = 0;
    vtkMTimeType MapperTime = 0;
    double ViewToVoxels[16] = {};
    double VolumeMatrix[16] = {};

    bool operator==(const CastState &other) const;
  };

  CastState CurrentCastState(vtkVolume *volume);

  /** The state of the last complete cast; meaningful only while `HasCastImage` is true. */
  CastState LastCast;
  bool HasCastImage = false;
  /** The image of the last complete cast, restored when the state is unchanged. */
  std::vector<unsigned short> CastImage;

private:
  vtkQORVolumeRayCastMapper(const vtkQORVolumeRayCastMapper &) = delete;
  void operator=(const vtkQORVolumeRayCastMapper &) = delete;
};

#endif
