/*
 * Builds a vertical panel of controls on behalf of a listener. Each builder method makes a wx
 * control, sizes it, ties it to a variable through a qorGUIValidator, and adds it as a row to
 * m_Sizer. Module ids from callers are mapped to widget ids taken from a pool shared across the
 * process; m_WidgetTable holds the map, keyed by offset from MINID, and the destructor returns
 * every id. Control events reach OnEvent, which turns the widget id back into its module id, marks
 * the panel as sender and passes the event on. Update pushes the variables into the controls, and
 * FitGui sizes the panel once rows are added.
 */
#include "qorGUI.h"

#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUIButton.h"
#include "qorGUICheckListBox.h"
#include "qorGUICrossIncremental.h"
#include "qorGUIFloatSlider.h"
#include "qorGUILutSwatch.h"
#include "qorGUIPicButton.h"
#include "qorGUIRollOut.h"
#include "qorGUIValidator.h"
#include "qorLog.h"

#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>

namespace
{
/**
  The widget ids of the process: handed out upwards from MINID + 1 and given back by the
  panel that took them, so ids stay within the range that maps back to module ids.
*/
class WidgetIdPool
{
public:
  int Take()
  {
    // The smallest freed id is reused first; otherwise the counter grows.
    if (!m_Free.empty())
    {
      const int id = *m_Free.begin();
      m_Free.erase(m_Free.begin());
      return id;
    }
    // MAXID - 1 is the highest id ever handed out. After that, wxID_NONE signals that the pool is
    // exhausted.
    if (m_Last >= MAXID - 1)
    {
      return wxID_NONE;
    }
    return ++m_Last;
  }

  void Give(int id)
  {
    // Giving back the top id lowers the counter, which then swallows any freed ids just below it.
    // Example: ids up to 105 are taken, with 104 and 103 already freed. Giving 105 brings m_Last
    // to 104, then 103, then 102, and the free set loses both ids.
    if (id == m_Last)
    {
      --m_Last;
      // Free ids at the top fold back into the counter.
      while (!m_Free.empty() && *m_Free.rbegin() == m_Last)
      {
        m_Free.erase(std::prev(m_Free.end()));
        --m_Last;
      }
    }
    else
    {
      m_Free.insert(id);
    }
  }

private:
  // Starting at MINID makes the first id handed out MINID + 1.
  int m_Last = MINID;
  std::set<int> m_Free;
};

WidgetIdPool &Pool()
{
  // A function-local static, made on first use and shared by every panel in the process.
  static WidgetIdPool pool;
  return pool;
}

// The least panel width, in device-independent pixels, before FromDIP scales it.
const int PanelWidth = 201;

/**
  The text broken into lines no wider than `width` on the label: at blanks, and a word wider
  than a line (a file's path) after its last '/' that fits, else after its last character that
  does. The library's own wrapping leaves such a word, and all that follows it, on one line.
*/
wxString WrappedText(wxWindow *label, const wxString &text, int width)
{
  // Text is measured with the label's own font, so the breaks match what the label will draw.
  wxClientDC dc(label);
  dc.SetFont(label->GetFont());
  const auto fits = [&dc, width](const wxString &line)
  { return dc.GetTextExtent(line).x <= width; };
  wxArrayString lines;
  // Passing '\0' as the escape character turns off wxSplit's escape handling, so backslashes in
  // paths survive.
  for (const wxString &paragraph : wxSplit(text, '\n', '\0'))
  {
    wxString line;
    bool started = false;
    for (wxString word : wxSplit(paragraph, ' ', '\0'))
    {
      // A word joins the current line for as long as the line still fits.
      if (started && fits(line + ' ' + word))
      {
        line += ' ' + word;
        continue;
      }
      if (started)
      {
        lines.Add(line);
      }
      // A word too wide for a line of its own is cut into pieces. GetPartialTextExtents gives the
      // width after each character, and upper_bound counts how many characters fit, at least one.
      // A '/' inside that piece moves the cut to just after it. Example: for "/data/scans/a.vtk"
      // where 8 characters fit, the last '/' before index 8 is at 5, so "/data/" is cut and
      // "scans/a.vtk" goes on. A slash at index 0 is ignored, so a piece is never empty.
      while (word.length() > 1 && !fits(word))
      {
        wxArrayInt ends;
        dc.GetPartialTextExtents(word, ends);
        size_t cut = std::upper_bound(ends.begin(), ends.end(), width) - ends.begin();
        cut = std::max<size_t>(cut, 1);
        const size_t slash = word.rfind('/', cut - 1);
        if (slash != wxString::npos && slash > 0)
        {
          cut = slash + 1;
        }
        lines.Add(word.Left(cut));
        word = word.Mid(cut);
      }
      // The remainder of the word, cut or whole, starts the next line.
      line = word;
      started = true;
    }
    // Each paragraph ends its last line, so an empty paragraph gives an empty line.
    lines.Add(line);
  }
  return wxJoin(lines, '\n', '\0');
}
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(qorGUI, qorGUIPanel)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_LISTBOX, qorGUI::HandleListBoxSelection)
  EVT_LIST_ITEM_SELECTED(wxID_ANY, qorGUI::HandleListItemSelected)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_CHECKLISTBOX, qorGUI::HandleCheckListToggle)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_RADIOBUTTON, qorGUI::HandleRadioButton)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_SLIDER, qorGUI::HandleSliderCommand)
  EVT_MOUSEWHEEL(qorGUI::HandleMouseWheel)
wxEND_EVENT_TABLE();
// clang-format on

qorGUI::qorGUI(qorObserver *listener)
  : qorGUIPanel(qorGetFrame(),
                wxID_ANY,
                wxDefaultPosition,
                wxDefaultSize,
                wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE,
                "panel")
  , m_Listener(listener)
  , m_BackgroundColour(251, 251, 253)
  , m_UseBackgroundColour(false)
  , m_EntryStyle(wxSUNKEN_BORDER)
{
  // The sizer starts empty. The panel's parent is the main frame, and the panel stays hidden until
  // it is added or reparented elsewhere.
  m_Sizer = new wxBoxSizer(wxVERTICAL);
  SetAutoLayout(true);
  SetSizer(m_Sizer);
  m_Sizer->Fit(this);
  m_Sizer->SetSizeHints(this);

  m_NormalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  m_BoldFont = m_NormalFont;
  // The bold font is fixed at 9 points, whatever size the system font has.
  m_BoldFont.SetPointSize(9);
  m_BoldFont.SetWeight(wxFONTWEIGHT_BOLD);
  Hide();
}

qorGUI::~qorGUI()
{
  for (const auto &entry : m_WidgetTable)
  {
    // Table keys are offsets from MINID, so MINID is added back to give the pool the real widget
    // id.
    Pool().Give(entry.first + MINID);
  }
  m_WidgetTable.clear();
}

int qorGUI::GetWidgetId(int moduleId)
{
  // Each call takes a fresh id, so one module id can be mapped from several widgets, such as the
  // label, entry and slider of one row. When the pool is exhausted, the message is logged and
  // wxID_ANY is returned, so wx picks an id of its own that is not in the table.
  const int id = Pool().Take();
  if (id == wxID_NONE)
  {
    qorLogMessage("qorGUI: all %d widget ids are in use", MAXID - MINID - 1);
    return wxID_ANY;
  }
  m_WidgetTable[id - MINID] = moduleId;
  return id;
}

int qorGUI::GetModuleId(int widgetId) const
{
  const auto found = m_WidgetTable.find(widgetId - MINID);
  // A widget id that is not in the table gives 0.
  return found == m_WidgetTable.end() ? 0 : found->second;
}

int qorGUI::GetMetrics(int index)
{
  // Pixel sizes by index 0 to 9; any other index gives 0. The builders use index 8 for a control
  // beside a label and index 7 for one that stands alone.
  static const int metrics[] = { 1, 5, 2, 18, 20, 55, 45, 199, 139, 217 };
  return index >= 0 && index < 10 ? metrics[index] : 0;
}

void qorGUI::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    return;
  }
  int id = e->GetId();
  // Only ids in the pool's range are translated. Others, including a raw id such as the OkCancel
  // buttons use, pass as they came.
  if (id >= MINID && id <= MAXID - 1)
  {
    id = GetModuleId(id);
  }
  // Whatever sender the event carried, it leaves with this panel as sender.
  e->SetSender(static_cast<void *>(this));
  e->SetId(id);
  if (m_Listener)
  {
    m_Listener->OnEvent(e);
  }
}

void qorGUI::Forward(int id, long arg)
{
  qorEvent e(static_cast<void *>(this), id, arg);
  OnEvent(&e);
}

void qorGUI::HandleListBoxSelection(wxCommandEvent &event)
{
  wxWindow *source = dynamic_cast<wxWindow *>(event.GetEventObject());
  // The validator copies the selection into its variable before the listener hears, so the
  // listener reads the new value.
  if (source && source->GetValidator())
  {
    source->GetValidator()->TransferFromWindow();
  }
  Forward(event.GetId(), event.GetSelection());
}

void qorGUI::HandleListItemSelected(wxListEvent &event)
{
  // This handler catches list-control events of any id, so those outside the pool's range are
  // skipped on to other handlers.
  if (event.GetId() < MINID || event.GetId() > MAXID)
  {
    event.Skip();
    return;
  }
  wxWindow *source = dynamic_cast<wxWindow *>(event.GetEventObject());
  if (source && source->GetValidator())
  {
    source->GetValidator()->TransferFromWindow();
  }
  Forward(event.GetId(), event.GetIndex());
}

void qorGUI::HandleCheckListToggle(wxCommandEvent &event)
{
  // The integer of a check-list event (the toggled item) becomes the event's argument.
  Forward(event.GetId(), event.GetInt());
}

void qorGUI::HandleRadioButton(wxCommandEvent &event)
{
  Forward(event.GetId(), 0);
}

void qorGUI::HandleSliderCommand(wxCommandEvent &)
{
  // The slider's validator reports the scroll events instead.
}

void qorGUI::HandleMouseWheel(wxMouseEvent &event)
{
  Forward(GUI_MOUSE_WHEEL, event.GetWheelRotation());
  // The turn still scrolls the window that holds the panel.
  event.Skip();
}

void qorGUI::Add(wxWindow *window, int proportion, int flag, int border)
{
  // The window moves into this panel and is shown, because panels are built hidden.
  window->Reparent(this);
  window->Show();
  m_Sizer->Add(window, proportion, flag, border);
}

void qorGUI::AddSizer(wxSizer *sizer, int proportion, int flag, int border)
{
  m_Sizer->Add(sizer, proportion, flag, border);
}

void qorGUI::AddGui(qorGUI *gui, int proportion, int flag, int border)
{
  // The sub-panel is fitted and shown before Add, which reparents and shows it again.
  gui->Reparent(this);
  gui->FitGui();
  gui->Show();
  Add(gui, proportion, flag, border);
}

bool qorGUI::Reparent(wxWindowBase *parent)
{
  // Every move refits the panel, refreshes its controls from their variables and shows it. This is
  // why qorTakeOutPanel hides a panel after moving it.
  const bool moved = qorGUIPanel::Reparent(parent);
  FitGui();
  Update();
  Show();
  return moved;
}

void qorGUI::FitGui()
{
  // The layout's width, or more where a row needs it (texts in a larger font): nothing is cut.
  const int width = std::max(FromDIP(PanelWidth), m_Sizer->GetMinSize().GetWidth());
  const int height = m_Sizer->GetMinSize().GetHeight();
  // The size hints make this size the panel's minimum, so a parent sizer cannot squeeze it below
  // its rows.
  SetSizeHints(width, height);
  SetSize(wxSize(width, height));
  Layout();
}

void qorGUI::Update()
{
  // The library's own transfer descends into sub-panels; each panel refreshes only its own.
  for (wxWindow *child : GetChildren())
  {
    if (wxValidator *validator = child->GetValidator())
    {
      validator->TransferToWindow();
    }
  }
}

wxWindow *qorGUI::FindControl(int id)
{
  // Direct children are searched first, then wx's own search through all descendants.
  for (wxWindow *child : GetChildren())
  {
    if (child->GetId() == id)
    {
      return child;
    }
  }
  return FindWindow(id);
}

void qorGUI::SetFloatSliderRange(int moduleId, double minimum, double maximum)
{
  for (wxWindow *child : GetChildren())
  {
    // A negative id is one wx made, not taken from the pool, so it maps to no module.
    if (child->GetId() < 0 || GetModuleId(child->GetId()) != moduleId)
    {
      continue;
    }
    // Both the slider and a range-keeping validator get the new range, whether that validator sits
    // on the slider or on its entry, so the two stay in step.
    if (auto *slider = dynamic_cast<qorGUIFloatSlider *>(child))
    {
      slider->SetRange(minimum, maximum);
    }
    if (auto *validator = dynamic_cast<qorGUIValidator *>(child->GetValidator()))
    {
      validator->SetRange(minimum, maximum);
    }
  }
}

void qorGUI::Enable(int moduleId, bool enable)
{
  // 4 and 16 are the raw ids OkCancel gives its buttons. They are not in the table, so they are
  // looked up directly. Any other module id enables every widget mapped to it.
  if (moduleId == 4 || moduleId == 16)
  {
    if (wxWindow *button = FindControl(moduleId))
    {
      button->Enable(enable);
    }
    return;
  }
  for (const auto &entry : m_WidgetTable)
  {
    if (entry.second != moduleId)
    {
      continue;
    }
    if (wxWindow *control = FindControl(entry.first + MINID))
    {
      control->Enable(enable);
    }
  }
}

void qorGUI::AlignLabels()
{
  // Every label in the panel gets the widest best width, with FromDIP(GetMetrics(5)) as the floor.
  // Example: at scale 1 the floor is 55, and labels wanting 40, 70 and 62 all become 70. The
  // method runs after each new label, so earlier rows widen too.
  int width = FromDIP(GetMetrics(5));
  for (wxStaticText *label : m_Labels)
  {
    width = label ? std::max(width, label->GetBestSize().GetWidth()) : width;
  }
  for (wxStaticText *label : m_Labels)
  {
    if (label && label->GetMinSize().GetWidth() != width)
    {
      const wxSize size(width, label->GetMinSize().GetHeight());
      label->SetMinSize(size);
      label->SetSize(size);
    }
  }
}

void qorGUI::FitControl(wxWindow *control, int width, int height)
{
  // Widths are the layout's; heights follow the theme where it needs more.
  const wxSize best = control->GetBestSize();
  // -1 keeps the best size on that axis. A given width is scaled and may fall below the best
  // width, but a given height never goes below the best height.
  const wxSize size(width < 0 ? best.x : FromDIP(width),
                    height < 0 ? best.y : std::max(FromDIP(height), best.y));
  control->SetMinSize(size);
  control->SetSize(size);
}

void qorGUI::SetUpControl(wxWindow *control, int width, int height)
{
  control->SetFont(m_NormalFont);
  FitControl(control, width, height);
}

void qorGUI::Tint(wxWindow *control)
{
  // Colours are applied only when the panel's background colour is switched on.
  if (m_UseBackgroundColour)
  {
    control->SetBackgroundColour(m_BackgroundColour);
  }
}

wxStaticText *qorGUI::MakeLabel(const wxString &text, int id, int height)
{
  // Right-aligned and without auto-resize, so the width set by AlignLabels holds when the text
  // changes.
  wxStaticText *label = new wxStaticText(this,
                                         id,
                                         text,
                                         wxDefaultPosition,
                                         wxDefaultSize,
                                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE,
                                         "staticText");
  Tint(label);
  SetUpControl(label, GetMetrics(5), height);
  m_Labels.emplace_back(label);
  AlignLabels();
  return label;
}

wxTextCtrl *qorGUI::MakeEntry(int id, int width, int height, long extraStyle)
{
  wxTextCtrl *entry = new wxTextCtrl(this,
                                     id,
                                     "",
                                     wxDefaultPosition,
                                     wxDefaultSize,
                                     m_EntryStyle | extraStyle,
                                     wxDefaultValidator,
                                     "text");
  SetUpControl(entry, width, height);
  return entry;
}

void qorGUI::SetTip(wxWindow *control, const wxString &tooltip)
{
  // An empty tooltip leaves the control without one.
  if (!tooltip.empty())
  {
    control->SetToolTip(tooltip);
  }
}

void qorGUI::AddRow(wxSizer *row, int flag, int border)
{
  m_Sizer->Add(row, 0, flag, border);
}

void qorGUI::AddLabelled(wxStaticText *label, wxWindow *control)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  // With a null label, the control sits alone in its row.
  if (label)
  {
    row->Add(label, 0, wxRIGHT, GetMetrics(1));
  }
  // A gap behind the last control would lie outside the 201-pixel panel and squeeze it.
  row->Add(control, 0, 0, 0);
  AddRow(row);
}

void qorGUI::Label(const qorString &text, bool bold, bool multiline)
{
  wxStaticText *label = new wxStaticText(this, wxID_ANY, text.ToWx());
  label->SetFont(bold ? m_BoldFont : m_NormalFont);
  Tint(label);
  // Multiline text is broken by WrappedText to the full control width. Single-line text takes its
  // best width and at least the row height.
  if (multiline)
  {
    label->SetLabel(WrappedText(label, text.ToWx(), FromDIP(GetMetrics(7))));
  }
  else
  {
    FitControl(label, -1, GetMetrics(3));
  }
  m_Sizer->Add(label, 0, wxEXPAND | wxALL, 1);
}

void qorGUI::LabelVar(qorString *var, bool bold, bool multiline)
{
  Label(var ? *var : qorString(), bold, multiline);
  // This relies on Label having just made the panel's last child; the validator then keeps that
  // text in step with var.
  wxWindow *label = GetChildren().GetLast()->GetData();
  label->SetValidator(qorGUIValidator(this, -1, static_cast<wxStaticText *>(label), var));
}

void qorGUI::Label2(const qorString &label, const qorString &value, bool boldLabel, bool boldValue)
{
  wxStaticText *left = MakeLabel(label.ToWx(), wxID_ANY);
  left->SetFont(boldLabel ? m_BoldFont : m_NormalFont);
  wxStaticText *right = new wxStaticText(this, wxID_ANY, value.ToWx());
  right->SetFont(boldValue ? m_BoldFont : m_NormalFont);
  Tint(right);
  FitControl(right, -1, GetMetrics(3));
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 0, wxRIGHT, GetMetrics(1));
  row->Add(right, 0, wxEXPAND, 0);
  AddRow(row);
}

void qorGUI::Label2Var(const qorString &label, qorString *var, bool boldLabel, bool boldValue)
{
  Label2(label, var ? *var : qorString(), boldLabel, boldValue);
  // Label2 makes the value text after its label, so the last child is the value and not the label.
  wxWindow *value = GetChildren().GetLast()->GetData();
  value->SetValidator(qorGUIValidator(this, -1, static_cast<wxStaticText *>(value), var));
}

void qorGUI::Divider(long style)
{
  // Style 0 gives an empty static text two pixels high, a blank gap. Any other style gives a
  // one-pixel line.
  const wxSize size(FromDIP(GetMetrics(7)), style == 0 ? 2 : 1);
  wxWindow *divider;
  if (style == 0)
  {
    divider = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, size, 0, "staticText");
  }
  else
  {
    divider =
      new wxStaticLine(this, wxID_ANY, wxDefaultPosition, size, wxLI_HORIZONTAL, "staticText");
  }
  divider->SetMinSize(size);
  m_Sizer->Add(divider, 0, wxALL, style == 0 ? 1 : 2);
}

wxTextCtrl *qorGUI::AddEntryRow(int id,
                                const wxString &label,
                                bool labelWithoutId,
                                int height,
                                long style)
{
  // The label maps to the same module id as the entry, unless labelWithoutId asks for a wx-made id
  // instead.
  wxStaticText *labelText =
    label.empty() ? nullptr : MakeLabel(label, labelWithoutId ? wxID_ANY : GetWidgetId(id));
  wxTextCtrl *entry =
    MakeEntry(GetWidgetId(id), labelText ? GetMetrics(8) : GetMetrics(7), height, style);
  if (labelText)
  {
    AddLabelled(labelText, entry);
  }
  else
  {
    m_Sizer->Add(entry, 0, wxALL, 1);
  }
  return entry;
}

wxTextCtrl *qorGUI::AddTextRow(int id, const wxString &label, bool multiline, bool password)
{
  long style = multiline ? wxTE_MULTILINE | wxTE_WORDWRAP : wxTE_PROCESS_ENTER;
  if (password)
  {
    style |= wxTE_PASSWORD;
  }
  // Multiline rows are 90 pixels high and wrap. Single-line rows ask wx to report the Enter key.
  return AddEntryRow(id, label, false, multiline ? 90 : GetMetrics(3), style);
}

void qorGUI::String(int id,
                    const qorString &label,
                    qorString *var,
                    const qorString &tooltip,
                    bool multiline,
                    bool password)
{
  wxTextCtrl *entry = AddTextRow(id, label.ToWx(), multiline, password);
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var));
  SetTip(entry, tooltip.ToWx());
}

void qorGUI::StringWx(int id,
                      const wxString &label,
                      wxString *var,
                      const wxString &tooltip,
                      bool multiline,
                      bool password)
{
  wxTextCtrl *entry = AddTextRow(id, label, multiline, password);
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var));
  SetTip(entry, tooltip);
}

void qorGUI::Integer(int id,
                     const qorString &label,
                     int *var,
                     int minimum,
                     int maximum,
                     const qorString &tooltip,
                     bool labelWithoutId)
{
  wxTextCtrl *entry = AddEntryRow(id, label.ToWx(), labelWithoutId, GetMetrics(3));
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var, minimum, maximum));
  SetTip(entry, tooltip.ToWx());
}

void qorGUI::Double(int id,
                    const qorString &label,
                    double *var,
                    double minimum,
                    double maximum,
                    int digits,
                    const qorString &tooltip,
                    bool labelWithoutId)
{
  wxTextCtrl *entry = AddEntryRow(id, label.ToWx(), labelWithoutId, GetMetrics(3));
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var, minimum, maximum, digits));
  SetTip(entry, tooltip.ToWx());
}

void qorGUI::DoubleUpDown(int entryId,
                          int minusId,
                          int plusId,
                          const qorString &label,
                          double *var,
                          double minimum,
                          double maximum,
                          int digits,
                          const qorString &tooltip,
                          bool labelWithoutId)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  const int height = GetMetrics(4);
  // The entry is 163 pixels wide without a label and 103 with one. The minus and plus buttons
  // report under their own module ids.
  int entryWidth = 163;
  if (!label.IsEmpty())
  {
    row->Add(MakeLabel(label.ToWx(), labelWithoutId ? wxID_ANY : GetWidgetId(entryId), height),
             0,
             wxRIGHT,
             GetMetrics(1));
    entryWidth = 103;
  }
  wxTextCtrl *entry = MakeEntry(GetWidgetId(entryId), entryWidth, height);
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var, minimum, maximum, digits));
  SetTip(entry, tooltip.ToWx());
  row->Add(entry, 0, 0, 0);
  const struct
  {
    int Id;
    const char *Text;
  } buttons[] = { { minusId, "-" }, { plusId, "+" } };
  for (const auto &b : buttons)
  {
    row->Add(MakeButton(GetWidgetId(b.Id), b.Text, 18, height), 0, wxRIGHT, 0);
  }
  AddRow(row);
}

void qorGUI::AddVectorEntries(wxSizer *row,
                              int id,
                              double *var,
                              int count,
                              int width,
                              double minimum,
                              double maximum,
                              int digits,
                              const wxString &tooltip,
                              const wxColour *colours)
{
  // All entries share one module id, but each validator points at its own element var[k]. There is
  // a gap of GetMetrics(2) between entries and none after the last.
  for (int k = 0; k < count; ++k)
  {
    wxTextCtrl *entry = MakeEntry(GetWidgetId(id), width, GetMetrics(3));
    entry->SetValidator(
      qorGUIValidator(this, entry->GetId(), entry, &var[k], minimum, maximum, digits));
    SetTip(entry, tooltip);
    if (colours)
    {
      entry->SetBackgroundColour(colours[k]);
    }
    row->Add(entry, 0, wxRIGHT, k + 1 < count ? GetMetrics(2) : 0);
  }
}

void qorGUI::Vector(int id,
                    const wxString &label,
                    double var[3],
                    double minimum,
                    double maximum,
                    int digits,
                    const wxString &tooltip,
                    const wxColour *colours)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(MakeLabel(label, GetWidgetId(id)), 0, wxRIGHT, GetMetrics(1));
  AddVectorEntries(row, id, var, 3, GetMetrics(6), minimum, maximum, digits, tooltip, colours);
  AddRow(row);
}

void qorGUI::VectorN(int id,
                     const wxString &label,
                     double *var,
                     int count,
                     double minimum,
                     double maximum,
                     int digits,
                     const wxString &tooltip)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  if (!label.empty())
  {
    row->Add(MakeLabel(label, GetWidgetId(id)), 0, wxRIGHT, GetMetrics(1));
  }
  if (count >= 1)
  {
    // The width is split evenly, less one pixel. With a label, three entries get 139/3 - 1 = 45
    // each; without one, four entries get 199/4 - 1 = 48. A count below 1 adds no entries.
    const int width = (label.empty() ? GetMetrics(7) : GetMetrics(8)) / count - 1;
    AddVectorEntries(row, id, var, count, width, minimum, maximum, digits, tooltip, nullptr);
  }
  AddRow(row, wxEXPAND, 1);
}

qorGUIButton *qorGUI::MakeButton(int id, const wxString &text, int width, int height)
{
  qorGUIButton *button =
    new qorGUIButton(this, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  SetUpControl(button, width, height);
  // Narrower than the theme's padding and the text, a button shows no text (and GTK warns).
  const wxSize least = button->GetBestSize();
  if (button->GetMinSize().x < least.x)
  {
    const wxSize size(least.x, button->GetMinSize().y);
    button->SetMinSize(size);
    button->SetSize(size);
  }
  // The button's validator reports its presses under the given id.
  button->SetValidator(qorGUIValidator(this, id, button));
  return button;
}

void qorGUI::AddPair(wxWindow *first, wxWindow *second, long flag)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(first, 0, 0, 0);
  row->Add(second, 0, 0, 0);
  // wxALL is always added, so the pair keeps a border on every side, whatever alignment flag it is
  // given.
  AddRow(row, static_cast<int>(flag | wxALL));
}

void qorGUI::AddLabelledButton(wxStaticText *labelText,
                               int id,
                               const wxString &buttonText,
                               const wxString &tooltip)
{
  qorGUIButton *button = MakeButton(GetWidgetId(id), buttonText, GetMetrics(8), GetMetrics(4));
  SetTip(button, tooltip);
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(labelText, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, GetMetrics(1));
  row->Add(button, 0, 0, 0);
  AddRow(row);
}

void qorGUI::Button(int id,
                    const qorString &buttonText,
                    const qorString &label,
                    const qorString &tooltip)
{
  // Without a label, the button takes the full width alone. With a label, both the label and the
  // button map to id.
  if (label.IsEmpty())
  {
    qorGUIButton *button =
      MakeButton(GetWidgetId(id), buttonText.ToWx(), GetMetrics(7), GetMetrics(4));
    SetTip(button, tooltip.ToWx());
    m_Sizer->Add(button, 0, wxALL, 1);
    return;
  }
  wxStaticText *labelText = MakeLabel(label.ToWx(), GetWidgetId(id));
  AddLabelledButton(labelText, id, buttonText.ToWx(), tooltip.ToWx());
}

void qorGUI::ButtonWithLabelVar(int id,
                                qorString *labelVar,
                                const qorString &buttonText,
                                const qorString &tooltip)
{
  const int labelId = GetWidgetId(id);
  wxStaticText *labelText = MakeLabel(labelVar ? labelVar->ToWx() : wxString(), labelId);
  labelText->SetValidator(qorGUIValidator(this, labelId, labelText, labelVar));
  AddLabelledButton(labelText, id, buttonText.ToWx(), tooltip.ToWx());
}

void qorGUI::ButtonAndHelp(int id,
                           int helpId,
                           const wxString &buttonText,
                           const qorString &tooltip,
                           long alignment,
                           int width)
{
  qorGUIButton *button =
    MakeButton(GetWidgetId(id), buttonText, width < 0 ? 179 : width, GetMetrics(4));
  SetTip(button, tooltip.ToWx());
  const int helpWidgetId = GetWidgetId(helpId);
  qorGUIPicButton *help = new qorGUIPicButton(this, "BUTTON_HELP", helpWidgetId, this, 4);
  help->SetValidator(qorGUIValidator(this, helpWidgetId, help));
  AddPair(button, help, alignment);
}

void qorGUI::TwoButtons(int firstId,
                        int secondId,
                        const wxString &firstText,
                        const wxString &secondText,
                        long alignment,
                        int width)
{
  const int w = width < 0 ? 99 : width;
  qorGUIButton *first = MakeButton(GetWidgetId(firstId), firstText, w, GetMetrics(4));
  qorGUIButton *second = MakeButton(GetWidgetId(secondId), secondText, w, GetMetrics(4));
  AddPair(first, second, alignment);
}

void qorGUI::OkCancel()
{
  // Raw ids 4 and 16 are used here, not pool ids; Enable treats these two module ids apart and
  // finds the buttons by them.
  qorGUIButton *ok = MakeButton(4, "Ok", 99, GetMetrics(4));
  qorGUIButton *cancel = MakeButton(16, "Cancel", 99, GetMetrics(4));
  AddPair(ok, cancel, 0);
}

void qorGUI::Bool(int id,
                  const qorString &label,
                  int *var,
                  bool labelOnBox,
                  const qorString &tooltip)
{
  wxCheckBox *box;
  // labelOnBox puts the text on the box itself. Otherwise a separate label and an empty box share
  // a row, both mapped to id.
  if (labelOnBox)
  {
    box = new wxCheckBox(this,
                         GetWidgetId(id),
                         label.ToWx(),
                         wxDefaultPosition,
                         wxDefaultSize,
                         0,
                         wxDefaultValidator,
                         "check");
    SetUpControl(box, -1, GetMetrics(4));
    m_Sizer->Add(box, 0, wxALL, 1);
  }
  else
  {
    wxStaticText *labelText = MakeLabel(label.ToWx(), GetWidgetId(id));
    box = new wxCheckBox(this,
                         GetWidgetId(id),
                         "",
                         wxDefaultPosition,
                         wxDefaultSize,
                         m_EntryStyle,
                         wxDefaultValidator,
                         "check");
    SetUpControl(box, GetMetrics(8), GetMetrics(3));
    AddLabelled(labelText, box);
  }
  Tint(box);
  box->SetValidator(qorGUIValidator(this, box->GetId(), box, var));
  SetTip(box, tooltip.ToWx());
}

wxComboBox *qorGUI::Combo(int id,
                          const qorString &label,
                          int *var,
                          int count,
                          const wxString choices[],
                          const qorString &tooltip)
{
  // The label takes its best height. A combo without a label sits alone in its row.
  wxStaticText *labelText =
    label.IsEmpty() ? nullptr : MakeLabel(label.ToWx(), GetWidgetId(id), -1);
  // Read-only, so the user can only pick one of the given choices.
  wxComboBox *combo = new wxComboBox(this,
                                     GetWidgetId(id),
                                     "",
                                     wxDefaultPosition,
                                     wxDefaultSize,
                                     count,
                                     choices,
                                     wxCB_READONLY,
                                     wxDefaultValidator,
                                     "comboBox");
  SetUpControl(combo, labelText ? GetMetrics(8) : GetMetrics(7), -1);
  combo->SetValidator(qorGUIValidator(this, combo->GetId(), combo, var));
  SetTip(combo, tooltip.ToWx());
  AddLabelled(labelText, combo);
  return combo;
}

void qorGUI::Radio(int id,
                   const wxString &label,
                   int *var,
                   int count,
                   const wxString choices[],
                   int majorDimension,
                   const wxString &tooltip,
                   long style)
{
  wxStaticText *labelText = label.empty() ? nullptr : MakeLabel(label, GetWidgetId(id), -1);
  wxRadioBox *box = new wxRadioBox(this,
                                   GetWidgetId(id),
                                   "",
                                   wxDefaultPosition,
                                   wxDefaultSize,
                                   count,
                                   choices,
                                   majorDimension,
                                   m_EntryStyle | style | wxTAB_TRAVERSAL,
                                   wxDefaultValidator,
                                   "radioBox");
  SetUpControl(box, labelText ? GetMetrics(8) : GetMetrics(7), -1);
  Tint(box);
  box->SetValidator(qorGUIValidator(this, box->GetId(), box, var));
  SetTip(box, tooltip);
  // Without a label, the radio box goes straight into the panel sizer rather than into a row.
  if (labelText)
  {
    AddLabelled(labelText, box);
  }
  else
  {
    m_Sizer->Add(box, 0, wxRIGHT, GetMetrics(2));
  }
}

void qorGUI::AddWithTippedLabel(wxWindow *control,
                                int id,
                                const wxString &label,
                                const wxString &tooltip)
{
  // The tooltip goes on the control and, when there is a label, on the label too.
  SetTip(control, tooltip);
  wxStaticText *labelText = nullptr;
  if (!label.empty())
  {
    labelText = MakeLabel(label, GetWidgetId(id));
    SetTip(labelText, tooltip);
  }
  AddLabelled(labelText, control);
}

void qorGUI::AddListRow(wxWindow *list,
                        int id,
                        const wxString &label,
                        int width,
                        int height,
                        const wxString &tooltip)
{
  // A given width wins. Otherwise the width is the standalone width without a label and the
  // narrower one beside a label.
  SetUpControl(list, width >= 0 ? width : (label.empty() ? GetMetrics(7) : GetMetrics(8)), height);
  AddWithTippedLabel(list, id, label, tooltip);
}

wxListBox *qorGUI::ListBox(int id,
                           const wxString &label,
                           int height,
                           const wxString &tooltip,
                           long style,
                           int width)
{
  wxListBox *list = new wxListBox(this,
                                  GetWidgetId(id),
                                  wxDefaultPosition,
                                  wxDefaultSize,
                                  0,
                                  nullptr,
                                  m_EntryStyle | style,
                                  wxDefaultValidator,
                                  "listBox");
  list->SetValidator(qorGUIValidator(this, list->GetId(), list));
  AddListRow(list, id, label, width, height, tooltip);
  return list;
}

wxListCtrl *qorGUI::ListCtrl(int id,
                             const wxString &label,
                             int height,
                             const wxString &tooltip,
                             long style,
                             int width)
{
  wxListCtrl *list = new wxListCtrl(this,
                                    GetWidgetId(id),
                                    wxDefaultPosition,
                                    wxDefaultSize,
                                    m_EntryStyle | style,
                                    wxDefaultValidator,
                                    "listCtrl");
  list->SetValidator(qorGUIValidator(this, list->GetId(), list));
  AddListRow(list, id, label, width, height, tooltip);
  return list;
}

qorGUICheckListBox *qorGUI::CheckList(int id,
                                      const wxString &label,
                                      int height,
                                      const wxString &tooltip)
{
  // The size is fixed in device-independent units. This panel is the listener, so the list's
  // events pass through OnEvent. Without a label, the list sits alone with a 5-pixel border.
  const wxSize size(FromDIP(label.empty() ? GetMetrics(7) : GetMetrics(8)), FromDIP(height));
  qorGUICheckListBox *list = new qorGUICheckListBox(
    this, GetWidgetId(id), wxDefaultPosition, size, wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
  list->SetMinSize(size);
  list->SetListener(this);
  if (label.empty())
  {
    SetTip(list, tooltip);
    m_Sizer->Add(list, 0, wxALL, 5);
    return list;
  }
  AddWithTippedLabel(list, id, label, tooltip);
  return list;
}

void qorGUI::AddSliderRow(wxStaticText *labelText,
                          wxTextCtrl *entry,
                          wxWindow *slider,
                          bool showEntry)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  if (labelText)
  {
    row->Add(labelText, 0, wxRIGHT, GetMetrics(1));
  }
  if (showEntry)
  {
    row->Add(entry, 0, 0, 0);
  }
  else
  {
    // A hidden entry is still made, so the slider's validator always has its partner.
    entry->Hide();
  }
  row->Add(slider, 0, 0, 0);
  AddRow(row);
}

wxSlider *qorGUI::Slider(int id,
                         const wxString &label,
                         int *var,
                         int minimum,
                         int maximum,
                         const wxString &tooltip,
                         bool showEntry)
{
  // With showEntry false no label is made; the slider then takes the full width.
  wxStaticText *labelText =
    showEntry && !label.empty() ? MakeLabel(label, GetWidgetId(id)) : nullptr;
  wxTextCtrl *entry = MakeEntry(GetWidgetId(id), 36, GetMetrics(3), 0);
  wxSlider *slider = new wxSlider(this,
                                  GetWidgetId(id),
                                  minimum,
                                  minimum,
                                  maximum,
                                  wxDefaultPosition,
                                  wxDefaultSize,
                                  wxSL_HORIZONTAL,
                                  wxDefaultValidator,
                                  "slider");
  // The slider is 103 pixels wide beside a label and 163 beside the entry alone.
  FitControl(slider, !showEntry ? GetMetrics(7) : (labelText ? 103 : 163), GetMetrics(3));
  Tint(slider);
  // Each validator is given the other control, tying the slider and its entry to the same
  // variable.
  slider->SetValidator(qorGUIValidator(this, slider->GetId(), slider, var, entry));
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var, slider, minimum, maximum));
  SetTip(entry, tooltip);
  AddSliderRow(labelText, entry, slider, showEntry);
  return slider;
}

qorGUIFloatSlider *qorGUI::FloatSlider(int id,
                                       const wxString &label,
                                       double *var,
                                       double minimum,
                                       double maximum,
                                       const wxSize &size,
                                       const wxString &tooltip,
                                       bool entryEnabled)
{
  wxStaticText *labelText = label.empty() ? nullptr : MakeLabel(label, GetWidgetId(id));
  wxTextCtrl *entry = MakeEntry(GetWidgetId(id), 36, GetMetrics(3));
  entry->Enable(entryEnabled);
  // The slider starts at *var, or 0 when no variable is given. A negative size on either axis
  // falls back to the defaults below.
  qorGUIFloatSlider *slider = new qorGUIFloatSlider(this,
                                                    GetWidgetId(id),
                                                    var ? *var : 0,
                                                    minimum,
                                                    maximum,
                                                    wxDefaultPosition,
                                                    wxDefaultSize,
                                                    wxSL_HORIZONTAL);
  FitControl(
    slider, size.x >= 0 ? size.x : (labelText ? 103 : 163), size.y >= 0 ? size.y : GetMetrics(3));
  Tint(slider);
  slider->SetValidator(qorGUIValidator(this, slider->GetId(), slider, var, entry));
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var, slider, minimum, maximum));
  SetTip(entry, tooltip);
  AddSliderRow(labelText, entry, slider, true);
  return slider;
}

void qorGUI::Color(int id, const wxString &label, wxColour *var, const wxString &tooltip)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(MakeLabel(label, GetWidgetId(id)), 0, wxRIGHT, GetMetrics(1));
  // The read-only entry shows the colour. Only the "..." button, whose validator holds both var
  // and the entry, changes it.
  wxTextCtrl *entry = MakeEntry(GetWidgetId(id), 45, GetMetrics(3), wxTE_READONLY);
  qorGUIButton *button = new qorGUIButton(this, GetWidgetId(id), "...");
  SetUpControl(button, 20, 20);
  button->SetValidator(qorGUIValidator(this, button->GetId(), button, var, entry));
  SetTip(button, tooltip);
  row->Add(entry, 0, wxRIGHT, GetMetrics(2));
  row->Add(button, 0, 0, 0);
  AddRow(row);
}

void qorGUI::DirOpen(int id, const qorString &label, qorString *var, const qorString &tooltip)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  if (!label.IsEmpty())
  {
    row->Add(MakeLabel(label.ToWx(), GetWidgetId(id), GetMetrics(4)), 0, wxRIGHT, GetMetrics(1));
  }
  qorGUIButton *button = new qorGUIButton(this, GetWidgetId(id), "Browse");
  // The button is 105 wide without a label. The read-only path entry is filled through the
  // button's validator.
  SetUpControl(button, label.IsEmpty() ? 105 : GetMetrics(6), GetMetrics(4));
  wxTextCtrl *entry = MakeEntry(GetWidgetId(id), 92, GetMetrics(4), wxTE_READONLY);
  button->SetValidator(qorGUIValidator(this, button->GetId(), button, var, entry));
  SetTip(entry, tooltip.ToWx());
  SetTip(button, tooltip.ToWx());
  row->Add(button, 0, wxRIGHT, GetMetrics(2));
  row->Add(entry, 0, 0, 0);
  AddRow(row);
}

qorGUILutSwatch *qorGUI::Lut(int id, const wxString &label, vtkLookupTable *lut)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(MakeLabel(label, GetWidgetId(id)), 0, wxRIGHT, GetMetrics(1));
  // The swatch is editable and reports to this panel.
  qorGUILutSwatch *swatch = new qorGUILutSwatch(
    this, GetWidgetId(id), wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxTAB_TRAVERSAL);
  FitControl(swatch, GetMetrics(8), GetMetrics(3));
  swatch->SetLut(lut);
  swatch->SetEditable(true);
  swatch->SetListener(this);
  row->Add(swatch, 0, wxEXPAND, GetMetrics(2));
  AddRow(row);
  return swatch;
}

qorGUICrossIncremental *qorGUI::CrossIncremental(int id,
                                                 const wxString &title,
                                                 double *step,
                                                 double *verticalValue,
                                                 double *horizontalValue,
                                                 int layout,
                                                 const wxString &tooltip,
                                                 bool boldTitle,
                                                 bool stepChoice,
                                                 int digits,
                                                 const qorString *verticalLabels,
                                                 const qorString *horizontalLabels)
{
  // The range is the single-precision 1e38, as the step entries have always had.
  const double limit = static_cast<double>(1.0e38f);
  // The step and both values are passed as pointers, so the control works on the caller's
  // variables directly.
  qorGUICrossIncremental *cross = new qorGUICrossIncremental(this,
                                                             GetWidgetId(id),
                                                             title,
                                                             step,
                                                             verticalValue,
                                                             horizontalValue,
                                                             boldTitle,
                                                             layout,
                                                             wxDefaultPosition,
                                                             wxDefaultSize,
                                                             -limit,
                                                             limit,
                                                             digits,
                                                             wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
                                                             stepChoice,
                                                             verticalLabels,
                                                             horizontalLabels);
  cross->SetListener(this);
  SetTip(cross, tooltip);
  Add(cross, 0, wxALL, 1);
  return cross;
}

qorGUIRollOut *qorGUI::RollOut(int id, const qorString &title, qorGUI *contents, bool open)
{
  // The roll-out is made with this panel as parent and listener. Nothing here adds it to m_Sizer.
  qorGUIRollOut *rollOut = new qorGUIRollOut(this, title, contents, GetWidgetId(id), open);
  rollOut->SetListener(this);
  return rollOut;
}

void qorAddMenuItem(wxMenu *menu, int id, const wxString &text, const char *const *xpm)
{
  // The text serves as both label and help string. The bitmap is made from the XPM only when one
  // is given, and UpdateUI refreshes the menu after the append.
  wxMenuItem *item = new wxMenuItem(menu, id, text, text, wxITEM_NORMAL);
  if (xpm)
  {
    item->SetBitmap(wxBitmap(wxImage(xpm)));
  }
  menu->Append(item);
  menu->UpdateUI();
}
