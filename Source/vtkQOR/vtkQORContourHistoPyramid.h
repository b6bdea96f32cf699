#ifndef vtkQORContourHistoPyramid_h
#define vtkQORContourHistoPyramid_h

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class vtkDataArray;
class vtkMatrix3x3;
class vtkMatrix4x4;
class vtkOpenGLRenderWindow;
class vtkShader;

/**
  The iso-surface of a volume found on the graphics card. The scalars are loaded as a 3-D
  texture of `TextureSize` x `TextureSize` x `TextureSlices` texels; a base-level pass writes,
  into level 0 of a square float texture that lays the slices out as tiles, how many surface
  vertices each cell gives at the iso-value, and reduction passes add 2 x 2 texels into each
  coarser level up to a single texel whose four channels add up to the number of vertices.
  Drawing then sends that many points, each of which a vertex program turns into one surface
  vertex by walking down the pyramid, and a fragment program lights it.

  The programs are read from five files under the shader folder; their texts get the sizes as
  "#define" lines after their version line. Compile and link logs go to the application log.
  Everything lives in the OpenGL context of one render window, which must be current.
*/
class vtkQORContourHistoPyramid
{
public:
  /** Keys drawn by one draw call, the vertices of the key buffer. */
  static constexpr unsigned int KeyBatchSize = 1048575;
  /** Vertices the pyramid counts exactly: its float channels hold whole numbers up to 2^24. */
  static constexpr unsigned int MaximumKeyCount = 1u << 24;
  /** Bytes the driver is left beyond what the textures need. */
  static constexpr std::uint64_t VideoMemoryReserve = 50000000;
  /** The shader files under the shader folder, in the order they are built. */
  static const char *const ShaderFiles[5];

  /** Receives the errors (`error` true) and warnings of `Create`. */
  using Report = std::function<void(bool error, const std::string &text)>;

  /** What one frame draws with: matrices from the volume's centred frame, the eye, the view. */
  struct View
  {
    /** To normalised device coordinates. */
    vtkMatrix4x4 *ToDevice = nullptr;
    /** To world coordinates. */
    vtkMatrix4x4 *ToWorld = nullptr;
    /** Normals to world coordinates. */
    vtkMatrix3x3 *Normals = nullptr;
    float Eye[3] = {};
    float Viewport[2] = {};
  };

  vtkQORContourHistoPyramid();
  ~vtkQORContourHistoPyramid();
  vtkQORContourHistoPyramid(const vtkQORContourHistoPyramid &) = delete;
  vtkQORContourHistoPyramid &operator=(const vtkQORContourHistoPyramid &) = delete;

  /**
    Sizes for a volume of nx x ny x nz points: slices of 2^a texels a side, a = ceil(log2
    max(nx, ny)) (at least 1); 2^b tiles per row and column of the pyramid's base, b =
    ceil(log2 sqrt(nz)); top level a + b - 1.
  */
  void ComputeSizes(const int dimensions[3]);
  int GetTextureSize() const { return this->TextureSize; }
  int GetTextureSlices() const { return this->TextureSlices; }
  /** Tiles per row and per column of the pyramid's base. */
  int GetColumns() const { return this->Columns; }
  /** Index of the pyramid's top level. */
  int GetPyramidLevels() const { return this->PyramidLevels; }
  /** Side of the pyramid's base, 2^levels. */
  int GetPyramidSize() const { return 1 << this->PyramidLevels; }
  /**
    Bytes of the volume texture and of the pyramid with its levels, for `bytesPerValue` bytes a
    sample.
  */
  std::uint64_t GetTextureMemory(int bytesPerValue) const;
  /** The "#define" lines of the sizes, and of the data's extent in x and y. */
  std::string GetDefines() const;
  /** One texel step along x, y and z in texture units, and half the texel's diagonal. */
  void GetFunctionDelta(float delta[4]) const;

  /**
    Copies nx x ny x nz scalars, x fastest, into `TextureBuffer`: row y of slice z starts at
    element z TextureSize^2 + y TextureSize, and the padding is zero.
  */
  template<class T>
  void FillVolumeTextureBuffer(const T *scalars);
  const std::vector<unsigned char> &GetTextureBuffer() const { return this->TextureBuffer; }

  /** `text` with `defines` after its version line (or in front of it when it has none). */
  static std::string PrependDefines(const std::string &defines, const std::string &text);
  /** Each line of `text` numbered from 1 in three columns, tabs set every four columns. */
  static void WriteNumberedSource(const std::string &text, std::ostream &stream);
  /**
    The text of the file at the absolute `path`; empty, and said in the log, when it cannot be
    read or the path is relative.
  */
  static std::string ReadShaderFile(const std::string &path);

  /**
    Makes the textures, framebuffers, programs and key buffer in `window`'s context for the
    scalars of a volume of `dimensions` points, reading the shaders from `shaderFolder`. Checks
    the sizes against the texture limits and, when `videoMemory` is known (not 0), against it.
    False, having said why through `report` and made nothing, when the way cannot be had.
  */
  bool Create(vtkOpenGLRenderWindow *window,
              vtkDataArray *scalars,
              const int dimensions[3],
              std::uint64_t videoMemory,
              const std::string &shaderFolder,
              const Report &report);
  /**
    Whether `Create` succeeded in `window`, in the context it has now, and nothing was released
    since.
  */
  bool ExistsIn(vtkOpenGLRenderWindow *window) const;
  /** Frees everything, in the context it was made in when that still exists. */
  void Release();

  /** Counts the vertices of the surface at `contourValue` (in scalar units); returns the count. */
  unsigned int Build(float contourValue);
  /** Vertices counted by the last `Build`. */
  unsigned int GetKeyCount() const { return this->KeyCount; }
  /**
    Draws the counted vertices as points at `contourValue`, in batches of `KeyBatchSize`, with
    `spacing` and `center` (half the volume's extent) of the volume's centred frame.
  */
  void Draw(const View &view, float contourValue, const double spacing[3], const double center[3]);
  /** Factor from scalar units to the volume texture's units. */
  float GetThresholdScale() const { return this->ThresholdScale; }

  /** Compiles `text` as a shader of `type`; null, with the numbered text and log in the log. */
  static vtkShader *CompileShader(const std::string &text, int type);
  /** Whether the two shaders link; the log goes to the application log when not. */
  static bool LinkProgram(vtkShader *vertex, vtkShader *fragment);

private:
  /** Makes the programs; false when a file is missing or a program does not build. */
  bool CreatePrograms(const std::string &shaderFolder, const Report &report);

  int DataDimensions[3] = {};
  int TextureSize = 0;
  int TextureSlices = 0;
  int Columns = 0;
  int PyramidLevels = 0;
  float ThresholdScale = 1.0f;
  unsigned int KeyCount = 0;
  std::vector<unsigned char> TextureBuffer;

  /** The OpenGL objects. */
  struct Objects;
  std::unique_ptr<Objects> GL;
};

#endif
