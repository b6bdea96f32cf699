#ifndef vtkQORXRayExposure_h
#define vtkQORXRayExposure_h

/**
  How the X-ray mapper turns an accumulated image into grey levels: an automatic exposure
  taken from the histogram of the image's central part, a correction of either end of it, and
  a gamma curve sampled in 4096 steps over the mapped range.
*/
class vtkQORXRayExposure
{
public:
  /** Bins of the histogram over [0, full scale). */
  static constexpr int HistogramBins = 2048;
  /** Steps of the gamma table over the mapping range. */
  static constexpr int GammaSteps = 4096;

  /** A table for the range [0, 1] and gamma 1.6, until a range is accepted. */
  vtkQORXRayExposure();

  /**
    The range of accumulated values to map, low end first, for an image of `width` x `height`
    values whose largest possible value is `fullScale` (above 0): the ends below which 2 % and
    above which 5 % of the non-zero values of the central part lie (a tenth of each side left
    out), moved by `correction` (low end, high end, each in [-1, 1]) as a share of the range.
    When the histogram is narrow the range runs from 1 % to 80 % of its high end instead, and
    the correction is not used.
  */
  static void ComputeRange(const double *image,
                           int width,
                           int height,
                           double fullScale,
                           const double correction[2],
                           double range[2]);

  /**
    Fills the gamma table for values from `low` to `high`; false, changing nothing, unless
    high >= 1, low >= 0, high - low >= 0.1 and gamma lies in [0.05, 10].
  */
  bool BuildGammaTable(double low, double high, double gamma);

  /** Grey level of an accumulated value: 0 below the range, 255 above it. */
  unsigned char Map(double value) const
  {
    const double scaled = (value - this->MappingRange[1]) * this->Scale;
    if (!(scaled >= 1))
    {
      return 0;
    }
    return scaled >= GammaSteps ? 255 : this->GammaTable[static_cast<int>(scaled)];
  }

  /** The mapped range, stored high end first. */
  const double *GetMappingRange() const { return this->MappingRange; }
  const unsigned char *GetGammaTable() const { return this->GammaTable; }

private:
  unsigned char GammaTable[GammaSteps] = {};
  double MappingRange[2] = { 1.0, 0.0 };
  /** Steps of the table per unit of accumulated value. */
  double Scale = 0.0;
};

#endif
