#ifndef qorGUILab_h
#define qorGUILab_h

#include <wx/stattext.h>

/** A label that reports a left click as a press of a button with the label's id. */
class qorGUILab : public wxStaticText
{
public:
  qorGUILab() = default;
  qorGUILab(wxWindow *parent, wxWindowID id, const wxString &label,
            const wxPoint &pos = wxDefaultPosition, const wxSize &size = wxDefaultSize,
            long style = 0, const wxString &name = wxStaticTextNameStr);

protected:
  void OnLeftDown(wxMouseEvent &event);

private:
  wxDECLARE_DYNAMIC_CLASS(qorGUILab);
  wxDECLARE_EVENT_TABLE();
};

#endif
