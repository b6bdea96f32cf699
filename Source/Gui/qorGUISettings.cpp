#include "qorGUISettings.h"

#include "qorConfig.h"
#include "qorGUI.h"

#include <wx/config.h>

qorGUISettings::qorGUISettings(qorObserver *listener, const char *label)
  : m_Label(label), m_Listener(listener)
{
  // The XDG layout puts the user's file in the configuration folder; writes go there and
  // the read-only system file gives defaults (the system file alone would keep nothing).
  qorGetStandardPaths();
  m_Config = qorOpenConfig();
}

qorGUISettings::~qorGUISettings() = default;

void qorGUISettings::OnEvent(qorEventBase *event)
{
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
  m_Config->Flush();
}

qorGUI *qorGUISettings::GetGui()
{
  if (!m_Gui)
  {
    CreateGui();
  }
  return m_Gui;
}

void qorGUISettings::CreateGui()
{
  m_Gui = new qorGUI(this);
  m_Gui->Label("");
}
