#include "qorGUI.h"

#include "qorEvent.h"
#include "qorFrame.h"
#include "qorLog.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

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
