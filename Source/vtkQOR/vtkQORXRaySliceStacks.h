#ifndef vtkQORXRaySliceStacks_h
#define vtkQORXRaySliceStacks_h

#include <vtkType.h> // vtkIdType

#include <vector>

class vtkDataArray;
class vtkDataSet;

/**
  What the X-ray mapper draws, made on the CPU: a volume resampled into one stack of
  axis-aligned slice images per axis, so that the stack most nearly facing the camera can be
  drawn. Each texel carries the value above the low end of the scalar range, brought to
  `TextureBits` bits, as three 3-bit digits kept in the top bits of red, green and blue. Up to
  `SlicesPerGroup` texels then add up in an 8-bit channel without overflow, and the integer
  sums can be reassembled from a read-back.

  | Stack of axis | Width along | Height along | Slices along |
  |---------------|-------------|--------------|--------------|
  | x (0)         | y           | z            | x            |
  | y (1)         | z           | x            | y            |
  | z (2)         | x           | y            | z            |

  Rows of a slice image run along its height axis, texels along its width axis, three bytes
  (red, green, blue) a texel. In-plane sizes are powers of two of at most 512 and a stack holds
  at most 360 slices; values between samples come from trilinear interpolation.
*/
class vtkQORXRaySliceStacks
{
public:
  static constexpr int MaximumSlices = 360;
  static constexpr int MaximumSide = 512;
  /** Level 0 is the full slice, levels 1 to 3 are halved again each. */
  static constexpr int NumberOfLevels = 4;
  /** Bits of the value carried by each of red, green and blue (alpha carries none). */
  static constexpr int ChannelBits = 3;
  /** Texels that may be added before an 8-bit channel could overflow: 36 x 7 = 252. */
  static constexpr int SlicesPerGroup = 36;
  /** The axes along a stack's texture width, texture height and slices, per stack axis. */
  static constexpr int StackAxes[3][3] = { { 1, 2, 0 }, { 2, 0, 1 }, { 0, 1, 2 } };

  /** Where texel k of a resampled axis takes its value from. */
  struct Weights
  {
    /** The samples below and above the texel (equal when the axis has one sample). */
    std::vector<int> Lower;
    std::vector<int> Upper;
    /** Share of the lower sample; the upper one takes the rest. */
    std::vector<double> Weight;
  };

  /**
    Takes the grid and the point scalars of an image or a rectilinear grid, computes the scalar
    range, `DataBits` and `TextureBits`, and forgets every stack's sizes. False for any other
    data set or without scalars. The scalars must outlive the slices built from them.
  */
  bool SetInput(vtkDataSet *input);

  /** Sizes, thickness and resampling weights of the stack of `axis`. */
  void PrepareStack(int axis);

  /**
    Writes slice `slice` of the stack of `axis` (prepared) into `image`, width x height x 3 bytes;
    false when every texel is 0, so that the slice needs no texture. Scalars of a type other
    than the 8-, 16- and 32-bit integers, the longs, float and double give empty slices.
  */
  bool BuildSlice(int axis, int slice, unsigned char *image) const;

  /** Whether a slice of `width` x `height` texels gets a halved level below it. */
  static bool HasLevelBelow(int width, int height)
  {
    return (width >= 32 || height >= 32) && width > 4 && height > 4;
  }
  /**
    Halves a slice image in place: each 2 x 2 block of texels becomes the mean of their values,
    rounded down and packed again.
  */
  static void Reduce(unsigned char *image, int &width, int &height);

  /** Texture side for an in-plane axis of `samples` points: a power of two, at most 512. */
  static int TextureSide(int samples);
  /** Slices of a stack along an axis of `samples` points. */
  static int StackSlices(int samples) { return samples < MaximumSlices ? samples : MaximumSlices; }
  /**
    Resampling of `samples` sample coordinates to `size` evenly spaced texels from the first
    coordinate to the last, by linear interpolation between the samples around each texel.
  */
  static Weights ComputeWeights(const double *coordinates, int samples, int size);

  /** Packs a value of up to 9 bits as digits in the top bits of three bytes. */
  static void Pack(unsigned int value, unsigned char rgb[3])
  {
    for (int c = 0; c < 3; ++c)
    {
      rgb[c] = static_cast<unsigned char>(((value >> (c * ChannelBits)) & 7u) << (8 - ChannelBits));
    }
  }
  static unsigned int Unpack(const unsigned char rgb[3])
  {
    return (rgb[2] >> 5) * 64u + (rgb[1] >> 5) * 8u + (rgb[0] >> 5);
  }

  /**
    Significant bits of the scalars' range (1 to 16) and the range itself, the low end first.
    8-bit data use the whole range of their type. For signed 16-bit data the range comes from
    the values present (every second one is looked at): the lowest, usually the fill value
    outside the scanned field, is passed over, and so is 32767.
  */
  static int ComputeDataBits(vtkDataArray *scalars, int range[2]);

  /** Bits of the scalar range (at least 8); -1 before `SetInput`. */
  int GetDataBits() const { return this->DataBits; }
  /** Bits of each value that the textures keep (at most 9). */
  int GetTextureBits() const { return this->TextureBits; }
  const int *GetScalarRange() const { return this->ScalarRange; }
  /** Width and height of level 0 of the slices of `axis`. */
  const int *GetTextureSize(int axis) const { return this->TextureSize[axis]; }
  /** Slices of the stack of `axis`, 0 while it is not prepared. */
  int GetNumberOfSlices(int axis) const { return this->NumberOfSlices[axis]; }
  /** Thickness of the slab that one slice of `axis` stands for. */
  double GetSliceThickness(int axis) const { return this->SliceThickness[axis]; }
  /** First sample coordinate per axis. */
  const double *GetOrigin() const { return this->Origin; }
  /** First and last sample coordinate of x, then y, then z (not sorted). */
  const double *GetBounds() const { return this->Bounds; }
  /** Forgets every stack's slices and the data bits (sizes and bounds stay). */
  void Release();

private:
  template<class T>
  bool BuildSliceOfType(int axis, int slice, const T *scalars, unsigned char *image) const;
  /** A value above the range's low end, brought to `TextureBits` bits. */
  unsigned int Quantize(long long value) const
  {
    const long long above = value - this->ScalarRange[0];
    if (above < 1)
    {
      return 0;
    }
    // Values beyond the range's high end saturate rather than wrap round to dark ones.
    const long long top = (1LL << this->TextureBits) - 1;
    const long long shifted = above >> (this->DataBits - this->TextureBits);
    return static_cast<unsigned int>(shifted < top ? shifted : top);
  }

  vtkDataArray *Scalars = nullptr;
  bool ImageData = false;
  int Dimensions[3] = {};
  std::vector<double> Coordinates[3];
  int TextureSize[3][2] = {};
  int NumberOfSlices[3] = {};
  int DataBits = -1;
  int TextureBits = -1;
  int ScalarRange[2] = {};
  double SliceThickness[3] = {};
  double Origin[3] = {};
  double Bounds[6] = {};
  /** Per data axis: its resampling as an in-plane axis, and as a stack axis. */
  Weights InPlane[3];
  Weights Stack[3];
};

#endif
