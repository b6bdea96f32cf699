#ifndef vtkQORContourVolumeMapper_h
#define vtkQORContourVolumeMapper_h

#include "vtkQORContourBlockTable.h"    // held by value
#include "vtkQORContourTriangleCache.h" // held by value
#include "vtkQORScalarDispatch.h"       // the scalar types taken

#include <vtkSmartPointer.h> // held by value
#include <vtkVolumeMapper.h>

#include <memory>

class vtkDataArray;
class vtkMatrix4x4;
class vtkPolyData;
class vtkWindow;

/**
  Iso-surface of a scalar volume (an image or a rectilinear grid with one scalar component) at
  `ContourValue`, found by marching cubes. A min-max table over blocks of 8 x 8 x 8 cells lets
  every pass skip the blocks that cannot hold the surface, and four levels of detail sample
  every 2^L-th point; the level is chosen from estimated triangle counts and drawing times
  against a bound of 2,000,000 triangles. `GetOutput` hands the surface out as poly data with
  point normals.

  In a `vtkVolume` the mapper draws the surface itself, in the renderer's OpenGL context: the
  first frame at a contour value runs marching cubes and draws the triangles as they are made,
  the second (once the count is known and at most 2,000,000) keeps the triangles of the drawn
  level and of every coarser level in caches, and later frames draw a cache. A transparent
  surface (`Opacity` below 1) is drawn back to front, after a depth sort. The mapper's clipping
  planes clip the surface, six of them at most.

  The statistics of the passes (triangles and drawing times per level) are kept for the
  contour value they were made for, `BuiltContourValue`; a statistic is known when it is not
  negative and that value equals `ContourValue`.
*/
class vtkQORContourVolumeMapper : public vtkVolumeMapper
{
public:
  static vtkQORContourVolumeMapper *New();
  vtkTypeMacro(vtkQORContourVolumeMapper, vtkVolumeMapper);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  ///@{
  /** The iso-value (default: 0). A new value makes the next pass count its triangles again. */
  void SetContourValue(float value)
  {
    if (value != this->ContourValue)
    {
      this->ContourValue = value;
      this->CacheValid = false;
    }
  }
  vtkGetMacro(ContourValue, float);
  ///@}

  /** Opacity of the surface; below 1 the drawing time limits the level too (default: 1). */
  void SetOpacity(double opacity) { this->Opacity = opacity; }

  ///@{
  /** Choose the drawing level automatically (default: On). */
  vtkGetMacro(AutoLODRender, int);
  virtual void AutoLODRenderOn() { this->AutoLODRender = 1; }
  virtual void AutoLODRenderOff() { this->AutoLODRender = 0; }
  ///@}
  ///@{
  /** Choose the extraction level automatically, replacing the level asked for (default: On). */
  vtkGetMacro(AutoLODCreate, int);
  virtual void AutoLODCreateOn() { this->AutoLODCreate = 1; }
  virtual void AutoLODCreateOff() { this->AutoLODCreate = 0; }
  ///@}
  ///@{
  /**
    Drop cells that lie inside the large 2-D contours of the slices around them, traced in char
    and 16-bit data only (default: Off).
  */
  vtkGetMacro(EnableContourAnalysis, int);
  virtual void EnableContourAnalysisOn() { this->EnableContourAnalysis = 1; }
  virtual void EnableContourAnalysisOff() { this->EnableContourAnalysis = 0; }
  ///@}

  /** Draws one frame of the surface: from a cache when one is ready, else by marching cubes. */
  void Render(vtkRenderer *renderer, vtkVolume *volume) override;
  /** Frees what the drawing holds in `window`'s OpenGL context. */
  void ReleaseGraphicsResources(vtkWindow *window) override;

  /**
    The surface at `level` (0 to 3) as triangles with shared points and point normals, written
    into `output`, or into a new poly data the caller owns when `output` is null. Null for a
    level out of range or an input that cannot be contoured; char, 16-bit, float and double
    scalars only.
  */
  vtkPolyData *GetOutput(int level, vtkPolyData *output = nullptr);

  /** Share of the blocks whose value range holds `value`; 0 without a contourable input. */
  float EstimateRelevantVolume(double value);

protected:
  vtkQORContourVolumeMapper();
  ~vtkQORContourVolumeMapper() override;

  /** The scalar types surfaces are extracted from. */
  using ExtractionTypes =
    vtkQORScalarDispatch<char, signed char, unsigned char, short, unsigned short, float, double>;
  /** The scalar types a frame is drawn from: those of extraction and 32- and 64-bit integers. */
  using RenderTypes = vtkQORScalarDispatch<char,
                                           signed char,
                                           unsigned char,
                                           short,
                                           unsigned short,
                                           float,
                                           double,
                                           int,
                                           unsigned int,
                                           long,
                                           unsigned long>;

  /** Forgets the block table, the caches and every statistic. */
  void ReleaseData();
  /** Forgets the caches and the statistics of the last contour value. */
  void InvalidateCaches();

  /**
    A frame drawn on the CPU: the cache of the chosen level when it is valid, else a
    marching-cubes pass over `scalars`, the input's point scalars.
  */
  void RenderCPU(vtkRenderer *renderer, vtkVolume *volume, vtkDataArray *scalars);
  /**
    The marching-cubes drawing pass: draws the chosen level as it is made, or, once its count is
    known, fills the caches of that level and every coarser one and draws the chosen one.
  */
  template<class T>
  void RenderMCubes(vtkRenderer *renderer, vtkVolume *volume, const T *scalars);
  /** Draws a level's cache, sorted back to front when transparent; records its drawing time. */
  void DrawCache(vtkRenderer *renderer, vtkVolume *volume, int level);
  /**
    Brings a level's drawing order back to front for `matrix` (row-major, from the volume's data
    coordinates to normalised device coordinates): all of it, or one window per frame.
  */
  void SortTriangles(int level, bool full, const double matrix[16]);
  /**
    With `enable` sets up the drawing: blending, depth test, no multisampling, clipping planes,
    the volume's matrix and a material from its property; without, restores what was changed.
  */
  void SetupGLState(bool enable, vtkRenderer *renderer, vtkVolume *volume);
  /** Clips the drawing by the mapper's clipping planes, as many as can be had. */
  void EnableClippingPlanes();
  /** Draws the triangles a level's cache holds, in its sorted order or as they stand. */
  void DrawTriangles(vtkRenderer *renderer, int level, bool sorted);

  /** Drawing level: the first below 2,000,000 triangles that, when transparent, fits the renderer's
   * time. */
  int ChooseLODRender(vtkRenderer *renderer);
  /** Extraction level: the first estimated below 2,000,000 triangles. */
  int ChooseLODCreate();
  /** Triangles of a level: counted, scaled from a counted level, or estimated from the blocks. */
  int EstimateTrianglesNumber(int level);
  /** Two triangles per sampled cell of every block that holds the contour value. */
  int EstimateTrianglesFromBlocks(int level);
  /** Seconds to draw a level's triangles: measured, scaled, or a fifth of a marching-cubes pass. */
  float EstimateTimeToDrawDC(int level);

  /** Builds the block table when there is none or the input changed since; false for an input that
   * cannot be contoured. */
  template<class T>
  bool PrepareAccelerationData(const T *scalars);
  /** Whether the input can be contoured; with `report`, says why not. */
  bool IsDataValid(bool report);
  template<class T>
  void ExtractSurface(int level, vtkPolyData *output, const T *scalars);

  /** The input, brought up to date. */
  vtkDataSet *GetUpdatedInput();
  /** `EstimateRelevantVolume` of the input as it stands. */
  float CountRelevantBlocks(double value);
  bool IsKnown(float statistic) const
  {
    return statistic >= 0 && this->BuiltContourValue == this->ContourValue;
  }

  static constexpr int NumberOfLods = vtkQORContourBlockTable::NumberOfLods;
  static constexpr int MaximumTriangles = 2000000;
  /**
    Room of the stream through which a surface is drawn while its size is unknown or too large
    to cache: the triangles of sixteen blocks at most.
  */
  static constexpr int StreamTriangles = 16 * 5 * 512;
  /** Planes VTK's poly-data drawing clips by. */
  static constexpr int MaximumClippingPlanes = 6;

  vtkTimeStamp BuildTime;
  /** The input the table was built for; compared, never followed. */
  vtkDataSet *BuiltInput = nullptr;
  vtkQORContourBlockTable Blocks;
  float ContourValue = 0.0f;
  int AutoLODRender = 1;
  int AutoLODCreate = 1;
  int EnableContourAnalysis = 0;
  double Opacity = 1.0;
  double ScalarMaximum = 0.0;

  int VoxelsRendered = 0;
  int VoxelsSkipped = 0;
  float SkippedVoxelBlocks = 0.0f;
  float TimeToDrawRMC[NumberOfLods];
  float TimeToDrawDC[NumberOfLods];
  int NumberOfTriangles[NumberOfLods];
  int CreatedTriangles = 0;
  bool CacheValid = false;
  float BuiltContourValue = 1e38f;

  /** Relevant blocks at `EstimatedContourValue`, remembered until the value or the table changes.
   */
  float EstimatedContourValue = 1e38f;
  float EstimatedRelevantBlocks = -1.0f;

  /** Per level its triangles, with their capacity and transparent drawing order. */
  vtkQORContourTriangleCache TrianglesCache[NumberOfLods];
  /** Where the next partial depth sort's window lies. */
  int SortWindow = 0;
  /** The volume's matrix of the frame being drawn. */
  vtkSmartPointer<vtkMatrix4x4> VolumeMatrix;
  /** Normals of 8- and 16-bit data from integer gradients while drawing (default: float). */
  bool IntegerGradientDrawing = false;

private:
  /** The VTK objects that draw the caches, and the OpenGL state saved for a frame. */
  struct Drawing;
  std::unique_ptr<Drawing> Drawer;

  vtkQORContourVolumeMapper(const vtkQORContourVolumeMapper &) = delete;
  void operator=(const vtkQORContourVolumeMapper &) = delete;
};

#endif
