#ifndef vtkQORVolumeTextureMapper2D_h
#define vtkQORVolumeTextureMapper2D_h

#include <vtkOpenGLGPUVolumeRayCastMapper.h>

/**
  The hardware volume mapper of the texture-based volume-rendering pipe. It renders through
  VTK's GPU ray caster, which blends into the frame and keeps its uploaded textures while the
  mapper, the input and the property are unchanged; it exists so that the pipe names one
  mapper class of its own that a factory override can replace.
*/
class vtkQORVolumeTextureMapper2D : public vtkOpenGLGPUVolumeRayCastMapper
{
public:
  static vtkQORVolumeTextureMapper2D *New();
  vtkTypeMacro(vtkQORVolumeTextureMapper2D, vtkOpenGLGPUVolumeRayCastMapper);

protected:
  vtkQORVolumeTextureMapper2D() = default;
  ~vtkQORVolumeTextureMapper2D() override = default;

private:
  vtkQORVolumeTextureMapper2D(const vtkQORVolumeTextureMapper2D &) = delete;
  void operator=(const vtkQORVolumeTextureMapper2D &) = delete;
};

#endif
