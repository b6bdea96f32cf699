#ifndef qorDicomSeriesWriter_h
#define qorDicomSeriesWriter_h

#include <functional>
#include <string>

class DcmFileFormat;
class DcmItem;

/**
  Writes a DICOM series of synthetic slices, one file per slice (or one multi-frame file),
  for demonstration and test data. The values come from a function in the modality's unit
  (Hounsfield units for CT) and are stored through the rescale slope and intercept in the
  chosen sample size, in any of the transfer syntaxes the DICOM library can encode here.
  Files are written in parallel; the value function must be safe to call from several
  threads at once.
*/
class qorDicomSeriesWriter
{
public:
  enum class Syntax
  {
    ExplicitLittle,
    ImplicitLittle,
    ExplicitBig,
    JpegLossless,
    /** Lossy 8-bit JPEG: needs BitsAllocated 8. */
    JpegBaseline,
    JpegLS,
    Rle,
    /** Declared JPEG 2000, holding bytes no decoder here reads. */
    Undecodable
  };

  /** The series to write; every value has a default that makes a plausible CT. */
  struct Settings
  {
    int Columns = 512;
    int Rows = 512;
    int Slices = 400;
    /** Distance between rows (y) and between columns (x), in mm, in DICOM's order. */
    double PixelSpacing[2] = { 0.78125, 0.78125 };
    /** Distance between slice positions along the normal, in mm. */
    double SliceSpacing = 1.0;
    /** Centre of the first slice; the others follow along the normal. */
    double FirstCenter[3] = { 0, 0, 0 };
    /** Row direction, then column direction. */
    double Orientation[6] = { 1, 0, 0, 0, 1, 0 };

    std::string Modality = "CT";
    std::string PatientName = "Demo^Pelvis";
    std::string PatientId = "KAVOR-DEMO-0001";
    std::string PatientSex = "F";
    std::string PatientBirthDate = "19560412";
    std::string PatientWeight = "68";
    std::string StudyDescription = "PELVIS";
    std::string SeriesDescription = "HIP PLANNING";
    /** Empty: a new unique identifier per writer. */
    std::string StudyUid;
    std::string SeriesUid;
    int SeriesNumber = 2;
    /** Specific Character Set; the texts above are written as given. Empty: none. */
    std::string CharacterSet;

    /** 8 or 16. */
    int BitsAllocated = 16;
    /** At most BitsAllocated, e.g. 12 in 16-bit words. */
    int BitsStored = 16;
    bool Signed = true;
    double RescaleSlope = 1.0;
    double RescaleIntercept = -1024.0;
    /** Samples outside the scanned circle hold this stored value when set. */
    bool WritePadding = false;
    int PaddingValue = -2000;

    Syntax TransferSyntax = Syntax::ExplicitLittle;
    /** All slices as frames of one file. */
    bool MultiFrame = false;
    /** Time frames of the series: each slice is written once per frame with its trigger
        time, and Cardiac Number of Images is this count. */
    int TimeFrames = 1;
    double TriggerTimeStep = 100.0;
    /** File names in an order unrelated to the slice positions. */
    bool Shuffle = false;
    /** A slice index left out, or -1. */
    int MissingSlice = -1;
    bool WriteImagePosition = true;
    /** Worker threads; 0 uses every core. */
    int Threads = 0;
  };

  /** Values of one slice, Columns x Rows floats, row after row from the top row. */
  using ValueFunction = std::function<void(int slice, int frame, float *values)>;
  /** Changes a file's data set just before it is saved; `slice` is -1 for a multi-frame file. */
  using Customizer = std::function<void(DcmItem &dataset, int slice, int frame)>;

  qorDicomSeriesWriter();

  Settings &GetSettings() { return m_Settings; }
  const Settings &GetSettings() const { return m_Settings; }
  void SetCustomizer(Customizer customizer) { m_Customizer = std::move(customizer); }

  /**
    Writes the series into `folder` (created when missing) as "IM00001.dcm", ... The study and
    series identifiers are the settings' or, when empty, made once per writer. False with the
    reason in GetError when the settings are impossible or a file cannot be written.
  */
  bool Write(const std::string &folder, const ValueFunction &values);

  /**
    Writes "LOCALIZER.dcm": a scout of the same study in a series of its own, in the coronal
    plane, Columns x Rows / 2 samples, marked SCOUT in Scan Options.
  */
  bool WriteLocalizer(const std::string &folder);

  /** Writes files that are no DICOM: "README.txt", "scanner.log" and an empty "EMPTY". */
  bool WriteNonDicomFiles(const std::string &folder);

  /** The study and series identifiers the next files get. */
  const std::string &GetStudyUid() const { return m_StudyUid; }
  const std::string &GetSeriesUid() const { return m_SeriesUid; }
  /** Position of slice `index` (its first sample), from the settings. */
  void GetSlicePosition(int index, double position[3]) const;
  const std::string &GetError() const { return m_Error; }

private:
  bool CheckSettings();
  /** Writes slice `slice` of time frame `frame`, or all slices when `slice` is -1. */
  bool WriteFile(const std::string &path, int slice, int frame, int instance, const float *values);
  /** Elements every image of the series has; `slice` -1 stands for a multi-frame file. */
  void PutImage(DcmItem &dataset, int slice, int frame, int instance) const;
  /** The stored samples of `frames` images of columns x rows values as the pixel data. */
  void PutPixels(DcmItem &dataset, const float *values, int columns, int rows, int frames) const;
  /** Encodes and saves in the settings' transfer syntax. */
  bool Save(DcmFileFormat &file, const std::string &path);
  void Fail(const std::string &message);

  Settings m_Settings;
  Customizer m_Customizer;
  std::string m_StudyUid;
  std::string m_SeriesUid;
  std::string m_FrameOfReferenceUid;
  std::string m_Error;
};

#endif
