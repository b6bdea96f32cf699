#ifndef qorGUIDicomSettings_h
#define qorGUIDicomSettings_h

#include "qorEventHandlerTable.h"
#include "qorGUISettings.h"
#include "qorIds.h"

/**
  The DICOM importer's settings, kept under the configuration group "Importer Dicom": which
  slices to build, the output type and whether the importer asks for it, what becomes of a
  file without image position, and the folder chosen last. Every change is written at once.
*/
class qorGUIDicomSettings : public qorGUISettings
{
public:
  /** The panel's controls. */
  static constexpr int ID_STEP_OF_BUILD = MINID + 2;
  static constexpr int ID_AUTO_VME_TYPE = MINID + 4;
  static constexpr int ID_VME_TYPE = MINID + 5;
  static constexpr int ID_POSITION_CHOICE = MINID + 6;

  /** The last folder until the importer has chosen one. */
  static const char *const UndefinedFolder;

  /** Reads the values, writing the default of every missing key. */
  qorGUIDicomSettings(qorObserver *listener, const char *label);
  /** The page's panel goes with it. */
  ~qorGUIDicomSettings() override;

  /** Each value from its key, or the default written under it; then flushes. */
  void InitializeSettings() override;
  /** Image-position choice, output type switch and type, and the slices to build. */
  void CreateGui() override;
  /** Writes the value a control changed (other events go to the listener), greys the output
      type unless it is automatic, and flushes. */
  void OnEvent(qorEventBase *event) override;

  ///@{
  /** The folder chosen last in the importer, written at once (default: UndefinedFolder). */
  void SetLastDicomDir(const char *folder);
  qorString GetLastDicomDir() const { return m_LastDicomDir; }
  ///@}
  /** 0 every slice, 1 every second, 2 every third, 3 every fourth (default: 0). */
  int GetBuildStep() const { return m_StepOfBuild; }
  /** 1 when the importer takes GetOutputType without asking (default: 0). */
  int GetAutoVMEType() const { return m_AutoVMEType; }
  /** 0 volume, 1 images (default: 0). */
  int GetOutputType() const { return m_VMEType; }
  /** 0 skip a file without image position, 1 place it at the origin (default: 0). */
  int GetImagePositionChoice() const { return m_ImagePositionChoice; }

private:
  /** Greys the output type unless the importer takes it without asking. */
  void EnableOutputType();
  /** Writes a control's value under its key. */
  void StoreKey(const char *key, int value);

  qorEventHandlerTable m_Handlers;
  int m_StepOfBuild = 0;
  qorString m_LastDicomDir;
  int m_AutoVMEType = 0;
  int m_VMEType = 0;
  int m_ImagePositionChoice = 0;
  int m_NameCompositorPatientName = 1;
  int m_NameCompositorDescription = 1;
  int m_NameCompositorBirthdate = 0;
  int m_NameCompositorNumSlices = 1;
};

#endif
