#ifndef qorGUIPanel_h
#define qorGUIPanel_h

#include <wx/panel.h>

/** The panel base of every framework panel; panel stacks chain panels through `NextPanel`. */
class qorGUIPanel : public wxPanel
{
public:
  qorGUIPanel(wxWindow *parent,
              wxWindowID id = wxID_ANY,
              const wxPoint &position = wxDefaultPosition,
              const wxSize &size = wxDefaultSize,
              long style = wxTAB_TRAVERSAL,
              const wxString &name = "panel");

  qorGUIPanel *GetNextPanel() const { return m_NextPanel; }
  void SetNextPanel(qorGUIPanel *panel) { m_NextPanel = panel; }

private:
  qorGUIPanel *m_NextPanel = nullptr;

  wxDECLARE_EVENT_TABLE();
};

#endif
