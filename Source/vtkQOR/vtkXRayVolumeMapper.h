#ifndef vtkXRayVolumeMapper_h
#define vtkXRayVolumeMapper_h

#include "vtkQORXRayExposure.h"    // held by value
#include "vtkQORXRaySliceStacks.h" // held by value

#include <vtkSmartPointer.h> // held by value
#include <vtkVolumeMapper.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class vtkMatrix4x4;
class vtkOpenGLRenderWindow;
class vtkWindow;

/**
  Draws a scalar volume (an image or a rectilinear grid with one component) as a digitally
  reconstructed radiograph: every pixel shows the integral, along its viewing ray, of the values
  above the low end of the scalar range, brought to grey levels by an automatic exposure from
  the image's own histogram, a gamma curve and a tint colour, and added to what the frame
  already holds.

  The volume is resampled into three stacks of slice textures, one per axis, whose texels carry
  each value as three 3-bit digits (`vtkQORXRaySliceStacks`); a stack is made the first time the
  camera looks along its axis. A frame adds the slices of the stack most nearly facing the
  camera in an 8-bit framebuffer, reads the sums back after every group of at most 36 slices,
  reassembles the digits into integers and adds them, weighted by the slab thickness along the
  ray, into an image of doubles. While camera, viewport, input and volume pose stay the same,
  later frames only map and draw that image again, so exposure, gamma and colour change without
  a new accumulation. While the renderer has less than 0.3 s for a frame, the image is made at
  256 or 512 pixels and stretched over the viewport.

  Exposure correction, gamma and colour are shared by every mapper of the process; they are
  set from the GUI thread.
*/
class vtkXRayVolumeMapper : public vtkVolumeMapper
{
public:
  static vtkXRayVolumeMapper *New();
  vtkTypeMacro(vtkXRayVolumeMapper, vtkVolumeMapper);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  ///@{
  /**
    Correction of the low and of the high end of the automatic exposure, each a share of the
    exposed range in [-1, 1] (default: 0, 0). A pair with a value outside is refused as a whole:
    false, and nothing changes.
  */
  static bool SetExposureCorrection(const double correction[2]);
  static void GetExposureCorrection(double correction[2]);
  ///@}
  ///@{
  /** Gamma of the grey levels, in [0.1, 3] (default: 1.6); false, changing nothing, outside. */
  static bool SetGamma(double gamma);
  static double GetGamma();
  ///@}
  /** Tint of the image, each in 0..1 (default: 0.5, 0.5, 0.5). */
  static void SetColor(double red, double green, double blue);

  /** Accumulates the radiograph of the current view, or draws the one kept for it. */
  void Render(vtkRenderer *renderer, vtkVolume *volume) override;
  /**
    The input's bounds; none (null) while there is no input or it cannot be drawn. VTK culls a
    volume whose bounds are not set before its mapper runs: unknown bounds keep it, so `Render`
    tells what is wrong with the input. A missing input, which VTK never asks a mapper to
    draw, is told here, once each time it goes missing.
  */
  double *GetBounds() override;
  using Superclass::GetBounds;
  /** Frees the textures and buffers held in `window`'s OpenGL context. */
  void ReleaseGraphicsResources(vtkWindow *window) override;

  /** Bytes of the full-size slice textures made so far. */
  vtkGetMacro(AllocatedTextureMemory, vtkTypeInt64);
  /**
    Percentage of the slices drawn in the last accumulation whose texture was resident in video
    memory; OpenGL no longer tells, so every drawn slice counts as resident (0 when none was
    drawn).
  */
  vtkGetMacro(PercentageOfResidentTextures, int);

protected:
  vtkXRayVolumeMapper();
  ~vtkXRayVolumeMapper() override;

  /** Decides whether the image kept is the one of this view, else makes room for a new one. */
  void UpdateImageCache(vtkRenderer *renderer, vtkVolume *volume);
  /** A 32-bit key of the input (identity and modification time) and the volume's pose. */
  std::uint32_t ComputeInputChecksum(vtkVolume *volume);
  /** The camera's direction in the volume's frame, and the axis most nearly along it. */
  void ComputeMainAxis(vtkRenderer *renderer, vtkVolume *volume);
  /**
    Smallest and largest x and y (normalised device coordinates) of the corners of `bounds`
    (first and last coordinate per axis) under `matrix`.
  */
  static void ProjectBounds(vtkMatrix4x4 *matrix, const double bounds[6], double footprint[4]);
  /**
    Makes the slice textures of `axis` in `window` unless they are there and current; false when
    the input cannot be drawn.
  */
  bool PrepareTextures(vtkOpenGLRenderWindow *window, int axis);
  /** Whether the input can be drawn; with `report`, says why not. */
  bool IsDataValid(bool report);
  /** Deletes every slice texture. */
  void ReleaseTextures();
  /** Draws the slices of the main axis and adds their sums into the image. */
  void Accumulate(vtkRenderer *renderer, vtkVolume *volume, vtkOpenGLRenderWindow *window);
  /**
    Maps the image to grey levels (coloured when it covers the viewport) into `Pixels`; false,
    with nothing to draw, when the image is empty.
  */
  bool MapImage(vtkRenderer *renderer);
  /** Maps the image and adds it to the frame. */
  void DrawImage(vtkRenderer *renderer);
  /**
    The mapper's clipping planes in the volume's own coordinates, (a, b, c, d) keeping the
    points where a x + b y + c z + d >= 0; six at most.
  */
  std::vector<std::array<float, 4>> EnableClippingPlanes(vtkVolume *volume);

  /** The input, brought up to date. */
  vtkDataSet *GetUpdatedInput();

  vtkTimeStamp BuildTime;
  /** The input the textures were made of; compared, never followed. */
  vtkDataSet *BuiltInput = nullptr;
  vtkQORXRaySliceStacks Stacks;
  int MainAxis = -1;
  int SliceStep = 1;
  vtkSmartPointer<vtkMatrix4x4> ProjectionMatrix;
  vtkSmartPointer<vtkMatrix4x4> VolumeMatrix;
  vtkQORXRayExposure Exposure;
  /** Accumulated values of the image, row by row. */
  std::vector<double> ImageBuffer;
  std::uint32_t CacheKey = 0;
  double FullScale = 0.0;
  bool ImageCached = false;
  int ImageOrigin[2] = {};
  int ImageSize[2] = {};
  bool ReducedResolution = false;
  double ViewDirection[3] = {};
  vtkTypeInt64 AllocatedTextureMemory = 0;
  int PercentageOfResidentTextures = 0;
  /** The missing input has been told since the input went missing. */
  bool MissingInputReported = false;
  /** The mapped image: RGB when it covers the viewport, else one grey byte per pixel. */
  std::vector<unsigned char> Pixels;
  bool PixelsAreRGB = false;

  static double ExposureCorrection[2];
  static double Gamma;
  static float Color[4];

private:
  /**
    Makes one slice's textures, full size and halved, from `levels`: each level's texels after
    the other, four bits a channel.
  */
  bool CreateSliceTexture(vtkOpenGLRenderWindow *window,
                          int axis,
                          int slice,
                          const std::uint16_t *levels);

  /** The OpenGL objects of the textures, the accumulation and the image. */
  struct Drawing;
  std::unique_ptr<Drawing> Drawer;

  vtkXRayVolumeMapper(const vtkXRayVolumeMapper &) = delete;
  void operator=(const vtkXRayVolumeMapper &) = delete;
};

#endif
