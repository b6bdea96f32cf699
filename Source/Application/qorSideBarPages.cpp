#include "qorSideBarPages.h"

#include "qorGUI.h"
#include "qorGUIHolder.h"
#include "qorGUIMDIFrame.h"
#include "qorGUINamedPanel.h"
#include "qorGUIPanelStack.h"
#include "qorView.h"

#include <wx/aui/framemanager.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/settings.h>

qorSideBarPages::qorSideBarPages(qorGUIMDIFrame *frame, int id)
  : m_Frame(frame)
  , m_Notebook(new wxNotebook(frame, id, wxDefaultPosition, wxDefaultSize, 0, "notebook"))
{
  m_Notebook->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

void qorSideBarPages::AddViewAndOperationPages()
{
  m_ViewPropertyPanel = new qorGUIHolder(m_Notebook, wxID_ANY, false, true);
  m_ViewPropertyPanel->SetTitle(_("No view selected:"));
  m_Notebook->AddPage(m_ViewPropertyPanel, _("View settings"));

  m_OpPanel = new qorGUIPanelStack(m_Notebook, wxID_ANY);
  auto *idle = new qorGUINamedPanel(m_OpPanel, wxID_ANY, false, true);
  idle->SetTitle(_(" No operation running:"));
  m_OpPanel->Put(idle);
  m_Notebook->AddPage(m_OpPanel, _("Operation"));
}

void qorSideBarPages::Dock()
{
  m_Frame->AddDockPane(m_Notebook,
                       wxAuiPaneInfo()
                         .Name("sidebar")
                         .Caption(_("Control Panel"))
                         .Right()
                         .Layer(2)
                         .MinSize(240, 450)
                         .TopDockable(false)
                         .BottomDockable(false),
                       _("&View"));
}

wxString qorSideBarPages::ViewTitle(const qorView *view)
{
  wxString label = view->GetLabel().ToWx().BeforeFirst('\t');
  label.Replace("&", "");
  return label;
}

void qorSideBarPages::OpShowGui(bool push, qorGUIPanel *panel)
{
  Show(true);
  if (push)
  {
    m_Notebook->SetSelection(PAGE_OPERATION);
    m_OpPanel->Put(panel);
  }
}

void qorSideBarPages::OpHideGui(bool viewClosed)
{
  if (viewClosed)
  {
    m_Notebook->SetSelection(PAGE_FIRST);
    m_ViewPropertyPanel->Remove();
    m_ViewPropertyPanel->SetTitle("");
    return;
  }
  m_OpPanel->Pop();
  m_Notebook->SetSelection(PAGE_FIRST);
}

void qorSideBarPages::ViewSelect(qorView *view)
{
  qorGUI *panel = view ? view->GetGui() : nullptr;
  m_ViewPropertyPanel->SetTitle(view ? " " + ViewTitle(view) + _(" props:")
                                     : _("No view selected:"));
  if (panel)
  {
    m_ViewPropertyPanel->Put(panel);
  }
  else
  {
    m_ViewPropertyPanel->Remove();
  }
}

void qorSideBarPages::Show(bool show)
{
  m_Frame->ShowDockPane("sidebar", show);
}

bool qorSideBarPages::IsShown() const
{
  return m_Frame->DockPaneIsShown("sidebar");
}
