#ifndef qorDicomSeries_h
#define qorDicomSeries_h

#include <vtkSmartPointer.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class qorDicomSlice;
class vtkDataArray;

/**
  The slices of one DICOM series: in reading order until `Sort`, then by trigger time and
  along the normal, so that time frame t holds the slices t * s to t * s + s - 1 with s the
  slices per frame. Sorting leaves out, with a line naming each file, the slices whose image
  size differs from the one most slices share and the slices that repeat a position. The
  values of the slices' images, once read, belong to the series: one array per time frame, the
  images of the slices in order.
*/
class qorDicomSeries
{
public:
  explicit qorDicomSeries(std::string uid);
  ~qorDicomSeries();
  qorDicomSeries(const qorDicomSeries &) = delete;
  qorDicomSeries &operator=(const qorDicomSeries &) = delete;

  /** Appends the slice; the first slice gives the number of time frames. */
  bool AddSlice(std::unique_ptr<qorDicomSlice> slice);

  /**
    Keeps the slices of the size most share (the first seen on a tie), orders them (stable)
    and keeps the first of slices at one position of one time; logs a time-frame count the
    slices cannot fill. Does nothing when nothing was added since the last sort.
  */
  void Sort();

  /**
    Takes slice `index` out of the series before its images are read, logging `line` (which
    names the file and why) and keeping it among the lines of the slices left out.
  */
  void RemoveSlice(int index, const std::string &line);

  /** One line per slice left out, naming its file and why. */
  const std::vector<std::string> &GetLeftOut() const { return m_LeftOut; }

  const std::string &GetUid() const { return m_Uid; }
  int GetNumberOfSlices() const { return static_cast<int>(m_Slices.size()); }
  /** The slice at `index`, null outside the list. */
  qorDicomSlice *GetSlice(int index) const;
  /** Width and height of the series' images: of the sorted slices, else of the first. */
  const int *GetDimensions() const { return m_Dimensions; }

  /**
    Time frames, as the first slice gave them; 1 when the slices cannot be split into that
    many frames of equal size.
  */
  int GetNumberOfFrames() const;
  int GetSlicesPerFrame() const { return GetNumberOfSlices() / GetNumberOfFrames(); }
  /** Slice `index` of time frame `frame` of the sorted series. */
  qorDicomSlice *GetSlice(int frame, int index) const;

  ///@{
  /**
    The values of the slices' images, one array per time frame, which the images share; none
    until read. Setting them, or releasing them, drops the slices' images.
  */
  void SetValues(std::vector<vtkSmartPointer<vtkDataArray>> values);
  vtkDataArray *GetValues(int frame) const;
  void ReleaseImages();
  ///@}

  /** Lowest and highest value of the slices read; [1e299, -1e299] without images. */
  void GetScalarRange(double range[2]) const;

  void Print(std::ostream &os) const;

private:
  void KeepCommonSize();
  void DropRepeatedPositions();

  std::string m_Uid;
  std::vector<std::unique_ptr<qorDicomSlice>> m_Slices;
  std::vector<std::string> m_LeftOut;
  std::vector<vtkSmartPointer<vtkDataArray>> m_Values;
  int m_Dimensions[2] = { 0, 0 };
  int m_NumberOfFrames = 1;
  bool m_Sorted = false;
};

#endif
