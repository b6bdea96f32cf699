/*
 * Owns the notebook that side bars share, with the pages after the first: a holder for the
 * selected view's panel and a panel stack for operations. The owner creates it, adds its own first
 * page, calls `AddViewAndOperationPages`, then `Dock`, and the indices in `Page` rely on that
 * order. Putting a view's or an operation's panel calls `FitWidth`, which widens the docked pane
 * through the AUI manager. Showing and hiding go through the frame's dock pane named "sidebar",
 * the name `Dock` gives it.
 */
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

#include <algorithm>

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
  // The idle panel is put first, so it is what the stack shows before any operation's panel is
  // put.
  auto *idle = new qorGUINamedPanel(m_OpPanel, wxID_ANY, false, true);
  idle->SetTitle(_(" No operation running:"));
  m_OpPanel->Put(idle);
  m_Notebook->AddPage(m_OpPanel, _("Operation"));
}

void qorSideBarPages::Dock()
{
  // Docked at the right on layer 2, at least 240x450, and kept off the top and bottom edges.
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

namespace
{
/** What a notebook's frame around its pages takes, with room to spare. */
constexpr int FRAME_ALLOWANCE = 12;

/** The width the panel a page shows needs; 0 when it shows none. */
int qorSideBarContentWidth(wxWindow *page)
{
  // Holders are measured by their hosted panel, stacks by their current panel, and any other page
  // by itself; the larger of the minimum and best widths counts.
  wxWindow *content = page;
  if (auto *holder = dynamic_cast<qorGUIHolder *>(page))
  {
    content = holder->GetHostedPanel();
  }
  else if (auto *stack = dynamic_cast<qorGUIPanelStack *>(page))
  {
    content = stack->GetCurrentPanel();
  }
  return content ? std::max(content->GetMinSize().GetWidth(), content->GetBestSize().GetWidth())
                 : 0;
}
} // namespace

void qorSideBarPages::FitWidth()
{
  int needed = 0;
  // For pages needing 0, 220 and 310 pixels, 310 is kept; with a 17-pixel scroll bar and 12 pixels
  // of allowance at 100% scale, 339 is asked for.
  for (size_t i = 0; i < m_Notebook->GetPageCount(); ++i)
  {
    wxWindow *page = m_Notebook->GetPage(i);
    needed = std::max(needed, qorSideBarContentWidth(page));
  }
  // No page shows a panel, so there is nothing to fit.
  if (needed == 0)
  {
    return;
  }
  // The scroll bar and the notebook's frame around its pages come on top.
  needed += std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_Notebook)) +
            m_Notebook->FromDIP(FRAME_ALLOWANCE);
  wxAuiManager *manager = wxAuiManager::GetManager(m_Notebook);
  if (!manager)
  {
    return;
  }
  wxAuiPaneInfo &pane = manager->GetPane(m_Notebook);
  // The pane is never narrowed: a 340-pixel need against a 240-pixel minimum widens it, while a
  // 200-pixel need does nothing.
  if (!pane.IsOk() || needed <= pane.min_size.GetWidth())
  {
    return;
  }
  pane.MinSize(wxSize(needed, pane.min_size.GetHeight()));
  // The best size is raised too so that the layout takes the new width, and `Update` applies it.
  pane.BestSize(wxSize(needed, pane.best_size.GetHeight()));
  manager->Update();
}

wxString qorSideBarPages::ViewTitle(const qorView *view)
{
  // For example, "&Surface\tCtrl+1" gives "Surface".
  wxString label = view->GetLabel().ToWx().BeforeFirst('\t');
  label.Replace("&", "");
  return label;
}

void qorSideBarPages::OpShowGui(bool push, qorGUIPanel *panel)
{
  Show(true);
  if (push)
  {
    // The page is switched before the panel is put, so the operation's panel is what shows.
    m_Notebook->SetSelection(PAGE_OPERATION);
    m_OpPanel->Put(panel);
    FitWidth();
  }
}

void qorSideBarPages::OpHideGui(bool viewClosed)
{
  // A closed view leaves the operation stack untouched: only the view page is emptied and
  // untitled.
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
  // For a view labelled "Surface", the title reads " Surface props:".
  m_ViewPropertyPanel->SetTitle(view ? " " + ViewTitle(view) + _(" props:")
                                     : _("No view selected:"));
  if (panel)
  {
    m_ViewPropertyPanel->Put(panel);
    FitWidth();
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
