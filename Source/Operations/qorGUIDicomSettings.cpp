/*
 * Keeps the DICOM importer's choices in the configuration group set by the constructor.
 * InitializeSettings reads each key or writes the member's current default under it, and CreateGui
 * binds the panel controls directly to those members. A handler row per control writes the changed
 * member back. OnEvent dispatches, forwards unhandled events to the listener, updates whether the
 * output type can be chosen and flushes, so each change reaches the configuration at once. The
 * last folder is set apart from the panel through SetLastDicomDir.
 */
#include "qorGUIDicomSettings.h"

#include "qorConfig.h"
#include "qorEventBase.h"
#include "qorGUI.h"

#include <wx/config.h>
#include <wx/intl.h>

#include <utility>

// Written as LastDicomDir when that key is missing, and kept until SetLastDicomDir replaces it.
const char *const qorGUIDicomSettings::UndefinedFolder = "UNEDFINED_m_LastDicomDir";

namespace
{
/** Reads the key into `value` when it holds a choice of the page, else writes the value. */
void ReadOrWrite(wxConfigBase &config, const char *key, int &value, int choices = 2)
{
  // Accepted values run from 0 to choices - 1, e.g. 0 to 3 for StepOfBuild; any other outcome
  // writes the member's current value under the key.
  if (!qorReadConfigInt(config, key, value, 0, choices - 1))
  {
    config.Write(key, static_cast<long>(value));
  }
}
} // namespace

qorGUIDicomSettings::qorGUIDicomSettings(qorObserver *listener, const char *label)
  : qorGUISettings(listener, label)
  , m_LastDicomDir(UndefinedFolder)
{
  // The group must be set before InitializeSettings so every key below is read and written inside
  // it.
  m_Config->SetPath("/Importer Dicom");
  InitializeSettings();
  // Each control writes its key; the validators have set the member already.
  const std::pair<int, std::pair<const char *, const int *>> keys[] = {
    { ID_STEP_OF_BUILD, { "StepOfBuild", &m_StepOfBuild } },
    { ID_AUTO_VME_TYPE, { "AutoVMEType", &m_AutoVMEType } },
    { ID_VME_TYPE, { "VMEType", &m_VMEType } },
    { ID_POSITION_CHOICE, { "DCM_ImagePositionPatientchoice", &m_ImagePositionChoice } },
  };
  for (const auto &[id, key] : keys)
  {
    // The pair is captured by value and points at the member, so the value written is the one the
    // control's validator stored before the event arrived.
    m_Handlers.Set(id, [this, key = key](qorEventBase *) { StoreKey(key.first, *key.second); });
  }
}

void qorGUIDicomSettings::StoreKey(const char *key, int value)
{
  m_Config->Write(key, static_cast<long>(value));
}

qorGUIDicomSettings::~qorGUIDicomSettings()
{
  // m_Gui is only non-null after CreateGui has built the panel.
  if (m_Gui)
  {
    m_Gui->Destroy();
  }
}

void qorGUIDicomSettings::InitializeSettings()
{
  wxConfigBase &config = *m_Config;
  ReadOrWrite(config, "StepOfBuild", m_StepOfBuild, 4);
  wxString folder;
  // Read fails for a missing key, and the default folder is then written so the next start finds
  // it.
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
  // A single flush after all keys makes the written defaults persist together.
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
  // Called last so the output-type radio starts enabled or greyed to match the loaded auto
  // setting.
  EnableOutputType();
}

void qorGUIDicomSettings::EnableOutputType()
{
  if (m_Gui)
  {
    // The radio is enabled only when m_AutoVMEType is exactly 1; any other value greys it.
    m_Gui->Enable(ID_VME_TYPE, m_AutoVMEType == 1);
    m_Gui->Layout();
  }
}

void qorGUIDicomSettings::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  // Control ids with a row are written by StoreKey; events without a row go to the listener when
  // there is one.
  if (!m_Handlers.Dispatch(event) && m_Listener)
  {
    m_Listener->OnEvent(event);
  }
  // This runs after every event, forwarded or not, so the radio always follows the current auto
  // flag.
  EnableOutputType();
  m_Config->Flush();
}

void qorGUIDicomSettings::SetLastDicomDir(const char *folder)
{
  // The folder is written and flushed at once rather than waiting for a panel event.
  m_LastDicomDir = folder;
  m_Config->Write("LastDicomDir", m_LastDicomDir.ToWx());
  m_Config->Flush();
}
