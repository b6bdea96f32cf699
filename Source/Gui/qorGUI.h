#ifndef qorGUI_h
#define qorGUI_h

#include "qorGUIPanel.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorString.h"

#include <cfloat>
#include <climits>
#include <map>
#include <vector>
#include <wx/listbase.h>
#include <wx/stattext.h> // For the labels kept
#include <wx/weakref.h>

class qorGUIButton;
class qorGUICheckListBox;
class qorGUICrossIncremental;
class qorGUIFloatSlider;
class qorGUILutSwatch;
class qorGUIRollOut;
class vtkLookupTable;
class wxBoxSizer;
class wxColour;
class wxComboBox;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxSizer;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

/**
  The panel builder: an owner appends rows one by one, each control bound to one of its
  variables through a validator. Every control gets a widget id that stands for one of the
  owner's module ids; a change reaches the owner as one event with the panel as sender and
  the module id as id. Widget ids come from a process-wide pool starting above `MINID` and
  go back to the pool when the panel is destroyed, so a long session never runs out.
*/
class qorGUI
  : public qorGUIPanel
  , public qorObserver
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
  /** Sizes the panel to its rows: 201 wide, or as wide as its widest row, as high as they need. */
  void FitGui();
  /** Writes every bound variable into its control (this panel's own controls only). */
  void Update() override;
  /**
    Enables or disables every control registered under a module id; the Ok and Cancel ids
    (4 and 16) address those buttons.
  */
  void Enable(int moduleId, bool enable);
  using qorGUIPanel::Enable;
  /**
    A new range for the float slider row of the module id, its slider and its entry; `Update`
    shows the bound value in it.
  */
  void SetFloatSliderRange(int moduleId, double minimum, double maximum);

  /** Rows use the background colour while this is set (default: off). */
  void SetUseBackgroundColor(bool use) { m_UseBackgroundColour = use; }

  /** @name Label rows: they report nothing. */
  ///@{
  void Label(const qorString &text, bool bold = false, bool multiline = false);
  void LabelVar(qorString *var, bool bold = false, bool multiline = false);
  /** A label beside a value. */
  void Label2(const qorString &label,
              const qorString &value,
              bool boldLabel = false,
              bool boldValue = false);
  void Label2Var(const qorString &label,
                 qorString *var,
                 bool boldLabel = false,
                 bool boldValue = false);
  /** Style 0: a small gap; any other style: a horizontal line. */
  void Divider(long style = 0);
  ///@}

  /**
    @name Text and number rows: the value reaches the variable, and the owner hears of it,
    when the user presses Enter or leaves the entry after changing it.
    With `labelWithoutId` the label is not dimmed by `Enable`.
  */
  ///@{
  void String(int id,
              const qorString &label,
              qorString *var,
              const qorString &tooltip = "",
              bool multiline = false,
              bool password = false);
  void StringWx(int id,
                const wxString &label,
                wxString *var,
                const wxString &tooltip = wxEmptyString,
                bool multiline = false,
                bool password = false);
  void Integer(int id,
               const qorString &label,
               int *var,
               int minimum = INT_MIN,
               int maximum = INT_MAX,
               const qorString &tooltip = "",
               bool labelWithoutId = false);
  /** `digits` -1 shows the value as computed. */
  void Double(int id,
              const qorString &label,
              double *var,
              double minimum = -DBL_MAX,
              double maximum = DBL_MAX,
              int digits = -1,
              const qorString &tooltip = "",
              bool labelWithoutId = false);
  /** A real entry with "-" and "+" buttons, each button reporting its own module id. */
  void DoubleUpDown(int entryId,
                    int minusId,
                    int plusId,
                    const qorString &label,
                    double *var,
                    double minimum = -DBL_MAX,
                    double maximum = DBL_MAX,
                    int digits = -1,
                    const qorString &tooltip = "",
                    bool labelWithoutId = false);
  /** Three entries bound to var[0..2], optionally tinted with three colours. */
  void Vector(int id,
              const wxString &label,
              double var[3],
              double minimum = -DBL_MAX,
              double maximum = DBL_MAX,
              int digits = -1,
              const wxString &tooltip = wxEmptyString,
              const wxColour *colours = nullptr);
  void VectorN(int id,
               const wxString &label,
               double *var,
               int count,
               double minimum = -DBL_MAX,
               double maximum = DBL_MAX,
               int digits = -1,
               const wxString &tooltip = wxEmptyString);
  ///@}

  /** @name Button rows: a press reports the button's module id. */
  ///@{
  /** Without a label the button takes the whole row. */
  void Button(int id,
              const qorString &buttonText,
              const qorString &label = "",
              const qorString &tooltip = "");
  /** A button beside a label that shows a variable. */
  void ButtonWithLabelVar(int id,
                          qorString *labelVar,
                          const qorString &buttonText,
                          const qorString &tooltip = "");
  /** A button and a help picture that reports `helpId`; width -1: 179. */
  void ButtonAndHelp(int id,
                     int helpId,
                     const wxString &buttonText,
                     const qorString &tooltip = "",
                     long alignment = 0,
                     int width = -1);
  /** Two buttons side by side; width -1: 99 each. */
  void TwoButtons(int firstId,
                  int secondId,
                  const wxString &firstText,
                  const wxString &secondText,
                  long alignment = 0,
                  int width = -1);
  /** "Ok" and "Cancel", reporting the fixed ids 4 and 16. */
  void OkCancel();
  ///@}

  /** @name Choice rows: the variable holds 0/1 or the chosen index before the owner hears. */
  ///@{
  /** With `labelOnBox` the label is the check box's own text. */
  void Bool(int id,
            const qorString &label,
            int *var,
            bool labelOnBox = false,
            const qorString &tooltip = "");
  wxComboBox *Combo(int id,
                    const qorString &label,
                    int *var,
                    int count,
                    const wxString choices[],
                    const qorString &tooltip = "");
  void Radio(int id,
             const wxString &label,
             int *var,
             int count,
             const wxString choices[],
             int majorDimension = 0,
             const wxString &tooltip = wxEmptyString,
             long style = wxRA_SPECIFY_COLS);
  ///@}

  /**
    @name List rows: the owner fills the control answered. A selection reports the module id
    with the selected index as argument. Width -1: the row's width.
  */
  ///@{
  wxListBox *ListBox(int id,
                     const wxString &label = wxEmptyString,
                     int height = 60,
                     const wxString &tooltip = wxEmptyString,
                     long style = 0,
                     int width = -1);
  wxListCtrl *ListCtrl(int id,
                       const wxString &label = wxEmptyString,
                       int height = 60,
                       const wxString &tooltip = wxEmptyString,
                       long style = wxLC_LIST,
                       int width = -1);
  /** A tick reports the item's id as argument and its new state as flag. */
  qorGUICheckListBox *CheckList(int id,
                                const wxString &label = wxEmptyString,
                                int height = 60,
                                const wxString &tooltip = wxEmptyString);
  ///@}

  /** @name Slider rows: a slider with an entry showing its value. */
  ///@{
  /** Without `showEntry` the slider takes the whole row and no label is shown. */
  wxSlider *Slider(int id,
                   const wxString &label,
                   int *var,
                   int minimum = 0,
                   int maximum = 100,
                   const wxString &tooltip = wxEmptyString,
                   bool showEntry = true);
  /**
    The owner hears the module id with the slider as window and the scroll event type as
    argument, to tell dragging from release. A default size fills the row.
  */
  qorGUIFloatSlider *FloatSlider(int id,
                                 const wxString &label,
                                 double *var,
                                 double minimum,
                                 double maximum,
                                 const wxSize &size = wxDefaultSize,
                                 const wxString &tooltip = wxEmptyString,
                                 bool entryEnabled = true);
  ///@}

  /** @name Picker rows: the chosen value is stored and shown before the owner hears. */
  ///@{
  /** A "..." button that picks a colour, beside an entry painted in it. */
  void Color(int id, const wxString &label, wxColour *var, const wxString &tooltip = wxEmptyString);
  /** A "Browse" button that picks a folder, beside an entry that shows it. */
  void DirOpen(int id, const qorString &label, qorString *var, const qorString &tooltip = "");
  ///@}

  /** @name Rows embedding a framework widget. */
  ///@{
  /**
    The table as a colour strip; a click opens the table editor and then reports the module
    id. The table is not owned.
  */
  qorGUILutSwatch *Lut(int id, const wxString &label, vtkLookupTable *lut);
  /** Arrow buttons stepping the values; a press reports +1 or -1 as argument. */
  qorGUICrossIncremental *CrossIncremental(int id,
                                           const wxString &title,
                                           double *step,
                                           double *verticalValue,
                                           double *horizontalValue,
                                           int layout = 2,
                                           const wxString &tooltip = wxEmptyString,
                                           bool boldTitle = false,
                                           bool stepChoice = false,
                                           int digits = -1,
                                           const qorString *verticalLabels = nullptr,
                                           const qorString *horizontalLabels = nullptr);
  /** A collapsible section holding `contents`; a click reports whether it is now open. */
  qorGUIRollOut *RollOut(int id, const qorString &title, qorGUI *contents, bool open = false);
  ///@}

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
  /**
    Gives every label of the rows the width of the widest: the layout's, or more where a text
    in a larger font needs it.
  */
  void AlignLabels();
  /** The size of a control: the width asked for (-1: its own), at least its own height. */
  void FitControl(wxWindow *control, int width, int height);
  /** The normal font and the fitted size. */
  void SetUpControl(wxWindow *control, int width, int height);
  /** The panel's background colour, when it uses one. */
  void Tint(wxWindow *control);
  wxStaticText *MakeLabel(const wxString &text, int id, int height = 18);
  /** An empty entry with the entry style, `extraStyle` added. */
  wxTextCtrl *MakeEntry(int id, int width, int height, long extraStyle = wxTE_PROCESS_ENTER);
  void SetTip(wxWindow *control, const wxString &tooltip);
  /** Appends a row of a label (null: none) and a control. */
  void AddLabelled(wxStaticText *label, wxWindow *control);
  void AddRow(wxSizer *row, int flag = wxALL, int border = 1);
  qorGUIButton *MakeButton(int id, const wxString &text, int width, int height);
  /** A row of two windows without gaps, appended with `flag` | wxALL. */
  void AddPair(wxWindow *first, wxWindow *second, long flag);
  /**
    A labelled entry row (no label when `label` is empty); with `labelWithoutId` the label
    takes no widget id.
  */
  wxTextCtrl *AddEntryRow(int id,
                          const wxString &label,
                          bool labelWithoutId,
                          int height,
                          long style = wxTE_PROCESS_ENTER);
  wxTextCtrl *AddTextRow(int id, const wxString &label, bool multiline, bool password);
  /** A label and a button of the row's remaining width. */
  void AddLabelledButton(wxStaticText *labelText,
                         int id,
                         const wxString &buttonText,
                         const wxString &tooltip);
  /** Appends the control behind a label (none when empty), both showing the tooltip. */
  void AddWithTippedLabel(wxWindow *control,
                          int id,
                          const wxString &label,
                          const wxString &tooltip);
  /** Sizes a list (width -1: the row's width) and appends it behind its label. */
  void AddListRow(wxWindow *list,
                  int id,
                  const wxString &label,
                  int width,
                  int height,
                  const wxString &tooltip);

  /** `count` entries bound to var[0..count-1], with gaps between them; `colours` may be null. */
  void AddVectorEntries(wxSizer *row,
                        int id,
                        double *var,
                        int count,
                        int width,
                        double minimum,
                        double maximum,
                        int digits,
                        const wxString &tooltip,
                        const wxColour *colours);
  /** Label (null: none), entry (hidden unless shown) and slider in one row. */
  void AddSliderRow(wxStaticText *labelText, wxTextCtrl *entry, wxWindow *slider, bool showEntry);

  /** Sends an event for a command of one of the panel's controls. */
  void Forward(int id, long arg);
  /** A descendant with the window id, looking at the panel's own children first. */
  wxWindow *FindControl(int id);

  qorObserverPointer m_Listener;
  wxBoxSizer *m_Sizer;
  wxColour m_BackgroundColour;
  bool m_UseBackgroundColour;
  long m_EntryStyle;
  wxFont m_BoldFont;
  wxFont m_NormalFont;
  /** The labels beside the rows' controls, one column as wide as the widest of them. */
  std::vector<wxWeakRef<wxStaticText>> m_Labels;
  /** Key: widget id - MINID; value: the module id. */
  std::map<int, int> m_WidgetTable;

  wxDECLARE_EVENT_TABLE();
};

/** Appends a menu item whose help string is its label, with an XPM picture when given. */
void qorAddMenuItem(wxMenu *menu, int id, const wxString &text, const char *const *xpm = nullptr);

#endif
