#ifndef qorDicomFileReader_h
#define qorDicomFileReader_h

#include <vtkSmartPointer.h>

#include <memory>
#include <string>
#include <vector>

class DcmItem;
class qorDicomSlice;
class qorTagArray;
class vtkImageData;

/**
  Reads one DICOM file for the importer: any transfer syntax the registered decoders handle,
  texts converted to UTF-8. `ReadSlice` keeps no state and may run on several threads at once.
*/
class qorDicomFileReader
{
public:
  /** What a file without Image Position (Patient) becomes. */
  enum PositionChoice
  {
    SKIP_SLICE = 0,
    DEFAULT_POSITION = 1
  };

  ///@{
  /** A PositionChoice (default: SKIP_SLICE). */
  void SetImagePositionChoice(int choice) { m_ImagePositionChoice = choice; }
  int GetImagePositionChoice() const { return m_ImagePositionChoice; }
  ///@}

  /**
    The file as a slice: its header elements and its image, whose origin is the image
    position, values rescaled. Null for files that are no DICOM, cannot be decoded, are
    scouts, lack an image position (unless the choice places them at the origin), or hold no
    pixel data of one 8- or 16-bit sample per pixel of the stated size. Each reason appends
    one line naming the file to `log`.
  */
  std::unique_ptr<qorDicomSlice> ReadSlice(const std::string &path,
                                           std::vector<std::string> &log) const;

  /**
    Sets one STRING tag per element of the file, sequence contents included, named from the
    DICOM dictionary ("Unknown Tag & Data" when it knows none), the values joined by
    backslashes. The pixel data is left out and the patient's name, birth date, sex and
    weight stand under "PatientsName", "PatientsBirthDate", "PatientsSex" and
    "PatientsWeight". False, with a log line, when the file cannot be read.
  */
  bool ReadTags(const std::string &path, qorTagArray *tags) const;

  /**
    The scalar type of values between `low` and `high`: for 8-bit samples unsigned char or
    char when they fit; otherwise unsigned short, short, or float.
  */
  static int ScalarTypeOfRange(double low, double high, bool eightBit);

private:
  /** The image of the data set's pixel data, or null with the reason in `log`. */
  static vtkSmartPointer<vtkImageData> CreateImage(DcmItem &dataset,
                                                   const double position[3],
                                                   const std::string &path,
                                                   std::vector<std::string> &log);

  int m_ImagePositionChoice = SKIP_SLICE;
};

#endif
