#ifndef qorDicomSlice_h
#define qorDicomSlice_h

#include <vtkSmartPointer.h>

#include <cstdint>
#include <ostream>
#include <string>

class vtkImageData;

/**
  One image of a DICOM series as the importer knows it: the elements it sorts, groups and
  names by, where the image lies and how the file stores its samples. The samples themselves
  are read only for the series the user chooses: until then the slice has no image. Owned by
  its series.
*/
class qorDicomSlice
{
public:
  /** The elements read from the file; texts are UTF-8 and empty when the element is missing. */
  struct Header
  {
    std::string StudyInstanceUid;
    std::string SeriesInstanceUid;
    std::string SopInstanceUid;
    std::string SeriesDescription;
    std::string PatientName;
    std::string Modality;
    std::string PhotometricInterpretation;
    /** As written in the file, normally YYYYMMDD. */
    std::string StudyDate;
    std::string StudyDescription;
    /** Row direction, then column direction. */
    double Orientation[6] = { 1, 0, 0, 0, 1, 0 };
    double TriggerTime = 0;
    /** Time frames of the series, from Cardiac Number of Images; at least 1. */
    int NumberOfFrames = 1;
    /** False when the file had no Image Position (Patient) and the slice was put at the origin. */
    bool HasPosition = true;
  };

  /** How the file stores its samples, and how a stored sample becomes a value. */
  struct Pixels
  {
    int Columns = 0;
    int Rows = 0;
    /** 8 or 16. */
    int BitsAllocated = 16;
    int BitsStored = 16;
    int HighBit = 15;
    bool Signed = false;
    /** Between columns (x), then between rows (y), in mm. */
    double Spacing[2] = { 1, 1 };
    double Slope = 1;
    double Intercept = 0;
    bool HasPadding = false;
    /** The padding value as a sample value. */
    std::int32_t Padding = 0;
    /**
      Where the samples lie in the file just as they are read, -1 when they must be decoded;
      with the file's size and modification time (ns) when its header was read.
    */
    std::int64_t SampleOffset = -1;
    std::int64_t FileSize = 0;
    std::int64_t FileTime = 0;
  };

  /** A slice whose image lies at `position` (the file's image position). */
  qorDicomSlice(std::string fileName,
                const Header &header,
                const double position[3],
                const Pixels &pixels);
  qorDicomSlice(const qorDicomSlice &) = delete;
  qorDicomSlice &operator=(const qorDicomSlice &) = delete;

  const std::string &GetFileName() const { return m_FileName; }
  const Header &GetHeader() const { return m_Header; }
  const Pixels &GetPixels() const { return m_Pixels; }
  /** The image position of the file. */
  const double *GetPosition() const { return m_Position; }

  ///@{
  /**
    The image, its origin the position and its values rescaled; null until read. It may share
    its samples with the other slices of its series and must not outlive the series.
  */
  void SetImage(vtkImageData *image);
  vtkImageData *GetImage() const;
  ///@}

  ///@{
  /** The lowest and highest stored sample value of the image, padding included. */
  void SetSampleRange(std::int32_t low, std::int32_t high);
  const std::int32_t *GetSampleRange() const { return m_SampleRange; }
  ///@}
  /** The lowest and highest value of the samples once rescaled. */
  void GetValueRange(double range[2]) const;
  /** Whether rescaling gives whole numbers, which integer types keep exactly. */
  bool HasWholeValues() const;

  /**
    The image position expressed in the slice's own orientation frame: the inverse of the
    direction-cosine matrix (columns: row direction, column direction, their cross product;
    left as it is when singular) applied to the position. For an orthonormal orientation the
    third component is the position along the slice normal.
  */
  const double *GetUnrotatedOrigin() const { return m_UnrotatedOrigin; }

  /**
    Slice order within a series: by trigger time, then along the normal (the unrotated
    origin's third component). Used with a stable sort, so equal slices keep their order.
  */
  static bool Compare(const qorDicomSlice &a, const qorDicomSlice &b);

  /** Cuts the image to `extent` (x min, x max, y min, y max, z min, z max) into memory of its
      own. */
  void Crop(const int extent[6]);

  void Print(std::ostream &os) const;

private:
  void ComputeUnrotatedOrigin();

  std::string m_FileName;
  Header m_Header;
  Pixels m_Pixels;
  double m_Position[3] = { 0, 0, 0 };
  vtkSmartPointer<vtkImageData> m_Image;
  std::int32_t m_SampleRange[2] = { 0, 0 };
  double m_UnrotatedOrigin[3] = { 0, 0, 0 };
};

#endif
