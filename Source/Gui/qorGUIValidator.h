#ifndef qorGUIValidator_h
#define qorGUIValidator_h

#include "qorObserverPointer.h"

#include <wx/validate.h>

#include <memory>

class qorGUIFloatSlider;
class qorGUIValidatorBinding;
class qorObserver;
class qorString;
class wxButton;
class wxCheckBox;
class wxColour;
class wxComboBox;
class wxCommandEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxListBox;
class wxListCtrl;
class wxRadioBox;
class wxScrollEvent;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

/** What a validator binds; the numbers are part of the framework's interface. */
enum qorGUIValidatorMode
{
  BIND_NONE = 0,
  BIND_LABEL = 1,
  BIND_WX_TEXT = 2,
  BIND_TEXT = 3,
  BIND_INT = 4,
  BIND_FLOAT = 5,
  BIND_DOUBLE = 6,
  BIND_SLIDER = 7,
  BIND_SLIDER_ENTRY = 8,
  BIND_FLOAT_SLIDER = 9,
  BIND_FLOAT_SLIDER_ENTRY = 10,
  BIND_CHECK = 11,
  BIND_RADIO = 12,
  BIND_COMBO = 13,
  BIND_LIST_BOX = 14,
  BIND_LIST_CTRL = 15,
  BIND_BUTTON = 16,
  BIND_DIR = 19,
  BIND_COLOUR = 20
};

/**
  Binds one control to one variable of its owner: writes the variable into the control on
  TransferToWindow, takes it back when the user confirms it (Enter, leaving the field,
  pressing, scrolling, choosing), keeps numbers within their range, refuses keys that cannot
  be part of a number, and tells its listener of each change with an event (sender = the
  control, id = the widget id). Numbers are shown and read in the C locale. Each constructor
  makes one binding object of its kind, which does what that kind does with its control.
*/
class qorGUIValidator : public wxValidator
{
public:
  /** `BIND_LABEL`, showing a framework or a GUI-library string. */
  qorGUIValidator(qorObserver *listener, int widgetId, wxStaticText *label, qorString *var);
  qorGUIValidator(qorObserver *listener, int widgetId, wxStaticText *label, wxString *var);
  /** `BIND_WX_TEXT` and `BIND_TEXT`. */
  qorGUIValidator(qorObserver *listener, int widgetId, wxTextCtrl *entry, wxString *var);
  qorGUIValidator(qorObserver *listener, int widgetId, wxTextCtrl *entry, qorString *var);
  /** `BIND_INT`, `BIND_FLOAT` and `BIND_DOUBLE`; digits -1 shows the value as computed. */
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxTextCtrl *entry,
                  int *var,
                  int minimum,
                  int maximum);
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxTextCtrl *entry,
                  float *var,
                  float minimum,
                  float maximum,
                  int digits = -1);
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxTextCtrl *entry,
                  double *var,
                  double minimum,
                  double maximum,
                  int digits = -1);
  /** `BIND_SLIDER` and `BIND_SLIDER_ENTRY`: an int slider and its paired entry. */
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxSlider *slider,
                  int *var,
                  wxTextCtrl *entry);
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxTextCtrl *entry,
                  int *var,
                  wxSlider *slider,
                  int minimum,
                  int maximum);
  /** `BIND_FLOAT_SLIDER` and `BIND_FLOAT_SLIDER_ENTRY`. */
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  qorGUIFloatSlider *slider,
                  double *var,
                  wxTextCtrl *entry);
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxTextCtrl *entry,
                  double *var,
                  qorGUIFloatSlider *slider,
                  double minimum,
                  double maximum);
  /** `BIND_CHECK`, `BIND_RADIO`, `BIND_COMBO`: the variable holds 0/1 or the selected index. */
  qorGUIValidator(qorObserver *listener, int widgetId, wxCheckBox *box, int *var);
  qorGUIValidator(qorObserver *listener, int widgetId, wxRadioBox *box, int *var);
  qorGUIValidator(qorObserver *listener, int widgetId, wxComboBox *box, int *var);
  /** `BIND_LIST_BOX`, `BIND_LIST_CTRL`, `BIND_BUTTON`: no variable. */
  qorGUIValidator(qorObserver *listener, int widgetId, wxListBox *list);
  qorGUIValidator(qorObserver *listener, int widgetId, wxListCtrl *list);
  qorGUIValidator(qorObserver *listener, int widgetId, wxButton *button);
  /** `BIND_DIR` and `BIND_COLOUR`: a button opening a chooser, an entry showing the value. */
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxButton *button,
                  qorString *var,
                  wxTextCtrl *entry);
  qorGUIValidator(qorObserver *listener,
                  int widgetId,
                  wxButton *button,
                  wxColour *var,
                  wxTextCtrl *entry);

  qorGUIValidator(const qorGUIValidator &other);
  ~qorGUIValidator() override;

  wxObject *Clone() const override;
  /** Corrects the text of the number entries to a number within range; always true. */
  bool Validate(wxWindow *parent) override;
  bool TransferToWindow() override;
  /** Takes the control's value into the variable; always true, as the value cannot fail. */
  bool TransferFromWindow() override;
  /** Whether the validator is complete enough to act. */
  virtual bool IsValid();

  /** Copies every field, the bound window included. */
  bool Copy(const qorGUIValidator &other);

  /** The range a number entry keeps its value in; other kinds ignore it. */
  void SetRange(double minimum, double maximum);
  int GetMode() const;
  int GetWidgetId() const { return m_WidgetId; }

protected:
  void OnChar(wxKeyEvent &event);
  void OnTextEnter(wxCommandEvent &event);
  void OnKillFocus(wxFocusEvent &event);
  void OnButton(wxCommandEvent &event);
  void OnCommand(wxCommandEvent &event);
  void OnScroll(wxScrollEvent &event);

private:
  /** What every constructor shares: the binding, the listener, the widget id and the window. */
  qorGUIValidator(std::unique_ptr<qorGUIValidatorBinding> binding,
                  qorObserver *listener,
                  int widgetId,
                  wxWindow *control);
  /** Enter in an entry: clamp, take the value and report it. */
  void ConfirmEntry();
  /** Takes the value; true when the variable took a new one (always for non-text modes). */
  bool TransferChanged();
  void Notify(wxWindow *sender);

  // What the binding's kind does with its control and its variable.
  std::unique_ptr<qorGUIValidatorBinding> m_Binding;
  qorObserverPointer m_Listener;
  int m_WidgetId = 0;

  wxDECLARE_EVENT_TABLE();
};

#endif
