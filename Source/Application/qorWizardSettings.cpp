/*
 * Keeps the information-box flag in the application's configuration. The flag is read at
 * construction and written back through Store whenever the panel's check box or
 * SetShowInformationBoxes changes it.
 */
#include "qorWizardSettings.h"

#include "qorConfig.h"
#include "qorEvent.h"
#include "qorGUI.h"

#include <wx/config.h>
#include <wx/intl.h>

namespace
{
constexpr const char *SHOW_INFORMATION_BOXES_KEY = "Wizard_info_boxes";
} // namespace

qorWizardSettings::qorWizardSettings(qorObserver *listener)
  : qorGUISettings(listener, _("Wizard Settings").utf8_str())
{
  InitializeSettings();
}

qorWizardSettings::~qorWizardSettings()
{
  if (m_Gui)
  {
    m_Gui->Destroy();
  }
}

void qorWizardSettings::InitializeSettings()
{
  // When the key cannot be read, the value the field holds, 1 by default, is written so the key
  // exists afterwards.
  if (!qorReadConfigInt(*m_Config, SHOW_INFORMATION_BOXES_KEY, m_ShowInformationBoxes, 0, 1))
  {
    m_Config->Write(SHOW_INFORMATION_BOXES_KEY, m_ShowInformationBoxes);
  }
  m_Config->Flush();
}

void qorWizardSettings::CreateGui()
{
  m_Gui = new qorGUI(this);
  m_Gui->Label(_("Wizard Settings"));
  m_Gui->Label("");
  m_Gui->Label("");
  m_Gui->Label("");
  // The check box is bound to the field itself, so OnEvent only has to store it.
  m_Gui->Bool(
    ID_SHOW_INFORMATION_BOXES, _("Show information boxes"), &m_ShowInformationBoxes, true);
  m_Gui->Update();
}

void qorWizardSettings::OnEvent(qorEventBase *event)
{
  if (event && event->GetId() == ID_SHOW_INFORMATION_BOXES)
  {
    Store();
    return;
  }
  qorGUISettings::OnEvent(event);
}

void qorWizardSettings::SetShowInformationBoxes(int show)
{
  m_ShowInformationBoxes = show;
  Store();
  // Before CreateGui there is no panel to refresh.
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

void qorWizardSettings::Store()
{
  m_Config->Write(SHOW_INFORMATION_BOXES_KEY, m_ShowInformationBoxes);
  m_Config->Flush();
}
