#include "qorGUIDicomSettings.h"

#include "qorEventBase.h"
#include "qorGUI.h"

#include <wx/config.h>
#include <wx/intl.h>

const char *const qorGUIDicomSettings::UndefinedFolder = "UNEDFINED_m_LastDicomDir";

namespace
{
/** Reads the key into `value`, or writes the value as the key's default. */
void ReadOrWrite(wxConfigBase &config, const char *key, int &value)
{
  long stored = 0;
  if (config.Read(key, &stored))
  {
    value = static_cast<int>(stored);
  }
  else
  {
    config.Write(key, static_cast<long>(value));
  }
}
} // namespace

qorGUIDicomSettings::qorGUIDicomSettings(qorObserver *listener, const char *label)
  : qorGUISettings(listener, label)
  , m_LastDicomDir(UndefinedFolder)
{
  m_Config->SetPath("/Importer Dicom");
  InitializeSettings();
}

void qorGUIDicomSettings::InitializeSettings()
{
  wxConfigBase &config = *m_Config;
  ReadOrWrite(config, "StepOfBuild", m_StepOfBuild);
  wxString folder;
  if (config.Read("LastDicomDir", &folder))
  {
    m_LastDicomDir = qorString(folder);
  }
  else
  {
    config.Write("LastDicomDir", m_LastDicomDir.ToWx());
  }
  ReadOrWrite(config, "AutoVMEType", m_AutoVMEType);
  ReadOrWrite(config, "VMEType", m_VMEType);
  ReadOrWrite(config, "DCM_ImagePositionPatientchoice", m_ImagePositionChoice);
  ReadOrWrite(config, "NameCompositorPatientName", m_NameCompositorPatientName);
  ReadOrWrite(config, "NameCompositorDescription", m_NameCompositorDescription);
  ReadOrWrite(config, "NameCompositorBirthdate", m_NameCompositorBirthdate);
  ReadOrWrite(config, "NameCompositorNumSlices", m_NameCompositorNumSlices);
  config.Flush();
}

void qorGUIDicomSettings::CreateGui()
{
  m_Gui = new qorGUI(this);
  m_Gui->Label(_("Dicom image position patient exception handling"));
  const wxString positions[] = { _("Skip All"), _("Set Default position") };
  m_Gui->Combo(ID_POSITION_CHOICE, "        ", &m_ImagePositionChoice, 2, positions);
  m_Gui->Divider(1);
  m_Gui->Bool(ID_AUTO_VME_TYPE, _("Auto VME Type"), &m_AutoVMEType, true);
  const wxString types[] = { _("Volume"), _("Images") };
  m_Gui->Radio(ID_VME_TYPE, _("VME output"), &m_VMEType, 2, types, 1);
  m_Gui->Divider(1);
  const wxString steps[] = {
    _("Load All"), _("load one in two"), _("load one in trhee"), _("load one in four")
  };
  m_Gui->Combo(ID_STEP_OF_BUILD, _("Skip Slices:"), &m_StepOfBuild, 4, steps);
  m_Gui->Divider(1);
  EnableOutputType();
}

void qorGUIDicomSettings::EnableOutputType()
{
  if (m_Gui)
  {
    m_Gui->Enable(ID_VME_TYPE, m_AutoVMEType == 1);
    m_Gui->Layout();
  }
}

void qorGUIDicomSettings::OnEvent(qorEventBase *event)
{
  switch (event->GetId())
  {
    case ID_STEP_OF_BUILD:
      m_Config->Write("StepOfBuild", static_cast<long>(m_StepOfBuild));
      break;
    case ID_AUTO_VME_TYPE:
      m_Config->Write("AutoVMEType", static_cast<long>(m_AutoVMEType));
      break;
    case ID_VME_TYPE:
      m_Config->Write("VMEType", static_cast<long>(m_VMEType));
      break;
    case ID_POSITION_CHOICE:
      m_Config->Write("DCM_ImagePositionPatientchoice", static_cast<long>(m_ImagePositionChoice));
      break;
    default:
      if (m_Listener)
      {
        m_Listener->OnEvent(event);
      }
      break;
  }
  EnableOutputType();
  m_Config->Flush();
}

void qorGUIDicomSettings::SetLastDicomDir(const char *folder)
{
  m_LastDicomDir = folder;
  m_Config->Write("LastDicomDir", m_LastDicomDir.ToWx());
  m_Config->Flush();
}
