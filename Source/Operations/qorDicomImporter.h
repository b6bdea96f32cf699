#ifndef qorDicomImporter_h
#define qorDicomImporter_h

#include "qorDicomFileReader.h"
#include "qorSmartPointer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class qorDicomSeries;
class qorDicomStudyList;
class qorTagArray;
class qorVME;
class qorVMEGroup;
class qorVMEVolumeGray;
class vtkLookupTable;

/**
  The DICOM import without its wizard: scans a folder tree into studies and series by the
  files' headers, reads the images of the series chosen, keeps its slice range, crop and name
  choices, and builds a grey volume or a group of images from it. Only the chosen series'
  images are held, each written once into memory a volume of the whole series takes over.
  Files are read on worker threads; everything else, the progress reports included, happens
  on the calling thread.
*/
class qorDicomImporter
{
public:
  /** Reports a long task: its label and percentage, 0 first and 100 last. */
  using ProgressFunction = std::function<void(const char *label, int percent)>;

  /** What Build makes. */
  enum OutputType
  {
    VOLUME = 0,
    IMAGES = 1
  };

  qorDicomImporter();
  ~qorDicomImporter();
  qorDicomImporter(const qorDicomImporter &) = delete;
  qorDicomImporter &operator=(const qorDicomImporter &) = delete;

  ///@{
  /** Where a file without image position goes, a qorDicomFileReader::PositionChoice (default:
      SKIP_SLICE). */
  void SetImagePositionChoice(int choice) { m_Reader.SetImagePositionChoice(choice); }
  int GetImagePositionChoice() const { return m_Reader.GetImagePositionChoice(); }
  ///@}
  ///@{
  /** Builds every (step + 1)-th slice of the range, step 0 to 3 (default: 0, every slice). */
  void SetBuildStep(int step);
  int GetBuildStep() const { return m_BuildStep; }
  ///@}
  ///@{
  /** Threads that read files; 0 uses every core (default: 0). */
  void SetNumberOfThreads(int threads) { m_NumberOfThreads = threads; }
  int GetNumberOfThreads() const { return m_NumberOfThreads; }
  ///@}
  /**
    Receiver of the progress of scans, reads and builds (default: none). A receiver may
    redraw the whole program, so a task reports only once it has run for the progress delay,
    and between its first and last report only after some work since the one before: the
    longer a report takes, the rarer they come.
  */
  void SetProgressFunction(ProgressFunction progress) { m_Progress = std::move(progress); }
  ///@{
  /** How long a task runs before it reports (default: 300 ms). */
  void SetProgressDelay(std::chrono::milliseconds delay) { m_ProgressDelay = delay; }
  std::chrono::milliseconds GetProgressDelay() const { return m_ProgressDelay; }
  ///@}

  /**
    Reads the header of every file below `folder` (names starting with a dot left out) into a
    new study list of sorted series, replacing the old one and the series chosen. Logs the
    files it skips and "Found %d Dicom series"; false when no study was found.
  */
  bool ReadDirectory(const std::string &folder);
  /** The studies of the last scan; null before the first. */
  qorDicomStudyList *GetStudyList() const { return m_StudyList.get(); }
  /** One line per file the last scan refused, naming it and why. */
  const std::vector<std::string> &GetRefusedFiles() const { return m_Refused; }
  /** How many files the last scan refused only for lacking an image position. */
  int GetNumberOfFilesWithoutPosition() const { return m_FilesWithoutPosition; }

  /**
    Makes `series` (of the study list) the one to build: reads its images, releasing those of
    the series chosen before, and sets the range to all slices of a time frame. Slices whose
    images cannot be read are left out. Nothing when it is the current series already; false
    when its images cannot be held (the reason in GetError).
  */
  bool SelectSeries(qorDicomSeries *series);
  qorDicomSeries *GetSeries() const { return m_Series; }

  /**
    What the user should learn of the current series: one line per file of it that was left
    out or refused, naming the file and why.
  */
  std::vector<std::string> GetSeriesNotes() const;

  /** First and last slice index of a time frame to build, clamped to the series. */
  void SetSliceRange(int first, int last);
  int GetFirstSlice() const { return m_FirstSlice; }
  int GetLastSlice() const { return m_LastSlice; }

  /**
    Crops the built slices to a rectangle of the first slice, x min, x max, y min and y max in
    mm from its lower-left corner: the crop extent is each bound over the pixel spacing,
    rounded half away from zero, and cropping is on when it differs from the image's extent.
  */
  void SetCropBounds(const double bounds[4]);
  /** Builds whole slices again. */
  void ClearCrop() { m_Crop = false; }
  bool GetCrop() const { return m_Crop; }
  /** x min, x max, y min, y max, 0, 0 in pixels. */
  const int *GetCropExtent() const { return m_CropExtent; }

  ///@{
  /** Which parts besides the modality the output name has (default: all three). */
  void SetNameFlags(bool description, bool patientName, bool size);
  ///@}
  /**
    The output name from the series' first slice: the modality, then when wanted and present
    the series description and the patient's name (every "^" a blank), then the size as
    " <width>x<height>x<slices>", with " f:<frames>" for several time frames. Empty without
    series.
  */
  std::string ComposeName() const;

  /** The tags of the series' first file (the tag array "TagArray", made on first use). */
  void ReadTags();
  qorTagArray *GetTagArray();

  /**
    Reads the tags, then builds the series' range: a grey volume, or a group of images when
    asked or when the range has one slice. The group is attached under `parent` while it is
    built; `lookupTable`, when given, becomes each image's colours. Null without series or
    when the data is refused, with the reason in GetError.
  */
  qorSmartPointer<qorVME> Build(int outputType, qorVME *parent, vtkLookupTable *lookupTable);
  /**
    One rectilinear grid per time frame, the slices at their positions along the normal,
    posed by the first slice's orientation, named ComposeName, with the tags. A grid of every
    slice uncropped takes over the series' values instead of copying them. Slices that do not
    lie one above the other are refused.
  */
  qorSmartPointer<qorVMEVolumeGray> BuildVolume();
  /** A group "<name> images" of one image node "<name> s:<index>" per slice of the range. */
  qorSmartPointer<qorVMEGroup> BuildImages(qorVME *parent, vtkLookupTable *lookupTable);

  /** Why the last selection or build gave nothing, naming a file where one is to blame. */
  const std::string &GetError() const { return m_Error; }

  /** The node or the first node below it (depth first) that is exactly a grey volume. */
  static qorVME *FindGrayVolume(qorVME *node);

private:
  using Clock = std::chrono::steady_clock;
  /** The progress of one task, from its making to its end. */
  class ProgressTask;

  void StartProgress(const char *label);
  void ReportProgress(int percent);
  void EndProgress();
  size_t ThreadsFor(size_t files) const;
  /** Reads the images of the series into memory of its own; false with the reason. */
  bool ReadImages(qorDicomSeries *series);
  /** Whether the series' images are read; else the reason is the error. */
  bool HasImages();

  qorDicomFileReader m_Reader;
  std::unique_ptr<qorDicomStudyList> m_StudyList;
  std::vector<std::string> m_Refused;
  std::vector<std::string> m_RefusedSeries;
  int m_FilesWithoutPosition = 0;
  qorDicomSeries *m_Series = nullptr;
  int m_FirstSlice = 0;
  int m_LastSlice = 0;
  int m_BuildStep = 0;
  int m_NumberOfThreads = 0;
  bool m_Crop = false;
  int m_CropExtent[6] = { 0, 0, 0, 0, 0, 0 };
  bool m_NameDescription = true;
  bool m_NamePatient = true;
  bool m_NameSize = true;
  qorSmartPointer<qorTagArray> m_TagArray;
  std::string m_Error;
  ProgressFunction m_Progress;
  std::chrono::milliseconds m_ProgressDelay{ 300 };
  const char *m_ProgressLabel = nullptr;
  bool m_ProgressShown = false;
  Clock::time_point m_ProgressStart;
  Clock::time_point m_LastReport;
  Clock::duration m_ReportCost{};
};

#endif
