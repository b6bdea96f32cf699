#ifndef qorOpImporterDicomOffis_h
#define qorOpImporterDicomOffis_h

#include "qorIds.h"
#include "qorOp.h"

#include <vtkSmartPointer.h>

#include <array>
#include <memory>
#include <string>

class qorDicomImporter;
class qorDicomSeries;
class qorDicomStudy;
class qorGUIDicomSettings;
class qorGUIWizard;
class qorGUIWizardPageNew;
class qorInteractorDICOMImporter;
class vtkActor;
class vtkActor2D;
class vtkLookupTable;
class vtkPlaneSource;
class vtkTextMapper;
class wxListBox;

/**
  Imports a folder of DICOM files: asks for the folder (starting at the one chosen last),
  reads every file below it into studies and series, and builds one series as a grey volume
  or as a group of images carrying the first file's DICOM elements as tags. A two-page wizard
  lets the user pick the study and series and browse its slices, then restrict the slice
  range and, with a mouse, the area, and compose the name. Without windows (test mode) the
  first series of the first study is built as the settings say. A run ends with OK or
  cancel; undo takes the import out of the tree again. The user is told which files were
  refused when no study is found, why a series cannot be built, and which files a built
  series left out (outside test mode; the log has it always).

  The settings page, when the operation has one, is a `qorGUIDicomSettings`: build step,
  output type, what becomes of files without image position, and the last folder.
*/
class qorOpImporterDicomOffis : public qorOp
{
  qorTypeMacro(qorOpImporterDicomOffis, qorOp);

public:
  /** Labelled "Importer DICOM", without restriction. */
  qorOpImporterDicomOffis();
  /**
    With `restrict`, for programs that work on one grey volume: the operation only accepts
    trees that hold no grey volume and refuses to build a single slice; the wizard's first
    page says so for a series of one slice and keeps its Next button off.
  */
  qorOpImporterDicomOffis(const char *label, bool restrict);
  ~qorOpImporterDicomOffis() override;

  std::unique_ptr<qorOp> Copy() override;
  /** Any node without restriction; with it, none of a tree holding a grey volume. */
  bool Accept(qorVME *node) override;
  /** Folder, scan, choice of the series, build; ends with OP_RUN_OK or OP_RUN_CANCEL. */
  void OpRun() override;
  /** Puts the output under the input (at the top of the tree without input). */
  void OpDo() override;
  /** Frees what the run read and made, the wizard included, and sends `result` to the
      listener. */
  void OpStop(int result) override;
  /** The ids of the wizard's controls; their events, and the wizard's, are handled here,
      others go to the listener. */
  enum
  {
    ID_STUDY = MINID + 3,
    ID_SERIES = MINID + 4,
    ID_TIME = MINID + 6,
    ID_SLICE = MINID + 7,
    ID_OUTPUT_TYPE = MINID + 8,
    ID_SHOW_POSITION = MINID + 9,
    ID_NAME_PART = MINID + 10
  };

  /** The wizard while a run shows it, else null. */
  qorGUIWizard *GetWizard() const { return m_Wizard; }
  qorGUIWizardPageNew *GetSeriesPage() const { return m_SeriesPage; }
  qorGUIWizardPageNew *GetCropPage() const { return m_CropPage; }
  wxListBox *GetStudyListBox() const { return m_StudyListBox; }
  wxListBox *GetSeriesListBox() const { return m_SeriesListBox; }
  /** The crop rectangle of the preview, made for a run with a mouse; else null. */
  qorInteractorDICOMImporter *GetCropInteractor() const { return m_CropInteractor; }
  /** The scan of the running import; null outside a run. */
  qorDicomImporter *GetImporter() const { return m_Importer.get(); }
  /** The name the output gets, as the crop page shows it. */
  const qorString &GetOutputName() const { return m_OutputName; }

  bool GetRestriction() const { return m_Restrict; }

  ///@{
  /** 0 grey volume, 1 images; what the user chose when the settings leave it open
      (default: 0). */
  void SetOutputType(int type) { m_OutputType = type; }
  int GetOutputType() const { return m_OutputType; }
  ///@}

  /**
    The output type a series gets: images for a single slice, else the settings' type when
    they fix it, else the one chosen.
  */
  int OutputTypeFor(const qorDicomSeries *series) const;

  /**
    The study list's line for a study, from its first slice: the patient's name (components
    of the first name group that has any, between blanks), the study date (YYYY-MM-DD) and
    the study description, those that are there, between commas; "Study <index>" when none
    is.
  */
  static std::string StudyLabel(const qorDicomStudy &study, int index);
  /**
    The series list's line for a series: its description, a comma and its size as
    <width>x<height>x<slices> (" f<frames>" for several time frames); "Series <size>"
    without a description.
  */
  static std::string SeriesLabel(const qorDicomSeries &series);

  void Print(std::ostream &os, const int tabs = 0) const override;

private:
  /** The settings page, or null. */
  qorGUIDicomSettings *GetDicomSettings() const;
  /**
    The folder to start the chooser in: the last one, or the user's folder; of a folder that
    is not there, the nearest one above it that is.
  */
  std::string StartFolder() const;
  /** Scans the folder; false, after telling the user, when no study was found. */
  bool OpenDir(const std::string &folder);
  /** "No study found!" with the files the scan refused and why, and the setting that helps. */
  std::string NoStudyMessage() const;
  /**
    With the restriction on, why the chosen series cannot be built when its slice range is a
    single slice, naming it; else empty.
  */
  std::string SingleSliceRefusal() const;
  /** Logs the message and, outside test mode, shows it. */
  void Tell(const std::string &message) const;
  /** Runs the wizard (outside test mode), then builds the chosen series; OP_RUN_OK, or
      OP_RUN_CANCEL when the wizard was cancelled or the data refused. */
  int BuildVME();

  /** @name The wizard */
  ///@{
  void CreateWizard();
  void CreateSlicePipeline();
  /** The slice as a textured plane, windowed through the shared table. Each page draws its
      own: a texture and buffers belong to the window they were loaded in. */
  vtkSmartPointer<vtkActor> MakePreviewActor() const;
  qorGUIWizardPageNew *CreatePage(bool zCrop);
  void FillStudyListBox();
  void OnPageChanged();
  void OnStudySelected();
  void OnSeriesSelected();
  void SelectSeries(qorDicomSeries *series);
  void CreateSliders();
  void CreateOutputTypePanel();
  void OnSliceChanged();
  void ShowSlice(int index);
  void ResetPreviewPlane();
  void UpdateWindowing();
  void OnCropPage();
  void OnZCropChanged();
  void OnShowPosition();
  void UpdateName();
  /** The panels of both pages, null where not made. */
  std::array<qorGUI *, 6> Panels() const;
  void RefreshPanels();
  /** Takes the wizard, its pages and the preview down. */
  void DestroyWizard();
  ///@}

  bool m_Restrict = false;
  int m_OutputType = 0;
  std::unique_ptr<qorDicomImporter> m_Importer;

  qorGUIWizard *m_Wizard = nullptr;
  qorGUIWizardPageNew *m_SeriesPage = nullptr;
  qorGUIWizardPageNew *m_CropPage = nullptr;
  qorGUI *m_SeriesSliders = nullptr;
  qorGUI *m_OutputTypeGui = nullptr;
  qorGUI *m_StudyGui = nullptr;
  qorGUI *m_SeriesGui = nullptr;
  qorGUI *m_CropSliders = nullptr;
  qorGUI *m_NameGui = nullptr;
  wxListBox *m_StudyListBox = nullptr;
  wxListBox *m_SeriesListBox = nullptr;
  int m_CurrentStudy = -1;
  int m_CurrentSlice = 0;
  int m_CurrentTime = 0;
  int m_LastShown = 0;
  int m_ShowPosition = 0;
  double m_SliceBounds[6] = { 0, 0, 0, 0, 0, 0 };
  double m_Range[2] = { 0, 1 };
  double m_SubRange[2] = { 0, 1 };
  int m_NameDescription = 1;
  int m_NamePatient = 1;
  int m_NameSize = 1;
  qorString m_OutputName;

  vtkSmartPointer<vtkLookupTable> m_Lut;
  vtkSmartPointer<vtkPlaneSource> m_Plane;
  /** The preview of the first page, then of the crop page. */
  std::array<vtkSmartPointer<vtkActor>, 2> m_Previews;
  vtkSmartPointer<vtkTextMapper> m_TextMapper;
  vtkSmartPointer<vtkActor2D> m_TextActor;
  qorSmartPointer<qorInteractorDICOMImporter> m_CropInteractor;
};

#endif
