#ifndef qorDicomSeries_h
#define qorDicomSeries_h

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class qorDicomSlice;

/**
  The slices of one DICOM series: in reading order until `Sort`, then by trigger time and
  along the normal, so that time frame t holds the slices t * s to t * s + s - 1 with s the
  slices per frame. Every slice has the size of the first.
*/
class qorDicomSeries
{
public:
  explicit qorDicomSeries(std::string uid);
  ~qorDicomSeries();
  qorDicomSeries(const qorDicomSeries &) = delete;
  qorDicomSeries &operator=(const qorDicomSeries &) = delete;

  /**
    Appends the slice. The first slice fixes the image size and the number of time frames; a
    later slice of another width or height is refused with a log line naming its file.
  */
  bool AddSlice(std::unique_ptr<qorDicomSlice> slice);

  /** Orders the slices (stable) and logs a time-frame count the slices cannot fill. */
  void Sort();

  const std::string &GetUid() const { return m_Uid; }
  int GetNumberOfSlices() const { return static_cast<int>(m_Slices.size()); }
  /** The slice at `index`, null outside the list. */
  qorDicomSlice *GetSlice(int index) const;
  /** Width and height of the series' images. */
  const int *GetDimensions() const { return m_Dimensions; }

  /**
    Time frames, as the first slice gave them; 1 when the slices cannot be split into that
    many frames of equal size.
  */
  int GetNumberOfFrames() const;
  int GetSlicesPerFrame() const { return GetNumberOfSlices() / GetNumberOfFrames(); }
  /** Slice `index` of time frame `frame` of the sorted series. */
  qorDicomSlice *GetSlice(int frame, int index) const;

  /** Lowest and highest value over every slice's image; [1e299, -1e299] without slices. */
  void GetScalarRange(double range[2]) const;

  /** "Series <width>x<height>x<slices>", with " f<frames>" for more than one time frame. */
  std::string GetLabel() const;

  void Print(std::ostream &os) const;

private:
  std::string m_Uid;
  std::vector<std::unique_ptr<qorDicomSlice>> m_Slices;
  int m_Dimensions[2] = { 0, 0 };
  int m_NumberOfFrames = 1;
};

#endif
