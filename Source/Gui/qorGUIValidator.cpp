/*
 * Connects one GUI control to a program variable and to an observer. A qorGUIValidator owns a
 * polymorphic binding chosen by its constructor overload: the validator handles the GUI library's
 * events (keys, Enter, focus loss, commands, scrolls and button presses) and asks the binding to
 * move values between variable and control, filter characters, bring numbers into range and name
 * the window to report. After a change it sends the listener a qorEvent that carries the widget
 * id. Copying a validator, which wxWindow::SetValidator does through Clone, clones the binding, so
 * each copy has its own.
 */
#include "qorGUIValidator.h"

#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUIChooser.h"
#include "qorGUIFloatSlider.h"
#include "qorGUINumberText.h"
#include "qorLog.h"
#include "qorObserver.h"
#include "qorString.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <climits>
#include <type_traits>

namespace
{
// The ShownText overloads let templates over either string type produce a wxString; the framework
// string is read as UTF-8.
wxString ShownText(const wxString &text)
{
  return text;
}

wxString ShownText(const qorString &text)
{
  return wxString::FromUTF8(text.GetCStr());
}

// Clamps to the int range before narrowing: with a 64-bit long, 3000000000 becomes INT_MAX instead
// of wrapping to a negative number.
int ToInt(long value)
{
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

/** The part of a path before its last separator (empty when it has none). */
wxString BeforeLastSeparator(const wxString &path)
{
  // Both separators count, so "a/b\\c.txt" gives "a/b".
  const size_t slash = path.find_last_of("/\\");
  return slash == wxString::npos ? wxString() : path.substr(0, slash);
}
} // namespace

/**
  What one kind of binding does with its control and its variable. The validator keeps what
  every kind shares (listener, widget id, window) and asks its binding for the rest, so a new
  kind is one new class here and one constructor.
*/
class qorGUIValidatorBinding
{
public:
  // The mode is one of the BIND_ kinds and is what qorGUIValidator::GetMode reports.
  explicit qorGUIValidatorBinding(int mode)
    : m_Mode(mode)
  {
  }
  virtual ~qorGUIValidatorBinding() = default;
  // Called when the validator is copied, so each copy gets a binding of the same kind.
  virtual std::unique_ptr<qorGUIValidatorBinding> Clone() const = 0;

  int GetMode() const { return m_Mode; }
  /** Whether the controls and the variable the kind needs are there. */
  virtual bool IsValid() const = 0;
  // The defaults do nothing and report a change, which suits kinds without a variable.
  virtual void TransferToWindow() {}
  /** Whether the variable took a new value. */
  virtual bool TransferFromWindow() { return true; }

  /** The entry the user types into; leaving it confirms the text. Null for other kinds. */
  virtual wxTextCtrl *GetTypedEntry() const { return nullptr; }
  /** Whether Enter (and Tab) in the entry confirm the text. */
  virtual bool ConfirmsOnEnter() const { return false; }
  /** Whether the entry takes the printable character. */
  virtual bool AcceptsChar(int key) const { return true; }
  /** Brings a number entry's text into range. */
  virtual void Validate() {}
  /** A number entry's new range; other kinds have none. */
  virtual void SetRange(double minimum, double maximum) {}

  /** The control a check, radio or combo command reports as its sender; null for others. */
  virtual wxWindow *GetCommandSender() const { return nullptr; }
  /** A slider moved: takes its value and fills the event to report; false reports nothing. */
  virtual bool Scrolled(wxScrollEvent &, qorEvent &) { return false; }
  /** The button pressed: what it does first; false when the user cancelled. */
  virtual bool Pressed() { return true; }
  /** The button a press reports as its sender. */
  virtual wxWindow *GetButton() const { return nullptr; }

private:
  int m_Mode;
};

namespace
{
/** A binding of kind T that copies itself. */
template<class T>
class qorGUIValidatorBindingOf : public qorGUIValidatorBinding
{
public:
  using qorGUIValidatorBinding::qorGUIValidatorBinding;
  std::unique_ptr<qorGUIValidatorBinding> Clone() const override
  {
    // The cast to the derived type makes the copy keep the most-derived class and all its fields;
    // the pointers are copied, so the clone works on the same control and variable.
    return std::make_unique<T>(static_cast<const T &>(*this));
  }
};

/** A label showing a framework or a GUI-library string. */
class qorGUIValidatorLabelBinding : public qorGUIValidatorBindingOf<qorGUIValidatorLabelBinding>
{
public:
  qorGUIValidatorLabelBinding(wxStaticText *label, qorString *var, wxString *wxVar)
    : qorGUIValidatorBindingOf(BIND_LABEL)
    , m_Label(label)
    , m_StringVar(var)
    , m_WxStringVar(wxVar)
  {
  }
  // Either variable is enough for the label to be valid.
  bool IsValid() const override { return m_Label && (m_StringVar || m_WxStringVar); }
  void TransferToWindow() override
  {
    if (!m_Label)
    {
      return;
    }
    if (m_StringVar)
    {
      // If both variables were set, the wxString would win, since it is applied last.
      m_Label->SetLabel(ShownText(*m_StringVar));
    }
    if (m_WxStringVar)
    {
      m_Label->SetLabel(*m_WxStringVar);
    }
  }

private:
  wxStaticText *m_Label;
  qorString *m_StringVar;
  wxString *m_WxStringVar;
};

/** What every binding with a typed entry shares. */
template<class T>
class qorGUIValidatorEntryBinding : public qorGUIValidatorBindingOf<T>
{
public:
  qorGUIValidatorEntryBinding(int mode, wxTextCtrl *entry)
    : qorGUIValidatorBindingOf<T>(mode)
    , m_Entry(entry)
  {
  }
  wxTextCtrl *GetTypedEntry() const override { return m_Entry; }
  // In a multi-line entry Return starts a new line and Tab moves on.
  bool ConfirmsOnEnter() const override { return !m_Entry || !m_Entry->IsMultiLine(); }

protected:
  wxTextCtrl *m_Entry;
};

/** An entry editing a string: a GUI-library one or a framework one. */
template<class S>
class qorGUIValidatorTextBinding : public qorGUIValidatorEntryBinding<qorGUIValidatorTextBinding<S>>
{
public:
  qorGUIValidatorTextBinding(int mode, wxTextCtrl *entry, S *var)
    : qorGUIValidatorEntryBinding<qorGUIValidatorTextBinding<S>>(mode, entry)
    , m_Var(var)
  {
  }
  bool IsValid() const override { return this->m_Entry && m_Var; }
  void TransferToWindow() override
  {
    if (this->m_Entry && m_Var)
    {
      // ChangeValue, unlike SetValue, sends no text event, so filling the entry does not look like
      // a user edit.
      this->m_Entry->ChangeValue(ShownText(*m_Var));
    }
  }
  bool TransferFromWindow() override
  {
    if (!m_Var)
    {
      return true;
    }
    // The entry text is converted to the variable's type; equal text returns false, so callers can
    // notify only on a real change.
    const S text(this->m_Entry->GetValue());
    if (text == *m_Var)
    {
      return false;
    }
    *m_Var = text;
    return true;
  }

private:
  S *m_Var;
};

/**
  What the number entries share: the value is kept within [minimum, maximum] and shown with
  `digits` decimals (-1: as computed); a paired slider, where there is one, follows it.
*/
template<class T, class V, class Slider>
class qorGUIValidatorNumberBinding : public qorGUIValidatorEntryBinding<T>
{
public:
  qorGUIValidatorNumberBinding(int mode,
                               wxTextCtrl *entry,
                               V *var,
                               V minimum,
                               V maximum,
                               int digits,
                               Slider *slider)
    : qorGUIValidatorEntryBinding<T>(mode, entry)
    , m_Var(var)
    , m_Minimum(minimum)
    , m_Maximum(maximum)
    , m_Digits(digits)
    , m_Slider(slider)
  {
  }
  void SetRange(double minimum, double maximum) override
  {
    m_Minimum = static_cast<V>(minimum);
    m_Maximum = static_cast<V>(maximum);
  }
  bool IsValid() const override
  {
    // With a paired slider, only the entry and the variable are required; the range and digits are
    // not checked.
    if (m_Slider)
    {
      return this->m_Entry && m_Var;
    }
    return this->m_Entry && m_Var && m_Minimum < m_Maximum && m_Digits >= -1;
  }
  bool AcceptsChar(int key) const override
  {
    // The integral flag tells TakesKey whether the entry holds an integer or a real number.
    return qorGUINumberText::TakesKey(key, std::is_integral_v<V>);
  }
  void TransferToWindow() override
  {
    if (this->m_Entry && m_Var)
    {
      *m_Var = std::clamp(*m_Var, m_Minimum, std::max(m_Minimum, m_Maximum));
      this->m_Entry->ChangeValue(qorGUINumberText::Format(*m_Var, m_Digits));
      FollowSlider();
    }
  }
  void Validate() override
  {
    if (!this->m_Entry)
    {
      return;
    }
    // long for integer kinds and double for floating kinds, matching the Parse overloads.
    std::conditional_t<std::is_integral_v<V>, long, double> value = 0;
    if (!qorGUINumberText::Parse(this->m_Entry->GetValue(), value))
    {
      this->m_Entry->ChangeValue(qorGUINumberText::Format(*m_Var, m_Digits));
    }
    // Only the entry text is changed here; the variable is written later by TransferFromWindow.
    // With a range of [0, 10], typed "12" becomes "10".
    if (value < m_Minimum)
    {
      this->m_Entry->ChangeValue(qorGUINumberText::Format(m_Minimum, -1));
    }
    else if (value > m_Maximum)
    {
      this->m_Entry->ChangeValue(qorGUINumberText::Format(m_Maximum, -1));
    }
    FollowSlider();
  }

protected:
  // The slider takes the variable's value, not the entry text.
  void FollowSlider()
  {
    if (m_Slider)
    {
      m_Slider->SetValue(*m_Var);
    }
  }

  V *m_Var;
  V m_Minimum;
  V m_Maximum;
  int m_Digits;
  Slider *m_Slider;
};

/** An integer entry; with a slider (the slider-entry kind) Enter does not confirm. */
class qorGUIValidatorIntBinding
  : public qorGUIValidatorNumberBinding<qorGUIValidatorIntBinding, int, wxSlider>
{
public:
  qorGUIValidatorIntBinding(wxTextCtrl *entry,
                            int *var,
                            int minimum,
                            int maximum,
                            wxSlider *slider = nullptr)
    : qorGUIValidatorNumberBinding(slider ? BIND_SLIDER_ENTRY : BIND_INT,
                                   entry,
                                   var,
                                   minimum,
                                   maximum,
                                   -1,
                                   slider)
  {
  }
  // Only the plain integer entry confirms on Enter or Tab; the slider-entry kind leaves those keys
  // to the control.
  bool ConfirmsOnEnter() const override { return GetMode() == BIND_INT; }
  bool TransferFromWindow() override
  {
    long value = 0;
    // Text that cannot be parsed and an unchanged value both return false and leave the variable
    // as it is.
    if (!qorGUINumberText::Parse(m_Entry->GetValue(), value) || ToInt(value) == *m_Var)
    {
      return false;
    }
    *m_Var = ToInt(value);
    return true;
  }
};

/** A single-precision entry; it has no slider. */
class qorGUIValidatorFloatBinding
  : public qorGUIValidatorNumberBinding<qorGUIValidatorFloatBinding, float, qorGUIFloatSlider>
{
public:
  qorGUIValidatorFloatBinding(wxTextCtrl *entry,
                              float *var,
                              float minimum,
                              float maximum,
                              int digits)
    : qorGUIValidatorNumberBinding(BIND_FLOAT, entry, var, minimum, maximum, digits, nullptr)
  {
  }
  bool TransferFromWindow() override
  {
    double value = 0;
    if (!qorGUINumberText::Parse(m_Entry->GetValue(), value))
    {
      return false;
    }
    double old = 0;
    // The old value is formatted with %f and parsed again, so it has the same rounding as typed
    // text: 0.1f, stored as 0.100000001..., reads back as 0.100000 before qorEquals compares it
    // with the typed value.
    qorGUINumberText::Parse(qorGUINumberText::FormatReal(*m_Var, "%f"), old);
    if (qorEquals(old, value))
    {
      return false;
    }
    *m_Var = static_cast<float>(value);
    return true;
  }
};

/** A double entry; with a float slider, the float slider-entry kind. */
class qorGUIValidatorDoubleBinding
  : public qorGUIValidatorNumberBinding<qorGUIValidatorDoubleBinding, double, qorGUIFloatSlider>
{
public:
  qorGUIValidatorDoubleBinding(wxTextCtrl *entry,
                               double *var,
                               double minimum,
                               double maximum,
                               int digits,
                               qorGUIFloatSlider *slider = nullptr)
    : qorGUIValidatorNumberBinding(slider ? BIND_FLOAT_SLIDER_ENTRY : BIND_DOUBLE,
                                   entry,
                                   var,
                                   minimum,
                                   maximum,
                                   digits,
                                   slider)
  {
  }
  bool TransferFromWindow() override
  {
    double value = 0;
    if (!qorGUINumberText::Parse(m_Entry->GetValue(), value) || qorEquals(*m_Var, value))
    {
      return false;
    }
    *m_Var = value;
    // Keeps a paired float slider on the new value.
    FollowSlider();
    return true;
  }
};

/** A slider whose paired entry shows the value. */
template<class T, class Slider, class V>
class qorGUIValidatorSliderBindingOf : public qorGUIValidatorBindingOf<T>
{
public:
  qorGUIValidatorSliderBindingOf(int mode, Slider *slider, V *var, wxTextCtrl *entry)
    : qorGUIValidatorBindingOf<T>(mode)
    , m_Slider(slider)
    , m_Var(var)
    , m_Entry(entry)
  {
  }
  bool IsValid() const override { return m_Slider && m_Entry && m_Var; }
  void TransferToWindow() override
  {
    if (m_Slider && m_Var)
    {
      m_Slider->SetValue(*m_Var);
      if (m_Entry)
      {
        m_Entry->ChangeValue(qorGUINumberText::Format(*m_Var, -1));
      }
    }
  }
  bool TransferFromWindow() override
  {
    *m_Var = m_Slider->GetValue();
    return true;
  }
  bool Scrolled(wxScrollEvent &, qorEvent &report) override
  {
    // The variable takes the slider's value, the entry shows it and the slider is named as the
    // sender; every scroll is reported.
    TransferFromWindow();
    m_Entry->ChangeValue(qorGUINumberText::Format(*m_Var, -1));
    report.SetSender(m_Slider);
    return true;
  }

protected:
  Slider *m_Slider;
  V *m_Var;
  wxTextCtrl *m_Entry;
};

/** An integer slider. */
class qorGUIValidatorSliderBinding
  : public qorGUIValidatorSliderBindingOf<qorGUIValidatorSliderBinding, wxSlider, int>
{
public:
  qorGUIValidatorSliderBinding(wxSlider *slider, int *var, wxTextCtrl *entry)
    : qorGUIValidatorSliderBindingOf(BIND_SLIDER, slider, var, entry)
  {
  }
};

/** A float slider; what it reports also tells the kind of scroll. */
class qorGUIValidatorFloatSliderBinding
  : public qorGUIValidatorSliderBindingOf<qorGUIValidatorFloatSliderBinding,
                                          qorGUIFloatSlider,
                                          double>
{
public:
  qorGUIValidatorFloatSliderBinding(qorGUIFloatSlider *slider, double *var, wxTextCtrl *entry)
    : qorGUIValidatorSliderBindingOf(BIND_FLOAT_SLIDER, slider, var, entry)
  {
  }
  bool Scrolled(wxScrollEvent &event, qorEvent &report) override
  {
    qorGUIValidatorSliderBindingOf::Scrolled(event, report);
    // The scroll type lets the receiver tell dragging from release.
    report.SetWin(m_Slider);
    // The argument carries the scroll event type.
    report.SetArg(static_cast<long>(event.GetEventType()));
    return true;
  }
};

/** A check box holds 0 or 1; a radio box, the selected index; a combo box, it or -1 (none). */
void ShowChoice(wxCheckBox *box, int value)
{
  // Any nonzero value shows the box checked.
  box->SetValue(value != 0);
}

void ShowChoice(wxRadioBox *box, int value)
{
  // An index outside the items leaves the radio box as it is.
  if (value >= 0 && value < static_cast<int>(box->GetCount()))
  {
    box->SetSelection(value);
  }
}

void ShowChoice(wxComboBox *box, int value)
{
  // -1 is let through, so a combo box can be shown with nothing selected.
  if (value >= -1 && value < static_cast<int>(box->GetCount()))
  {
    box->SetSelection(value);
  }
}

int ReadChoice(wxCheckBox *box)
{
  return box->GetValue() ? 1 : 0;
}

int ReadChoice(wxRadioBox *box)
{
  return box->GetSelection();
}

int ReadChoice(wxComboBox *box)
{
  return box->GetSelection();
}

/** A check, radio or combo box whose variable holds its choice. */
template<class Box>
class qorGUIValidatorChoiceBinding
  : public qorGUIValidatorBindingOf<qorGUIValidatorChoiceBinding<Box>>
{
public:
  qorGUIValidatorChoiceBinding(int mode, Box *box, int *var)
    : qorGUIValidatorBindingOf<qorGUIValidatorChoiceBinding<Box>>(mode)
    , m_Box(box)
    , m_Var(var)
  {
  }
  bool IsValid() const override { return m_Box && m_Var; }
  void TransferToWindow() override
  {
    if (m_Box && m_Var)
    {
      ShowChoice(m_Box, *m_Var);
    }
  }
  bool TransferFromWindow() override
  {
    *m_Var = ReadChoice(m_Box);
    return true;
  }
  wxWindow *GetCommandSender() const override { return m_Box; }

private:
  Box *m_Box;
  int *m_Var;
};

/** A list box selects one item (-1: none); a list control, the item given if it has any. */
void ShowSelection(wxListBox *list, int selection)
{
  // The selection is set only when the list has items and the index is -1 or an existing item.
  if (list->GetCount() > 0 && selection >= -1 && selection < static_cast<int>(list->GetCount()))
  {
    list->SetSelection(selection);
  }
}

void ShowSelection(wxListCtrl *list, int selection)
{
  if (list->GetItemCount() > 0 && selection >= 0 && selection < list->GetItemCount())
  {
    // Adds the item's selected state without clearing the others.
    list->SetItemState(selection, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
}

int ReadSelection(wxListBox *list)
{
  return list->GetSelection();
}

/** The last selected item of a list control. */
int ReadSelection(wxListCtrl *list)
{
  long last = -1;
  long item = -1;
  // Walks every selected item in index order, keeping the last one found; -1 when none is
  // selected.
  while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
  {
    last = item;
  }
  return static_cast<int>(last);
}

/** A list box or list control without a variable; the binding remembers the selection. */
template<class List>
class qorGUIValidatorListBinding : public qorGUIValidatorBindingOf<qorGUIValidatorListBinding<List>>
{
public:
  qorGUIValidatorListBinding(int mode, List *list)
    : qorGUIValidatorBindingOf<qorGUIValidatorListBinding<List>>(mode)
    , m_List(list)
  {
  }
  bool IsValid() const override { return m_List != nullptr; }
  void TransferToWindow() override
  {
    if (m_List)
    {
      ShowSelection(m_List, m_Selection);
    }
  }
  bool TransferFromWindow() override
  {
    m_Selection = ReadSelection(m_List);
    return true;
  }

private:
  List *m_List;
  // Starts at 0, so a transfer to the window before any read selects the first item of a non-empty
  // list.
  int m_Selection = 0;
};

/** A button without a variable: a press is reported. */
class qorGUIValidatorButtonBinding : public qorGUIValidatorBindingOf<qorGUIValidatorButtonBinding>
{
public:
  explicit qorGUIValidatorButtonBinding(wxButton *button)
    : qorGUIValidatorBindingOf(BIND_BUTTON)
    , m_Button(button)
  {
  }
  bool IsValid() const override { return m_Button != nullptr; }
  wxWindow *GetButton() const override { return m_Button; }

private:
  wxButton *m_Button;
};

/** What the buttons that open a chooser share: the dialog's default button is let go. */
template<class T>
class qorGUIValidatorChooserBinding : public qorGUIValidatorBindingOf<T>
{
public:
  qorGUIValidatorChooserBinding(int mode, wxButton *button, wxTextCtrl *entry)
    : qorGUIValidatorBindingOf<T>(mode)
    , m_Button(button)
    , m_Entry(entry)
  {
  }
  wxWindow *GetButton() const override { return m_Button; }
  bool Pressed() override
  {
    // The chooser is asked first; its answer decides the return value, while the default-button
    // reset below runs in either case.
    const bool chosen = Choose();
    qorYield();
    // Otherwise Enter in the dialog that holds the panel would press this button again.
    if (wxTopLevelWindow *top = wxDynamicCast(wxGetTopLevelParent(m_Button), wxTopLevelWindow))
    {
      top->SetDefaultItem(nullptr);
    }
    qorYield();
    return chosen;
  }

protected:
  /** Asks the chooser and takes its answer; false when the user cancelled. */
  virtual bool Choose() = 0;

  wxButton *m_Button;
  wxTextCtrl *m_Entry;
};

/** A button choosing a folder, shown in the paired entry. */
class qorGUIValidatorDirBinding : public qorGUIValidatorChooserBinding<qorGUIValidatorDirBinding>
{
public:
  qorGUIValidatorDirBinding(wxButton *button, qorString *var, wxTextCtrl *entry)
    : qorGUIValidatorChooserBinding(BIND_DIR, button, entry)
    , m_Var(var)
  {
  }
  bool IsValid() const override { return m_Button && m_Entry && m_Var; }
  void TransferToWindow() override
  {
    if (m_Entry && m_Var)
    {
      const wxString folder = wxString::FromUTF8(m_Var->GetCStr());
      // An existing folder is shown as it is; any other path shows the part before its last
      // separator, so "/data/run1/out.txt" is shown as "/data/run1".
      const wxString shown = wxFileName::DirExists(folder) ? folder : BeforeLastSeparator(folder);
      m_Entry->ChangeValue(shown);
      // An empty path gets no tooltip.
      if (!shown.empty())
      {
        m_Entry->SetToolTip(shown);
      }
    }
  }

protected:
  bool Choose() override
  {
    // The chooser starts one level up: "/data/run1" starts at "/data".
    const wxString start = BeforeLastSeparator(wxString::FromUTF8(m_Var->GetCStr()));
    wxString folder;
    if (!qorGUIChooser::GetChooser()->ChooseFolder(
          m_Button, start, m_Button->GetPosition(), folder))
    {
      return false;
    }
    *m_Var = folder;
    // The variable and the entry are updated together, with no text event from the entry.
    m_Entry->ChangeValue(folder);
    return true;
  }

private:
  qorString *m_Var;
};

/** A button choosing a colour, shown as the paired entry's background. */
class qorGUIValidatorColourBinding
  : public qorGUIValidatorChooserBinding<qorGUIValidatorColourBinding>
{
public:
  qorGUIValidatorColourBinding(wxButton *button, wxColour *var, wxTextCtrl *entry)
    : qorGUIValidatorChooserBinding(BIND_COLOUR, button, entry)
    , m_Var(var)
  {
  }
  bool IsValid() const override { return m_Button && m_Entry && m_Var; }
  void TransferToWindow() override
  {
    if (m_Entry && m_Var)
    {
      m_Entry->SetBackgroundColour(*m_Var);
      m_Entry->Refresh();
    }
  }
  bool TransferFromWindow() override
  {
    *m_Var = m_Entry->GetBackgroundColour();
    return true;
  }

protected:
  bool Choose() override
  {
    wxColour colour;
    if (!qorGUIChooser::GetChooser()->ChooseColour(m_Button, colour))
    {
      return false;
    }
    m_Entry->SetBackgroundColour(colour);
    m_Entry->Refresh();
    // Copies the colour just set on the entry into the variable.
    TransferFromWindow();
    return true;
  }

private:
  wxColour *m_Var;
};
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(qorGUIValidator, wxValidator)
  EVT_CHAR(qorGUIValidator::OnChar)
  EVT_TEXT_ENTER(wxID_ANY, qorGUIValidator::OnTextEnter)
  EVT_KILL_FOCUS(qorGUIValidator::OnKillFocus)
  EVT_BUTTON(4, qorGUIValidator::OnButton)
  EVT_BUTTON(16, qorGUIValidator::OnButton)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_BUTTON, qorGUIValidator::OnButton)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_CHECKBOX, qorGUIValidator::OnCommand)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_RADIOBOX, qorGUIValidator::OnCommand)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_COMBOBOX, qorGUIValidator::OnCommand)
  EVT_SCROLL(qorGUIValidator::OnScroll)
wxEND_EVENT_TABLE();
// clang-format on

qorGUIValidator::qorGUIValidator(std::unique_ptr<qorGUIValidatorBinding> binding,
                                 qorObserver *listener,
                                 int widgetId,
                                 wxWindow *control)
  : m_Binding(std::move(binding))
  , m_Listener(listener)
  , m_WidgetId(widgetId)
{
  // Sets the validated window directly, so GetWindow returns the control even before a
  // SetValidator copy is made.
  m_validatorWindow = control;
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxStaticText *label,
                                 qorString *var)
  : qorGUIValidator(std::make_unique<qorGUIValidatorLabelBinding>(label, var, nullptr),
                    listener,
                    widgetId,
                    label)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxStaticText *label,
                                 wxString *var)
  : qorGUIValidator(std::make_unique<qorGUIValidatorLabelBinding>(label, nullptr, var),
                    listener,
                    widgetId,
                    label)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxTextCtrl *entry,
                                 wxString *var)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorTextBinding<wxString>>(BIND_WX_TEXT, entry, var),
      listener,
      widgetId,
      entry)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxTextCtrl *entry,
                                 qorString *var)
  : qorGUIValidator(std::make_unique<qorGUIValidatorTextBinding<qorString>>(BIND_TEXT, entry, var),
                    listener,
                    widgetId,
                    entry)
{
}

// A plain integer entry: no slider, so its mode is BIND_INT and it confirms on Enter.
qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxTextCtrl *entry,
                                 int *var,
                                 int minimum,
                                 int maximum)
  : qorGUIValidator(std::make_unique<qorGUIValidatorIntBinding>(entry, var, minimum, maximum),
                    listener,
                    widgetId,
                    entry)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxTextCtrl *entry,
                                 float *var,
                                 float minimum,
                                 float maximum,
                                 int digits)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorFloatBinding>(entry, var, minimum, maximum, digits),
      listener,
      widgetId,
      entry)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxTextCtrl *entry,
                                 double *var,
                                 double minimum,
                                 double maximum,
                                 int digits)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorDoubleBinding>(entry, var, minimum, maximum, digits),
      listener,
      widgetId,
      entry)
{
}

// The slider is the validated window; the entry only shows the value.
qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxSlider *slider,
                                 int *var,
                                 wxTextCtrl *entry)
  : qorGUIValidator(std::make_unique<qorGUIValidatorSliderBinding>(slider, var, entry),
                    listener,
                    widgetId,
                    slider)
{
}

// With the slider given, the binding's mode is BIND_SLIDER_ENTRY and the entry is the validated
// window.
qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxTextCtrl *entry,
                                 int *var,
                                 wxSlider *slider,
                                 int minimum,
                                 int maximum)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorIntBinding>(entry, var, minimum, maximum, slider),
      listener,
      widgetId,
      entry)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 qorGUIFloatSlider *slider,
                                 double *var,
                                 wxTextCtrl *entry)
  : qorGUIValidator(std::make_unique<qorGUIValidatorFloatSliderBinding>(slider, var, entry),
                    listener,
                    widgetId,
                    slider)
{
}

// Digits of -1 shows the value as computed.
qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxTextCtrl *entry,
                                 double *var,
                                 qorGUIFloatSlider *slider,
                                 double minimum,
                                 double maximum)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorDoubleBinding>(entry, var, minimum, maximum, -1, slider),
      listener,
      widgetId,
      entry)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener, int widgetId, wxCheckBox *box, int *var)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorChoiceBinding<wxCheckBox>>(BIND_CHECK, box, var),
      listener,
      widgetId,
      box)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener, int widgetId, wxRadioBox *box, int *var)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorChoiceBinding<wxRadioBox>>(BIND_RADIO, box, var),
      listener,
      widgetId,
      box)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener, int widgetId, wxComboBox *box, int *var)
  : qorGUIValidator(
      std::make_unique<qorGUIValidatorChoiceBinding<wxComboBox>>(BIND_COMBO, box, var),
      listener,
      widgetId,
      box)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener, int widgetId, wxListBox *list)
  : qorGUIValidator(std::make_unique<qorGUIValidatorListBinding<wxListBox>>(BIND_LIST_BOX, list),
                    listener,
                    widgetId,
                    list)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener, int widgetId, wxListCtrl *list)
  : qorGUIValidator(std::make_unique<qorGUIValidatorListBinding<wxListCtrl>>(BIND_LIST_CTRL, list),
                    listener,
                    widgetId,
                    list)
{
}

// A plain button has no variable; only its presses are reported.
qorGUIValidator::qorGUIValidator(qorObserver *listener, int widgetId, wxButton *button)
  : qorGUIValidator(std::make_unique<qorGUIValidatorButtonBinding>(button),
                    listener,
                    widgetId,
                    button)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxButton *button,
                                 qorString *var,
                                 wxTextCtrl *entry)
  : qorGUIValidator(std::make_unique<qorGUIValidatorDirBinding>(button, var, entry),
                    listener,
                    widgetId,
                    button)
{
}

qorGUIValidator::qorGUIValidator(qorObserver *listener,
                                 int widgetId,
                                 wxButton *button,
                                 wxColour *var,
                                 wxTextCtrl *entry)
  : qorGUIValidator(std::make_unique<qorGUIValidatorColourBinding>(button, var, entry),
                    listener,
                    widgetId,
                    button)
{
}

qorGUIValidator::qorGUIValidator(const qorGUIValidator &other)
  : wxValidator()
{
  // The base is default-constructed first, then Copy fills in both it and the binding.
  Copy(other);
}

qorGUIValidator::~qorGUIValidator() = default;

wxObject *qorGUIValidator::Clone() const
{
  // wxWindow::SetValidator stores such a copy, so the window's validator is a different object
  // from the one passed in.
  return new qorGUIValidator(*this);
}

bool qorGUIValidator::Copy(const qorGUIValidator &other)
{
  wxValidator::Copy(other);
  // A deep copy through Clone; a missing binding stays missing.
  m_Binding = other.m_Binding ? other.m_Binding->Clone() : nullptr;
  m_Listener = other.m_Listener;
  m_WidgetId = other.m_WidgetId;
  return true;
}

// Only number bindings act on this, and they cast the bounds to their type: an int binding given
// SetRange(0.9, 10.7) gets [0, 10].
void qorGUIValidator::SetRange(double minimum, double maximum)
{
  if (m_Binding)
  {
    m_Binding->SetRange(minimum, maximum);
  }
}

int qorGUIValidator::GetMode() const
{
  // Without a binding the mode is BIND_NONE.
  return m_Binding ? m_Binding->GetMode() : BIND_NONE;
}

bool qorGUIValidator::IsValid()
{
  // Because the listener is required, every handler that checks IsValid does nothing while no
  // listener is set.
  return m_Listener && m_Binding && m_Binding->IsValid();
}

bool qorGUIValidator::TransferToWindow()
{
  if (m_Binding)
  {
    m_Binding->TransferToWindow();
  }
  return true;
}

bool qorGUIValidator::TransferFromWindow()
{
  // The GUI library reads false as a failed transfer: a wizard would not leave its page.
  TransferChanged();
  return true;
}

bool qorGUIValidator::TransferChanged()
{
  // Having no binding counts as a change.
  return !m_Binding || m_Binding->TransferFromWindow();
}

// Always succeeds, and the window argument is ignored: the binding corrects out-of-range text
// instead of rejecting it.
bool qorGUIValidator::Validate(wxWindow *)
{
  if (m_Binding)
  {
    m_Binding->Validate();
  }
  return true;
}

void qorGUIValidator::Notify(wxWindow *sender)
{
  if (m_Listener)
  {
    // The event carries the sender, the widget id as its id and 0 as its argument.
    qorEvent e(static_cast<void *>(sender), m_WidgetId, 0L);
    m_Listener->OnEvent(&e);
  }
}

void qorGUIValidator::ConfirmEntry()
{
  // Enter is a confirmation like leaving the field: the value is brought into range first,
  // so an out-of-range number never reaches the owner.
  Validate(nullptr);
  TransferFromWindow();
  // Notifies even when the value did not change, unlike OnKillFocus.
  Notify(m_Binding->GetTypedEntry());
}

void qorGUIValidator::OnChar(wxKeyEvent &event)
{
  // A special key has no Unicode value, so the key code is used instead, letting WXK_RETURN and
  // WXK_TAB be matched.
  int key = event.GetUnicodeKey();
  if (key == WXK_NONE)
  {
    key = event.GetKeyCode();
  }
  if (m_Binding && m_Binding->ConfirmsOnEnter() && (key == WXK_RETURN || key == WXK_TAB) &&
      IsValid())
  {
    ConfirmEntry();
    if (key == WXK_TAB)
    {
      // Tab still moves the focus on.
      event.Skip();
    }
    // Enter is not skipped, so the control does not process it further.
    return;
  }
  // Control characters, DEL, keys above 300 and Ctrl or Alt combinations pass unfiltered, so
  // editing keys and shortcuts keep working.
  if (key < 32 || key == 127 || key > 300 || event.ControlDown() || event.AltDown())
  {
    event.Skip();
    return;
  }
  if (m_Binding && !m_Binding->AcceptsChar(key))
  {
    // A rejected character is dropped by not calling Skip.
    return;
  }
  event.Skip();
}

void qorGUIValidator::OnTextEnter(wxCommandEvent &event)
{
  // The same confirmation applies when the entry reports Enter as a text-enter event rather than
  // as a character.
  if (m_Binding && m_Binding->ConfirmsOnEnter() && IsValid())
  {
    ConfirmEntry();
    return;
  }
  event.Skip();
}

void qorGUIValidator::OnKillFocus(wxFocusEvent &event)
{
  // Skipped first, so the control's own focus handling runs even on an early return.
  event.Skip();
  wxWindow *window = GetWindow();
  // No transfer happens while the window is being destroyed.
  if (!m_Binding || !m_Binding->GetTypedEntry() || !IsValid() ||
      (window && window->IsBeingDeleted()))
  {
    return;
  }
  Validate(nullptr);
  // Notifies only when the variable took a new value.
  if (TransferChanged())
  {
    Notify(m_Binding->GetTypedEntry());
  }
}

void qorGUIValidator::OnCommand(wxCommandEvent &event)
{
  event.Skip();
  if (!IsValid())
  {
    return;
  }
  TransferFromWindow();
  // Only check, radio and combo bindings name a sender; for other kinds the value is transferred
  // without a report.
  if (wxWindow *sender = m_Binding->GetCommandSender())
  {
    Notify(sender);
  }
}

void qorGUIValidator::OnScroll(wxScrollEvent &event)
{
  event.Skip();
  if (!IsValid())
  {
    return;
  }
  // The report starts with no sender; the binding fills in the sender and, for float sliders, the
  // window and argument.
  qorEvent report(nullptr, m_WidgetId, 0L);
  if (m_Binding->Scrolled(event, report) && m_Listener)
  {
    m_Listener->OnEvent(&report);
  }
}

void qorGUIValidator::OnButton(wxCommandEvent &event)
{
  if (!IsValid())
  {
    // Skipped only when the validator is not valid; otherwise the press is consumed here.
    event.Skip();
    return;
  }
  // A plain button's Pressed always gives true, so every press is reported; a chooser button
  // reports only when something was chosen.
  if (m_Binding->Pressed())
  {
    Notify(m_Binding->GetButton());
  }
}
