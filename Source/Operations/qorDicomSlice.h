#ifndef qorDicomSlice_h
#define qorDicomSlice_h

#include <vtkSmartPointer.h>

#include <ostream>
#include <string>

class vtkImageData;

/**
  One image of a DICOM series as the importer read it: the elements the import sorts, groups
  and names by, and the image with its values already rescaled. Owned by its series.
*/
class qorDicomSlice
{
public:
  /** The elements read from the file; texts are UTF-8 and empty when the element is missing. */
  struct Header
  {
    std::string StudyInstanceUid;
    std::string SeriesInstanceUid;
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
  };

  /** Takes the image, whose origin is the file's image position, and computes the unrotated
      origin from it. */
  qorDicomSlice(std::string fileName, const Header &header, vtkImageData *image);
  qorDicomSlice(const qorDicomSlice &) = delete;
  qorDicomSlice &operator=(const qorDicomSlice &) = delete;

  const std::string &GetFileName() const { return m_FileName; }
  const Header &GetHeader() const { return m_Header; }
  vtkImageData *GetImage() const;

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

  /** Cuts the image to `extent` (x min, x max, y min, y max, z min, z max) in place. */
  void Crop(const int extent[6]);
  /** Replaces the image by one of the VTK scalar type `type` with the same values. */
  void ConvertScalarType(int type);

  void Print(std::ostream &os) const;

private:
  void ComputeUnrotatedOrigin();

  std::string m_FileName;
  Header m_Header;
  vtkSmartPointer<vtkImageData> m_Image;
  double m_UnrotatedOrigin[3] = { 0, 0, 0 };
};

#endif
