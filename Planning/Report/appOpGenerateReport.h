#ifndef appOpGenerateReport_h
#define appOpGenerateReport_h

#include "qorIds.h"
#include "qorOp.h"

#include <vtkSmartPointer.h>

#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

class qorGUICheckListBox;
class qorGUIImageViewer;
class qorHTMLTemplateParser;
class qorVMEGroup;
class vtkImageData;

/**
  Writes the planning report. The panel shows the patient data read from the volume's DICOM
  tags (editable), the surgeon's name, the side and a comment, and lists the measure pictures
  and the snapshots, each ticked when it goes into the report. On OK the project is already
  saved; the user chooses the report file (RTF or CSV), the template of that format from the
  "Templates" folder of the configuration folder is filled and written, and the report is
  opened with the desktop's program for it. Cannot be undone.
*/
class appOpGenerateReport : public qorOp
{
  qorTypeMacro(appOpGenerateReport, qorOp);

public:
  /** The panel's widget ids. */
  enum
  {
    ID_DOCTOR_NAME = MINID + 2,
    ID_PATIENT_NAME,
    ID_PATIENT_SEX,
    ID_PATIENT_WEIGHT,
    ID_PATIENT_BIRTHDATE,
    ID_SIDE,
    ID_COMMENT,
    ID_MEASURES_LIST,
    ID_SHOW_MEASURES,
    ID_IMAGES_LIST,
    ID_SHOW_IMAGES
  };

  enum
  {
    SEX_MALE = 0,
    SEX_FEMALE = 1
  };
  enum
  {
    SIDE_LEFT = 0,
    SIDE_RIGHT = 1
  };

  explicit appOpGenerateReport(const char *label = "Generate report");
  ~appOpGenerateReport() override;

  /**
    The picture viewer's "Prev", "Next" and "Select" keep the list shown in step with it; the
    panel's events go to their rows, the rest to the listener.
  */
  void OnEvent(qorEventBase *event) override;

  /** A run with the template's label, undo flag and template folder. */
  std::unique_ptr<qorOp> Copy() override;
  /**
    Finds the volume and the prostheses, saves the project, reads the patient's tags, shows
    the panel and lists the pictures; stops with cancel when there is no volume.
  */
  void OpRun() override;
  /** A rooted tree with a side that holds a volume and both prostheses. */
  bool Accept(qorVME *node) override;

  /**
    Asks for the report file and writes it; false, with a message, when the user cancelled,
    the template is missing or the file cannot be written. Only a written report is opened,
    and the user is told where it is.
  */
  bool GenerateReport();

  /** @name What the panel shows and edits */
  ///@{
  qorString &DoctorName() { return m_DoctorName; }
  qorString &PatientName() { return m_PatientName; }
  qorString &PatientWeight() { return m_PatientWeight; }
  qorString &PatientBirthdate() { return m_PatientBirthdate; }
  qorString &Comment() { return m_Comment; }
  int GetPatientSex() const { return m_PatientSex; }
  int GetSide() const { return m_Side; }
  qorGUICheckListBox *GetMeasuresList() const { return m_MeasuresList; }
  qorGUICheckListBox *GetImagesList() const { return m_ImagesList; }
  /** Shows the pictures of one list, with their ticks as its "Select" box. */
  qorGUIImageViewer *GetViewer() const { return m_Viewer.get(); }
  ///@}

  /** The folder the templates are read from (default: "Templates" of the configuration folder). */
  void SetTemplateDirectory(const std::string &folder) { m_TemplateDirectory = folder; }
  std::string GetTemplateDirectory() const;

  /**
    The text of a tag as the report shows it: its components joined by commas, with the
    "^" and "_" that separate the parts of DICOM names turned into blanks.
  */
  static qorString TagText(const char *text);
  /** DD/MM/YYYY of a YYYYMMDD date; empty for anything else. */
  static qorString BirthDateText(const qorString &date);
  /**
    A picture as the report pages take it: turned upright (its rows run from the top) and,
    when wider than high, turned by a quarter.
  */
  static vtkSmartPointer<vtkImageData> PreparePicture(vtkImageData *image);

protected:
  /** The panel. */
  virtual void CreateGui();

private:
  /** The text of the tag on the volume, else on the root; empty when neither has it. */
  qorString ReadTag(const char *name) const;
  void ReadPatientData();
  /** Adds the group's image names not listed yet, ticked; enables the list's button. */
  void FillList(qorVMEGroup *group, qorGUICheckListBox *list, int buttonId);
  void DeclarePatient(qorHTMLTemplateParser &parser) const;
  void DeclareImplants(qorHTMLTemplateParser &parser) const;
  void DeclarePictures(qorHTMLTemplateParser &parser) const;
  /** The image nodes of the ticked items of the list, in list order. */
  static std::vector<qorVME *> TickedImages(qorGUICheckListBox *list, qorVMEGroup *group);
  /** Shows the measures' or the snapshots' pictures from the list's selected item. */
  void ShowPictures(bool measures);
  /** "ok": writes the report and ends the run by its outcome. */
  void GenerateAndStop();
  /** The viewer's step or tick, before the viewer acts on it. */
  void OnViewerEvent(int id);
  /** Tells the user why no report was written. */
  static void Refuse(const char *message);

  qorVME *m_Acetabular = nullptr;
  qorVME *m_Femoral = nullptr;
  qorString m_DoctorName;
  qorString m_PlanningDate;
  qorString m_PatientName;
  qorString m_PatientWeight;
  qorString m_PatientBirthdate;
  qorString m_Comment;
  int m_PatientSex = SEX_MALE;
  int m_Side = SIDE_LEFT;
  bool m_HasSexTag = false;
  bool m_HasSideTag = false;
  wxWeakRef<qorGUICheckListBox> m_ImagesList;
  wxWeakRef<qorGUICheckListBox> m_MeasuresList;
  qorVMEGroup *m_MeasuresGroup = nullptr;
  qorVMEGroup *m_SnapshotsGroup = nullptr;
  /** The viewer shows the measures (else the snapshots). */
  bool m_ViewerShowsMeasures = true;
  std::unique_ptr<qorGUIImageViewer> m_Viewer;
  std::string m_TemplateDirectory;
};

#endif
