#include "qorGUI.h"

#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUIButton.h"
#include "qorGUIValidator.h"
#include "qorLog.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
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
    if (!m_Free.empty())
    {
      const int id = *m_Free.begin();
      m_Free.erase(m_Free.begin());
      return id;
    }
    if (m_Last >= MAXID - 1)
    {
      return wxID_NONE;
    }
    return ++m_Last;
  }

  void Give(int id)
  {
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
  int m_Last = MINID;
  std::set<int> m_Free;
};

WidgetIdPool &Pool()
{
  static WidgetIdPool pool;
  return pool;
}

const int PanelWidth = 201;
} // namespace

wxBEGIN_EVENT_TABLE(qorGUI, qorGUIPanel)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_LISTBOX, qorGUI::HandleListBoxSelection)
  EVT_LIST_ITEM_SELECTED(wxID_ANY, qorGUI::HandleListItemSelected)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_CHECKLISTBOX, qorGUI::HandleCheckListToggle)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_RADIOBUTTON, qorGUI::HandleRadioButton)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_SLIDER, qorGUI::HandleSliderCommand)
  EVT_MOUSEWHEEL(qorGUI::HandleMouseWheel)
wxEND_EVENT_TABLE()

qorGUI::qorGUI(qorObserver *listener)
  : qorGUIPanel(qorGetFrame(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE, "panel"),
    m_Listener(listener), m_BackgroundColour(251, 251, 253), m_UseBackgroundColour(false),
    m_EntryStyle(wxSUNKEN_BORDER)
{
  m_Sizer = new wxBoxSizer(wxVERTICAL);
  SetAutoLayout(true);
  SetSizer(m_Sizer);
  m_Sizer->Fit(this);
  m_Sizer->SetSizeHints(this);

  m_NormalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  m_BoldFont = m_NormalFont;
  m_BoldFont.SetPointSize(9);
  m_BoldFont.SetWeight(wxFONTWEIGHT_BOLD);
  Hide();
}

qorGUI::~qorGUI()
{
  for (const auto &entry : m_WidgetTable)
  {
    Pool().Give(entry.first + MINID);
  }
  m_WidgetTable.clear();
}

int qorGUI::GetWidgetId(int moduleId)
{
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
  return found == m_WidgetTable.end() ? 0 : found->second;
}

int qorGUI::GetMetrics(int index)
{
  static const int metrics[] = {1, 5, 2, 18, 20, 55, 45, 199, 139, 217};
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
  if (id >= MINID && id <= MAXID - 1)
  {
    id = GetModuleId(id);
  }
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
  wxWindow *source = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (source && source->GetValidator())
  {
    source->GetValidator()->TransferFromWindow();
  }
  Forward(event.GetId(), event.GetSelection());
}

void qorGUI::HandleListItemSelected(wxListEvent &event)
{
  if (event.GetId() < MINID || event.GetId() > MAXID)
  {
    event.Skip();
    return;
  }
  wxWindow *source = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (source && source->GetValidator())
  {
    source->GetValidator()->TransferFromWindow();
  }
  Forward(event.GetId(), event.GetIndex());
}

void qorGUI::HandleCheckListToggle(wxCommandEvent &event)
{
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
}

void qorGUI::Add(wxWindow *window, int proportion, int flag, int border)
{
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
  gui->Reparent(this);
  gui->FitGui();
  gui->Show();
  Add(gui, proportion, flag, border);
}

bool qorGUI::Reparent(wxWindowBase *parent)
{
  const bool moved = qorGUIPanel::Reparent(parent);
  FitGui();
  Update();
  Show();
  return moved;
}

void qorGUI::FitGui()
{
  const int width = FromDIP(PanelWidth);
  const int height = m_Sizer->GetMinSize().GetHeight();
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
  for (wxWindow *child : GetChildren())
  {
    if (child->GetId() == id)
    {
      return child;
    }
  }
  return FindWindow(id);
}

void qorGUI::Enable(int moduleId, bool enable)
{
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

void qorGUI::FitControl(wxWindow *control, int width, int height)
{
  // Widths are the layout's; heights follow the theme where it needs more.
  const wxSize best = control->GetBestSize();
  const wxSize size(width < 0 ? best.x : FromDIP(width),
                    height < 0 ? best.y : std::max(FromDIP(height), best.y));
  control->SetMinSize(size);
  control->SetSize(size);
}

wxStaticText *qorGUI::MakeLabel(const wxString &text, int id, int height)
{
  wxStaticText *label = new wxStaticText(this, id, text, wxDefaultPosition, wxDefaultSize,
                                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE, "staticText");
  label->SetFont(m_NormalFont);
  if (m_UseBackgroundColour)
  {
    label->SetBackgroundColour(m_BackgroundColour);
  }
  FitControl(label, GetMetrics(5), height);
  return label;
}

wxTextCtrl *qorGUI::MakeEntry(int id, int width, int height, long extraStyle)
{
  wxTextCtrl *entry = new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize,
                                     m_EntryStyle | extraStyle, wxDefaultValidator, "text");
  entry->SetFont(m_NormalFont);
  FitControl(entry, width, height);
  return entry;
}

void qorGUI::SetTip(wxWindow *control, const wxString &tooltip)
{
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
  if (m_UseBackgroundColour)
  {
    label->SetBackgroundColour(m_BackgroundColour);
  }
  if (multiline)
  {
    label->Wrap(FromDIP(GetMetrics(7)));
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
  wxWindow *label = GetChildren().GetLast()->GetData();
  label->SetValidator(qorGUIValidator(this, -1, static_cast<wxStaticText *>(label), var));
}

void qorGUI::Label2(const qorString &label, const qorString &value, bool boldLabel,
                    bool boldValue)
{
  wxStaticText *left = MakeLabel(label.ToWx(), wxID_ANY);
  left->SetFont(boldLabel ? m_BoldFont : m_NormalFont);
  wxStaticText *right = new wxStaticText(this, wxID_ANY, value.ToWx());
  right->SetFont(boldValue ? m_BoldFont : m_NormalFont);
  if (m_UseBackgroundColour)
  {
    right->SetBackgroundColour(m_BackgroundColour);
  }
  FitControl(right, -1, GetMetrics(3));
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 0, wxRIGHT, GetMetrics(1));
  row->Add(right, 0, wxEXPAND, 0);
  AddRow(row);
}

void qorGUI::Label2Var(const qorString &label, qorString *var, bool boldLabel, bool boldValue)
{
  Label2(label, var ? *var : qorString(), boldLabel, boldValue);
  wxWindow *value = GetChildren().GetLast()->GetData();
  value->SetValidator(qorGUIValidator(this, -1, static_cast<wxStaticText *>(value), var));
}

void qorGUI::Divider(long style)
{
  const wxSize size(FromDIP(GetMetrics(7)), style == 0 ? 2 : 1);
  wxWindow *divider;
  if (style == 0)
  {
    divider = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, size, 0, "staticText");
  }
  else
  {
    divider = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, size, wxLI_HORIZONTAL,
                               "staticText");
  }
  divider->SetMinSize(size);
  m_Sizer->Add(divider, 0, wxALL, style == 0 ? 1 : 2);
}

void qorGUI::MakeTextRow(int id, const wxString &label, const wxString &tooltip, bool multiline,
                         bool password, wxTextCtrl *&entry, int &entryId)
{
  long style = multiline ? wxTE_MULTILINE | wxTE_WORDWRAP : wxTE_PROCESS_ENTER;
  if (password)
  {
    style |= wxTE_PASSWORD;
  }
  const int height = multiline ? 90 : GetMetrics(3);
  wxStaticText *labelText = label.empty() ? nullptr : MakeLabel(label, GetWidgetId(id));
  entryId = GetWidgetId(id);
  entry = MakeEntry(entryId, labelText ? GetMetrics(8) : GetMetrics(7), height, style);
  SetTip(entry, tooltip);
  if (labelText)
  {
    AddLabelled(labelText, entry);
  }
  else
  {
    m_Sizer->Add(entry, 0, wxALL, 1);
  }
}

void qorGUI::String(int id, const qorString &label, qorString *var, const qorString &tooltip,
                    bool multiline, bool password)
{
  wxTextCtrl *entry;
  int entryId;
  MakeTextRow(id, label.ToWx(), tooltip.ToWx(), multiline, password, entry, entryId);
  entry->SetValidator(qorGUIValidator(this, entryId, entry, var));
}

void qorGUI::StringWx(int id, const wxString &label, wxString *var, const wxString &tooltip,
                      bool multiline, bool password)
{
  wxTextCtrl *entry;
  int entryId;
  MakeTextRow(id, label, tooltip, multiline, password, entry, entryId);
  entry->SetValidator(qorGUIValidator(this, entryId, entry, var));
}

void qorGUI::AddNumberRow(int id, const wxString &label, bool labelWithoutId, wxTextCtrl *&entry)
{
  wxStaticText *labelText =
    label.empty() ? nullptr : MakeLabel(label, labelWithoutId ? wxID_ANY : GetWidgetId(id));
  entry = MakeEntry(GetWidgetId(id), labelText ? GetMetrics(8) : GetMetrics(7), GetMetrics(3));
  if (labelText)
  {
    AddLabelled(labelText, entry);
  }
  else
  {
    m_Sizer->Add(entry, 0, wxALL, 1);
  }
}

void qorGUI::Integer(int id, const qorString &label, int *var, int minimum, int maximum,
                     const qorString &tooltip, bool labelWithoutId)
{
  wxTextCtrl *entry;
  AddNumberRow(id, label.ToWx(), labelWithoutId, entry);
  entry->SetValidator(qorGUIValidator(this, entry->GetId(), entry, var, minimum, maximum));
  SetTip(entry, tooltip.ToWx());
}

void qorGUI::Double(int id, const qorString &label, double *var, double minimum, double maximum,
                    int digits, const qorString &tooltip, bool labelWithoutId)
{
  wxTextCtrl *entry;
  AddNumberRow(id, label.ToWx(), labelWithoutId, entry);
  entry->SetValidator(
    qorGUIValidator(this, entry->GetId(), entry, var, minimum, maximum, digits));
  SetTip(entry, tooltip.ToWx());
}

void qorGUI::DoubleUpDown(int entryId, int minusId, int plusId, const qorString &label,
                          double *var, double minimum, double maximum, int digits,
                          const qorString &tooltip, bool labelWithoutId)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  const int height = GetMetrics(4);
  int entryWidth = 163;
  if (!label.IsEmpty())
  {
    row->Add(MakeLabel(label.ToWx(), labelWithoutId ? wxID_ANY : GetWidgetId(entryId), height),
             0, wxRIGHT, GetMetrics(1));
    entryWidth = 103;
  }
  wxTextCtrl *entry = MakeEntry(GetWidgetId(entryId), entryWidth, height);
  entry->SetValidator(
    qorGUIValidator(this, entry->GetId(), entry, var, minimum, maximum, digits));
  SetTip(entry, tooltip.ToWx());
  row->Add(entry, 0, 0, 0);
  const struct
  {
    int Id;
    const char *Text;
  } buttons[] = {{minusId, "-"}, {plusId, "+"}};
  for (const auto &b : buttons)
  {
    qorGUIButton *button = new qorGUIButton(this, GetWidgetId(b.Id), b.Text);
    button->SetFont(m_NormalFont);
    FitControl(button, 18, height);
    button->SetValidator(qorGUIValidator(this, button->GetId(), button));
    row->Add(button, 0, wxRIGHT, 0);
  }
  AddRow(row);
}

void qorGUI::Vector(int id, const wxString &label, double var[3], double minimum,
                    double maximum, int digits, const wxString &tooltip, const wxColour *colours)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(MakeLabel(label, GetWidgetId(id)), 0, wxRIGHT, GetMetrics(1));
  for (int k = 0; k < 3; ++k)
  {
    wxTextCtrl *entry = MakeEntry(GetWidgetId(id), GetMetrics(6), GetMetrics(3));
    entry->SetValidator(
      qorGUIValidator(this, entry->GetId(), entry, &var[k], minimum, maximum, digits));
    SetTip(entry, tooltip);
    if (colours)
    {
      entry->SetBackgroundColour(colours[k]);
    }
    row->Add(entry, 0, wxRIGHT, k < 2 ? GetMetrics(2) : 0);
  }
  AddRow(row);
}

void qorGUI::VectorN(int id, const wxString &label, double *var, int count, double minimum,
                     double maximum, int digits, const wxString &tooltip)
{
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  if (!label.empty())
  {
    row->Add(MakeLabel(label, GetWidgetId(id)), 0, wxRIGHT, GetMetrics(1));
  }
  if (count >= 1)
  {
    const int width = (label.empty() ? GetMetrics(7) : GetMetrics(8)) / count - 1;
    for (int k = 0; k < count; ++k)
    {
      wxTextCtrl *entry = MakeEntry(GetWidgetId(id), width, GetMetrics(3));
      entry->SetValidator(
        qorGUIValidator(this, entry->GetId(), entry, &var[k], minimum, maximum, digits));
      SetTip(entry, tooltip);
      row->Add(entry, 0, wxRIGHT, k + 1 < count ? GetMetrics(2) : 0);
    }
  }
  AddRow(row, wxEXPAND, 1);
}

void qorAddMenuItem(wxMenu *menu, int id, const wxString &text, const char *const *xpm)
{
  wxMenuItem *item = new wxMenuItem(menu, id, text, text, wxITEM_NORMAL);
  if (xpm)
  {
    item->SetBitmap(wxBitmap(wxImage(xpm)));
  }
  menu->Append(item);
  menu->UpdateUI();
}
