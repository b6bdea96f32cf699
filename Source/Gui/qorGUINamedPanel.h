#ifndef qorGUINamedPanel_h
#define qorGUINamedPanel_h

#include "qorGUIPanel.h"

class qorGUILab;
class wxBoxSizer;

/**
  A panel with a coloured title bar. Clicks on the title arrive at the owner as button presses
  with id ID_LABEL_CLICK, the close button's as presses with id ID_CLOSE_SASH.
*/
class qorGUINamedPanel : public qorGUIPanel
{
public:
  qorGUINamedPanel(wxWindow *parent, wxWindowID id = wxID_ANY, bool closeButton = false,
                   bool hideTitle = false);

  /** The title's text, shown in the title bar when there is one. */
  void SetTitle(const wxString &title);
  /** The text given last to `SetTitle`, kept also when the title is hidden. */
  const wxString &GetTitleText() const { return m_Title; }
  /** The title bar, or null when the title is hidden. */
  wxPanel *GetTitleBar() const { return m_Top; }
  /** The title label, or null when the title is hidden. */
  qorGUILab *GetTitleLabel() const { return m_Label; }

protected:
  wxPanel *m_Top = nullptr;
  qorGUILab *m_Label = nullptr;
  wxBoxSizer *m_Sizer = nullptr;
  wxBoxSizer *m_TopSizer = nullptr;
  wxColour m_Color;
  wxString m_Title;

  wxDECLARE_EVENT_TABLE();
};

#endif
