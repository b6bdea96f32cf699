#ifndef vtkQORAdaptiveVolumeMapper_h
#define vtkQORAdaptiveVolumeMapper_h

#include "vtkQORScalarDispatch.h" // the scalar types rendered

#include <vtkTimeStamp.h> // held by value
#include <vtkVolumeMapper.h>

#include <atomic>  // the shared statistics counters
#include <cstdint> // the view key and the 16-bit gradient volume
#include <memory>  // the worker and the drawing resources
#include <vector>  // the tables

class vtkMatrix4x4;
class vtkTimerLog;
class vtkVolumeProperty;

/**
  Renders a scalar volume (an image or a rectilinear grid with one 8- or 16-bit integer
  component) by ray casting on the CPU through the 2-D transfer function of its
  `vtkVolumeProperty2`, built for interaction speed:

  - rays are cast on a 4 x 4 grid of pixels and in between only where neighbouring colours
    disagree; elsewhere pixels are interpolated;
  - screen regions onto which no 8 x 8 x 8 block with visible values projects are skipped, and
    so are such blocks along each ray; rays stop once nearly opaque;
  - when the last full-quality frame took longer than the renderer allows, frames are drawn
    in a coarser mode (level of detail) until a frame is fast enough again;
  - a frame whose view and transfer function did not change draws the previous image again,
    casting only where the depth of the other props changed;
  - where VTK's default thread count is above 1, the image is split into bands shared between
    the rendering thread and one worker thread, which sleeps on a condition variable between
    frames and is joined when the mapper goes.

  The finished image is added to the frame buffer through a textured quad of the renderer's
  OpenGL context. Input errors are raised as VTK errors of the mapper. The tables are built in
  `PrepareData` (per volume) and `PrepareTransferFunction` (per change of the property), which
  a caller may also run on another thread while no frame of the mapper runs. Frames must always
  come from the same thread.
*/
class vtkQORAdaptiveVolumeMapper : public vtkVolumeMapper
{
public:
  static vtkQORAdaptiveVolumeMapper *New();
  vtkTypeMacro(vtkQORAdaptiveVolumeMapper, vtkVolumeMapper);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  /** Brings an image or rectilinear-grid input up to date over its whole extent, then
   * `PrepareData`. */
  using Superclass::Update;
  void Update() override;

  /** Draws one frame of the volume. */
  void Render(vtkRenderer *renderer, vtkVolume *volume) override;

  void ReleaseGraphicsResources(vtkWindow *window) override;

  ///@{
  /** Allow the coarser mode when frames are too slow (default: On). Not a modification. */
  virtual int GetEnableAutoLOD() { return this->EnableAutoLOD; }
  virtual void EnableAutoLODOn() { this->EnableAutoLOD = 1; }
  virtual void EnableAutoLODOff() { this->EnableAutoLOD = 0; }
  ///@}

  /** Smallest and largest scalar of the input; INT_MIN and INT_MAX when it cannot be used. */
  void GetDataRange(int range[2]);
  /** 0 and the largest gradient magnitude of the input; 0 and 1e299 when it cannot be used. */
  void GetGradientRange(double range[2]);

  /**
    Builds the per-volume tables (coordinates, blocks, gradient magnitudes) for the current
    input when they are missing or older than the input; false, after reporting why, for an
    input that cannot be rendered or when memory runs out.
  */
  virtual bool PrepareData();

  /**
    Samples the transfer function of `property` (a `vtkVolumeProperty2`) into the
    classification tables when the property, its transfer function or the tables changed;
    false when there is nothing to sample.
  */
  virtual bool PrepareTransferFunction(vtkVolumeProperty *property);

  /** Forgets the last view, so that the next frame is drawn afresh. */
  virtual void ResetViewKey() { this->ViewKey = 0; }

protected:
  vtkQORAdaptiveVolumeMapper();
  ~vtkQORAdaptiveVolumeMapper() override;

  /** One light taken into volume coordinates. */
  struct LightRecord
  {
    bool Positional;
    double Position[3];
    double Direction[3];
    double Intensity;
  };
  /** Rows Y0..Y1 and columns X0..X1 of the image, ends included. */
  struct Band
  {
    int X0, X1, Y0, Y1;
  };

  static constexpr int MaximumNumberOfLights = 16;
  static constexpr int MaximumNumberOfBands = 16;
  /** Mask value of a pixel onto which no visible block projects. */
  static constexpr unsigned char Uncovered = 17;
  static constexpr int GradientLevels = 65536;

  /** Whether the input can be rendered; with `report`, raises the reason as a VTK error. */
  bool IsDataValid(bool report);
  /** Frees the per-volume tables, the image buffers and the sampled tables. */
  void ReleaseData();
  template<class T>
  void ComputeGradients(const T *scalars);
  /** Fills the coordinate arrays and repairs a displaced rectilinear point; false for no grid. */
  bool ComputeCoordinates();
  /** The slice lookup of unevenly spaced z coordinates. */
  void ComputeSliceLookup();
  /** Level 0 (cast cell by cell) or 3 (crossed whole) of every block for this frame. */
  virtual void ComputeBlockLevels();

  /** The frame proper: tables, level of detail, view, mask, bands, drawing. */
  void RenderFrame(vtkRenderer *renderer, vtkVolume *volume);
  /** Seconds the renderer allows each of its volumes. */
  double ComputeTimeBudget(vtkRenderer *renderer);
  /**
    Frame set-up: other props, view, block levels, depth read-back, image clearing, bands;
    false when the volume covers no pixel.
  */
  virtual bool PrepareView(vtkRenderer *renderer, vtkVolume *volume);
  /** Takes the camera and the volume's matrix into `SetView`. */
  virtual bool ComputeView(vtkRenderer *renderer, vtkVolume *volume);
  /**
    The view of a frame from the volume-to-normalised-device matrix (16 values, row-major) and
    the viewport size: the view key, same view and incremental flags, the matrices, the image
    window and its buffers; false when the image window is empty.
  */
  bool SetView(const double volumeToScreen[16], int width, int height);
  /** Splits the image window into the bands of this frame. */
  void ComputeBands();
  /** Marks every image pixel onto which some visible block projects (CPU rasterisation). */
  virtual void RenderBlockMask();
  /** The renderer's lights in volume coordinates; none without a renderer. */
  virtual void PrepareLights(vtkRenderer *renderer, vtkVolume *volume);
  /** Renders the bands on this thread and the worker. */
  void RenderBands();
  /** The worker thread: renders bands of each frame it is woken for, until told to stop. */
  void WorkerMain();
  /** Samples one band adaptively into the image. */
  void RenderTile(const Band &band);
  template<class T>
  void RenderTileOfType(const Band &band);
  /** Adds the image to the frame buffer over the image window. */
  void DrawImage(vtkRenderer *renderer);
  /** Reads the depth buffer over the image window into `Depth`. */
  void ReadDepth(vtkRenderer *renderer);

  /**
    The ray through viewport pixel (x, y) ending at normalised depth `depth` (-1..1): its unit
    direction, its start as an index position and its distance per index unit along each axis.
    Returns the ray's length from its entry into the volume, or -1 when it misses.
  */
  double SetupRay(int x, int y, double depth, double direction[3], double start[3], double step[3])
    const;
  /**
    Casts the ray of pixel (x, y) and writes its red, green and blue into `pixel`; false, the
    pixel untouched, when the ray misses the volume.
  */
  template<class T>
  bool CastRay(int x, int y, double depth, unsigned char *pixel, const T *scalars) const;

  // Settings
  int EnableAutoLOD = 1;

  // Per-volume tables
  bool DataPrepared = false;
  /** The input the tables were built for; compared, never followed. */
  vtkDataSet *PreparedInput = nullptr;
  vtkTimeStamp DataTime;
  int Dimensions[3] = {};
  double IndexLimit[3] = {};
  /** Point coordinates of each axis followed by 8 copies of the end value. */
  std::vector<double> Coordinates[3];
  double FirstCoordinate[3] = {};
  double Bounds[6] = {};
  double InverseSpacing[3] = {};
  vtkIdType VoxelStrides[3] = {};
  vtkIdType CornerOffsets[8] = {};
  int BlockCounts[3] = {};
  int LastBlock[3] = {};
  vtkIdType BlockStrides[3] = {};
  std::vector<int> BlockMin;
  std::vector<int> BlockMax;
  std::vector<double> BlockGradientMax;
  bool NonUniformSlices = false;
  /** Distance to the next slice at steps of 1, 2, 4 and 8 slices, four per slice. */
  std::vector<double> SliceSpacing;
  std::vector<double> SliceLookup;
  double SliceLookupScale = 0.0;
  /** The scalar types the mapper renders. */
  using ScalarTypes = vtkQORScalarDispatch<char, signed char, unsigned char, short, unsigned short>;
  const void *Scalars = nullptr;
  int ScalarType = 0;
  int VoxelSize = 0;
  int DataRange[2] = {};
  std::vector<vtkIdType> NextOffset[3];
  std::vector<vtkIdType> PreviousOffset[3];
  std::vector<double> InverseDistance[3];
  std::vector<std::uint16_t> GradientMagnitudes;
  double GradientRange[2] = {};
  double GradientScale = 0.0;
  double GradientUnit = 0.0;
  std::vector<double> GradientValues;
  std::vector<double> GradientReciprocals;

  // Level of detail
  bool LowResolution = false;
  bool PreviousLowResolution = false;
  double LastFullQualityTime = 0.0;
  int GradientThreshold = 65534;

  // Image
  /** RGBA bytes, rows from the image window's y0; the fourth byte stays 0. */
  std::vector<unsigned char> Image;
  bool Incremental = false;
  std::vector<float> Depth;
  std::vector<float> PreviousDepth;
  std::vector<unsigned char> Mask;
  int NumberOfOtherProps = 0;
  bool OtherProps = false;
  int ViewportSize[2] = {};
  /** The viewport's lower-left corner in the render window. */
  int ViewportOrigin[2] = {};
  /** x0, x1, y0, y1 in viewport pixels, ends included. */
  int ImageWindow[4] = {};
  int ImageSize[2] = {};

  // Bands
  Band Tiles[MaximumNumberOfBands] = {};
  int NumberOfBands = 0;

  // View
  vtkMatrix4x4 *VolumeToScreen;
  vtkMatrix4x4 *ScreenToVolume;
  vtkMatrix4x4 *WorldToVolume;
  std::uint64_t ViewKey = 0;
  bool SameView = false;

  // Transfer function
  int LowestVisibleValue;
  /** One entry per scalar value of the data range, from its minimum. */
  std::vector<int> ValueIndexTable;
  std::vector<int> GradientIndexTable;
  std::vector<double> OpacityTable;
  std::vector<unsigned char> ColorTable;
  bool TransferFunctionUnchanged = false;
  vtkTimeStamp TransferFunctionTime;
  double TerminationThreshold = 0.005;
  double SamplingTime = 0.0;
  vtkTimerLog *SamplingTimer;

  // Blocks and lights
  std::vector<unsigned char> BlockLevels;
  int NumberOfLights = 0;
  LightRecord Lights[MaximumNumberOfLights] = {};

  // Statistics of the last frame
  std::atomic<int> RaysCast{ 0 };
  std::atomic<int> PixelsInterpolated{ 0 };

  /** The worker thread and its hand-over; null where frames run on one thread. */
  struct Worker;
  std::unique_ptr<Worker> BandWorker;
  /** The texture and quad of `DrawImage`, made in the render window's context. */
  struct Drawing;
  std::unique_ptr<Drawing> ImageDrawing;

private:
  vtkQORAdaptiveVolumeMapper(const vtkQORAdaptiveVolumeMapper &) = delete;
  void operator=(const vtkQORAdaptiveVolumeMapper &) = delete;
};

#endif
