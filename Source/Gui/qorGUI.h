#ifndef qorGUI_h
#define qorGUI_h

#include "qorGUIPanel.h"
#include "qorObserver.h"

#include <map>

class qorString;
class wxBoxSizer;
class wxListEvent;
class wxMenu;
class wxSizer;

/**
  The panel builder: an owner appends rows one by one, each control bound to one of its
  variables through a validator. Every control gets a widget id that stands for one of the
  owner's module ids; a change reaches the owner as one event with the panel as sender and
  the module id as id. Widget ids come from a process-wide pool starting above `MINID` and
  go back to the pool when the panel is destroyed, so a long session never runs out.
*/
class qorGUI : public qorGUIPanel, public qorObserver
{
public:
  explicit qorGUI(qorObserver *listener);
  ~qorGUI() override;

  void SetListener(qorObserver *listener) { m_Listener = listener; }
  qorObserver *GetListener() const { return m_Listener; }

  /** A fresh widget id that this panel maps back to `moduleId`. */
  int GetWidgetId(int moduleId);
  /** The module id a widget id of this panel stands for; 0 for ids it never handed out. */
  int GetModuleId(int widgetId) const;

  /** Moves a window into this panel, shows it and appends it to the rows. */
  void Add(wxWindow *window, int proportion = 0, int flag = wxEXPAND, int border = 0);
  void AddSizer(wxSizer *sizer, int proportion = 0, int flag = wxEXPAND, int border = 0);
  /** Makes another panel a part of this one, fitted, refreshed and shown. */
  void AddGui(qorGUI *gui, int proportion = 0, int flag = wxEXPAND, int border = 0);
  /** Moves the panel under another window, fits it, refreshes it and shows it. */
  bool Reparent(wxWindowBase *parent) override;
  /** Sizes the panel to its rows: 201 wide, as high as the rows need. */
  void FitGui();
  /** Writes every bound variable into its control (this panel's own controls only). */
  void Update() override;
  /**
    Enables or disables every control registered under a module id; the Ok and Cancel ids
    (4 and 16) address those buttons.
  */
  void Enable(int moduleId, bool enable);
  using qorGUIPanel::Enable;

  /** Rows use the background colour while this is set (default: off). */
  void SetUseBackgroundColor(bool use) { m_UseBackgroundColour = use; }

  /** Layout metrics of the rows: 0 border, 1/2 gaps, 3/4 heights, 5..9 widths. */
  static int GetMetrics(int index);

  /** Maps the widget id of a framework event to its module id and passes it on. */
  void OnEvent(qorEventBase *event) override;

protected:
  void HandleListBoxSelection(wxCommandEvent &event);
  void HandleListItemSelected(wxListEvent &event);
  void HandleCheckListToggle(wxCommandEvent &event);
  void HandleRadioButton(wxCommandEvent &event);
  void HandleSliderCommand(wxCommandEvent &event);
  void HandleMouseWheel(wxMouseEvent &event);

private:
  /** Sends an event for a command of one of the panel's controls. */
  void Forward(int id, long arg);
  /** A descendant with the window id, looking at the panel's own children first. */
  wxWindow *FindControl(int id);

  qorObserver *m_Listener;
  wxBoxSizer *m_Sizer;
  wxColour m_BackgroundColour;
  bool m_UseBackgroundColour;
  long m_EntryStyle;
  wxFont m_BoldFont;
  wxFont m_NormalFont;
  /** Key: widget id - MINID; value: the module id. */
  std::map<int, int> m_WidgetTable;

  wxDECLARE_EVENT_TABLE();
};

/** Appends a menu item whose help string is its label, with an XPM picture when given. */
void qorAddMenuItem(wxMenu *menu, int id, const wxString &text, const char *const *xpm = nullptr);

#endif
