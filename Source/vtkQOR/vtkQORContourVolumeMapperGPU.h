#ifndef vtkQORContourVolumeMapperGPU_h
#define vtkQORContourVolumeMapperGPU_h

#include "vtkQORContourVolumeMapper.h"

#include <cstdint>
#include <memory>
#include <string>

class vtkOpenGLRenderWindow;
class vtkQORContourHistoPyramid;

/**
  The iso-surface mapper of 8- and 16-bit integer, float and double volumes that draws on the
  graphics card. Its GPU way (`GPUEnabled`, default On) counts the surface's vertices in a
  histogram pyramid and draws them as lit points, in the render window's own OpenGL context,
  with programs read from the application's shader folder ("Shaders/" beside the program).
  The pyramid is built again only when the contour value or the input changes.

  Double volumes, inputs other than images and anything the GPU way cannot do (an OpenGL older
  than 3.2, textures beyond the card's limits or memory, a missing or broken shader file, a
  surface of 2^24 vertices or more) are drawn on the CPU, as `vtkQORContourVolumeMapper` draws
  them, with two differences: only those six element types are drawn, and the normals of 8- and
  16-bit data come from integer gradients, as in the extracted surface. Once the GPU way has
  failed the mapper stays on the CPU.
*/
class vtkQORContourVolumeMapperGPU : public vtkQORContourVolumeMapper
{
public:
  static vtkQORContourVolumeMapperGPU *New();
  vtkTypeMacro(vtkQORContourVolumeMapperGPU, vtkQORContourVolumeMapper);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  ///@{
  /**
    Whether the surface is drawn on the graphics card while it can be (default: On). Switching
    it on forgets the CPU caches; switching it off has the pyramid built again when it is next
    switched on.
  */
  virtual void SetGPUEnabled(int enabled);
  vtkGetMacro(GPUEnabled, int);
  ///@}

  /** Draws one frame of the surface; other element types are refused. */
  void Render(vtkRenderer *renderer, vtkVolume *volume) override;
  /** Frees what the drawing holds in `window`'s OpenGL context. */
  void ReleaseGraphicsResources(vtkWindow *window) override;

  /**
    Bytes of video memory the driver reports for the current OpenGL context; 0 when it does not
    tell.
  */
  static std::uint64_t QueryVideoMemory();

protected:
  vtkQORContourVolumeMapperGPU();
  ~vtkQORContourVolumeMapperGPU() override;

  /**
    Draws the frame on the graphics card; false, with nothing drawn, when the GPU way is not to
    be had (then the CPU way draws from now on) or the surface has more vertices than the
    pyramid counts exactly (then the CPU way draws while the contour value stays).
  */
  bool DrawIsosurfaceGPU(vtkRenderer *renderer, vtkVolume *volume, vtkDataArray *scalars);
  /**
    Makes what the GPU way needs in `window` for the current input, unless it is there; false,
    with the GPU way given up, when it cannot be had.
  */
  bool InitializeGPURendering(vtkOpenGLRenderWindow *window, vtkDataArray *scalars);
  /** Frees the textures, framebuffers, programs and key buffer of the GPU way. */
  void ReleaseGPUResources();
  /**
    Draws the outline of the faces of the volume's box through its first sample `first`, the
    z, y and x faces in blue, green and red, over `extent`.
  */
  void DrawVolumeFrame(vtkRenderer *renderer,
                       vtkVolume *volume,
                       const double first[3],
                       const double extent[3]);

  int GPUEnabled = 1;
  /** Cleared for good when the GPU way fails or the input is not an image. */
  int GPUAvailable = 1;
  /** The pyramid holds the counts for `PyramidContourValue`. */
  int PyramidBuilt = 0;
  float PyramidContourValue = 0.0f;
  /** Where the shader files are read from, with a final '/'. */
  std::string ShaderFolder;
  std::unique_ptr<vtkQORContourHistoPyramid> Pyramid;
  /** The input whose scalars the volume texture holds, and when they were staged. */
  vtkDataSet *StagedInput = nullptr;
  vtkTimeStamp StageTime;

private:
  /** The outline's drawing. */
  struct Frame;
  std::unique_ptr<Frame> Outline;

  vtkQORContourVolumeMapperGPU(const vtkQORContourVolumeMapperGPU &) = delete;
  void operator=(const vtkQORContourVolumeMapperGPU &) = delete;
};

#endif
