#ifndef qorGUIPanel_h
#define qorGUIPanel_h

#include <wx/panel.h>

/**
  The panel base of every framework panel; panel stacks chain panels through `NextPanel`. A
  panel that is shown is on the screen at once, also right after it moved to another parent.
*/
class qorGUIPanel : public wxPanel
{
public:
  qorGUIPanel(wxWindow *parent,
              wxWindowID id = wxID_ANY,
              const wxPoint &position = wxDefaultPosition,
              const wxSize &size = wxDefaultSize,
              long style = wxTAB_TRAVERSAL,
              const wxString &name = "panel");

  bool Reparent(wxWindowBase *parent) override;
  bool Show(bool show = true) override;

  qorGUIPanel *GetNextPanel() const { return m_NextPanel; }
  void SetNextPanel(qorGUIPanel *panel) { m_NextPanel = panel; }

private:
  qorGUIPanel *m_NextPanel = nullptr;

  wxDECLARE_EVENT_TABLE();
};

#endif
