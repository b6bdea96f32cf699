#ifndef qorDicomFileReader_h
#define qorDicomFileReader_h

#include <memory>
#include <string>
#include <vector>

class qorDicomSlice;
class qorTagArray;

/**
  Reads DICOM files for the importer: any transfer syntax the registered decoders handle,
  texts converted to UTF-8. A folder is scanned by reading each file's header alone
  (`ReadSlice`); the samples are read later, only for the series chosen (`ReadSamples`).
  Nothing a file holds makes the reader overflow its stack or memory: files that nest their
  sequences too deeply, hold too much before their pixels, or describe images no slice can be
  are refused with the reason. The reader keeps no state while reading and may run on several
  threads at once.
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

  /** Files whose sequences nest deeper than this are refused. */
  static constexpr int MaximumNesting = 128;
  /** The most samples a slice may have (4096 x 4096). */
  static constexpr long MaximumSliceSamples = 4096L * 4096L;
  /** Positions further than this from the origin, in mm, are refused. */
  static constexpr double MaximumPosition = 1e6;
  /** Pixel spacings outside this range, in mm, are refused. */
  static constexpr double MinimumSpacing = 1e-4;
  static constexpr double MaximumSpacing = 1e3;

  ///@{
  /** A PositionChoice (default: SKIP_SLICE). */
  void SetImagePositionChoice(int choice) { m_ImagePositionChoice = choice; }
  int GetImagePositionChoice() const { return m_ImagePositionChoice; }
  ///@}

  /** What reading a file's header gave. */
  struct Result
  {
    /** The slice, without image; null when the file gives none. */
    std::unique_ptr<qorDicomSlice> Slice;
    /** Lines naming the file: why it gives no slice, or what was assumed for it. */
    std::vector<std::string> Log;
    /** The file's series, when the file was read that far. */
    std::string SeriesUid;
    /** The file gives no slice only because it has no image position. */
    bool MissingPosition = false;
  };

  /**
    The file's header as a slice: its elements, its image position and the layout of its
    samples. No slice for files that are no DICOM, cannot be decoded here, are scouts, lack an
    image position (unless the choice places them at the origin), or describe no image of one
    8- or 16-bit sample per pixel in a single frame of at most MaximumSliceSamples; nor for
    positions, orientations, spacings or rescalings no image can have.
  */
  Result ReadSlice(const std::string &path) const;

  /**
    Reads the slice's samples as stored, Columns x Rows of BitsAllocated / 8 bytes each in the
    machine's byte order, into `samples`, and sets the slice's sample range. False, with the
    reason naming the file in `log`, when they cannot be read, the file is no regular file
    any more (it is not waited on), or it changed since its header was read and no longer
    gives the slice's series, instance, position, orientation, time or image description.
  */
  static bool ReadSamples(qorDicomSlice &slice, void *samples, std::string &log);

  /**
    Stores the slice's values (slope * sample + intercept, padding samples as the lowest value)
    of the `samples` read by ReadSamples into `values` of the VTK scalar type `type`, which
    must hold them. `values` may be `samples` when the type's size is the samples' size.
  */
  static void Rescale(const qorDicomSlice &slice, const void *samples, int type, void *values);

  /**
    Whether the slice's values are its 16-bit samples plus a whole, non-zero intercept, with
    every bit of a sample used and no padding: then OffsetInPlace gives them in the samples'
    own memory.
  */
  static bool CanOffsetInPlace(const qorDicomSlice &slice);
  /**
    Adds the slice's intercept to the samples read by ReadSamples (`undo` false), modulo 2^16,
    or takes it off again (`undo` true), which gives back the samples bit for bit. Once added,
    each of the 16-bit values holds exactly what Rescale would store for short or unsigned
    short values, whichever of them the series' values fit.
  */
  static void OffsetInPlace(const qorDicomSlice &slice, void *samples, bool undo);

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
  int m_ImagePositionChoice = SKIP_SLICE;
};

#endif
