#include "qorGUISettings.h"

#include <wx/config.h>

qorGUISettings::qorGUISettings(qorObserver *listener, const char *label)
  : m_Label(label), m_Listener(listener)
{
  // The global file alone would have nowhere to write on this platform: the user's file takes
  // the writes and the read-only system file gives defaults.
  m_Config = new wxConfig(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
}

qorGUISettings::~qorGUISettings()
{
  delete m_Config;
}

void qorGUISettings::OnEvent(qorEventBase *event)
{
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
  m_Config->Flush();
}
