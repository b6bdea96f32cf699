#include "qorSideBar.h"

#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUICheckTree.h"
#include "qorGUIHolder.h"
#include "qorGUIMDIFrame.h"
#include "qorGUINamedPanel.h"
#include "qorGUIPanelStack.h"
#include "qorLog.h"
#include "qorPipe.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "qorView.h"

#include <wx/aui/framemanager.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/splitter.h>

namespace
{
enum Page
{
  PAGE_TREE = 0,
  PAGE_VIEW = 1,
  PAGE_OPERATION = 2
};
} // namespace

qorSideBar::qorSideBar(qorGUIMDIFrame *parent, int id, qorObserver *listener, int style)
  : m_Listener(listener)
  , m_Frame(parent)
  , m_Style(style == SINGLE_LAYOUT ? SINGLE_LAYOUT : DOUBLE_LAYOUT)
{
  m_Notebook = NewNotebook(parent, id);

  wxWindow *treeParent = m_Notebook;
  if (m_Style == DOUBLE_LAYOUT)
  {
    m_Splitter = new wxSplitterWindow(
      m_Notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    treeParent = m_Splitter;
  }
  m_Tree = new qorGUICheckTree(treeParent, wxID_ANY, false, true);
  m_Tree->SetListener(listener);
  m_Tree->SetSize(-1, 300);
  m_Tree->SetTitle(_(" vme hierarchy: "));
  m_Notebook->AddPage(m_Splitter ? static_cast<wxWindow *>(m_Splitter) : m_Tree, _("Data tree"),
                      true);

  AddViewAndOperationPages(m_Notebook, m_ViewPropertyPanel, m_OpPanel);

  if (m_Style == DOUBLE_LAYOUT)
  {
    m_LowerNotebook = new wxNotebook(m_Splitter, wxID_ANY);
    m_LowerNotebook->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_VmePipePanel = new qorGUIHolder(m_LowerNotebook, wxID_ANY, false, true);
    m_LowerNotebook->AddPage(m_VmePipePanel, _(" Visual props "));
    m_VmePanel = new qorGUIHolder(m_LowerNotebook, wxID_ANY, false, true);
    m_LowerNotebook->AddPage(m_VmePanel, _("VME"));
    m_Splitter->SetMinimumPaneSize(50);
    m_Splitter->SplitHorizontally(m_Tree, m_LowerNotebook);
  }
  else
  {
    m_VmePanel = new qorGUIHolder(m_Notebook, wxID_ANY, false, true);
    m_Notebook->AddPage(m_VmePanel, _("VME"));
  }

  Dock(parent, m_Notebook);
}

wxNotebook *qorSideBar::NewNotebook(wxWindow *parent, int id)
{
  auto *notebook = new wxNotebook(parent, id, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  notebook->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  return notebook;
}

void qorSideBar::AddViewAndOperationPages(wxNotebook *notebook,
                                          qorGUIHolder *&viewPanel,
                                          qorGUIPanelStack *&opPanel)
{
  viewPanel = new qorGUIHolder(notebook, wxID_ANY, false, true);
  viewPanel->SetTitle(_("No view selected:"));
  notebook->AddPage(viewPanel, _("View settings"));

  opPanel = new qorGUIPanelStack(notebook, wxID_ANY);
  auto *idle = new qorGUINamedPanel(opPanel, wxID_ANY, false, true);
  idle->SetTitle(_(" No operation running:"));
  opPanel->Put(idle);
  notebook->AddPage(opPanel, _("Operation"));
}

void qorSideBar::Dock(qorGUIMDIFrame *frame, wxNotebook *notebook)
{
  frame->AddDockPane(notebook,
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

void qorSideBar::PutViewPanel(qorGUIHolder *holder, qorView *view)
{
  qorGUI *panel = view ? view->GetGui() : nullptr;
  holder->SetTitle(view ? " " + ViewTitle(view) + _(" props:") : _("No view selected:"));
  if (panel)
  {
    holder->Put(panel);
  }
  else
  {
    holder->Remove();
  }
}

wxString qorSideBar::ViewTitle(const qorView *view)
{
  wxString label = view->GetLabel().ToWx().BeforeFirst('\t');
  label.Replace("&", "");
  return label;
}

void qorSideBar::VmeAdd(qorVME *node)
{
  m_Tree->VmeAdd(node);
}

void qorSideBar::VmeRemove(qorVME *node)
{
  m_Tree->VmeRemove(node);
  if (node && node == m_SelectedVme)
  {
    m_SelectedVme = nullptr;
    UpdateVmePanel();
  }
}

void qorSideBar::VmeModified(qorVME *node)
{
  m_Tree->VmeModified(node);
  UpdateVmePanel();
}

void qorSideBar::VmeShow(qorVME *node, bool visible)
{
  m_Tree->VmeShow(node, visible);
  UpdateVmePanel();
}

void qorSideBar::VmeSelected(qorVME *node)
{
  m_SelectedVme = node;
  UpdateVmePanel();
  m_Tree->VmeSelected(node);
  m_Tree->SetFocus();
}

void qorSideBar::OpShowGui(bool push, qorGUIPanel *panel)
{
  Show(true);
  if (push)
  {
    m_Notebook->SetSelection(PAGE_OPERATION);
    m_OpPanel->Put(panel);
  }
}

void qorSideBar::OpHideGui(bool viewClosed)
{
  if (viewClosed)
  {
    m_Notebook->SetSelection(PAGE_TREE);
    m_ViewPropertyPanel->Remove();
    m_ViewPropertyPanel->SetTitle("");
    return;
  }
  m_OpPanel->Pop();
  m_Notebook->SetSelection(PAGE_TREE);
}

void qorSideBar::ViewSelect(qorView *view)
{
  m_Tree->ViewSelected(view);
  PutViewPanel(m_ViewPropertyPanel, view);
  m_SelectedView = view;
  UpdateVmePanel();
}

void qorSideBar::ViewDeleted(qorView *view)
{
  m_Tree->ViewDeleted(view);
  ViewSelect(nullptr);
}

void qorSideBar::EnableSelect(bool enable)
{
  m_Tree->EnableSelect(enable);
}

void qorSideBar::Show(bool show)
{
  m_Frame->ShowDockPane("sidebar", show);
}

void qorSideBar::ToggleShow()
{
  Show(!IsShown());
}

bool qorSideBar::IsShown()
{
  return m_Frame->DockPaneIsShown("sidebar");
}

std::vector<qorVME *> qorSideBar::VmeChoose(qorVMEAcceptFunction, long, const char *, bool,
                                            qorVME *)
{
  qorLogMessage("No node chooser is available.");
  return {};
}

void qorSideBar::FindVme()
{
  qorLogMessage("No find dialog is available.");
}

void qorSideBar::ReleaseNodePanels()
{
  for (qorGUI *panel : { m_NodePanel, m_OutputPanel })
  {
    if (panel && m_CombinedPanel && panel->GetParent() == m_CombinedPanel)
    {
      qorTakeOutPanel(panel);
    }
  }
  // In the single layout the pipe's panel sits in the combined panel too.
  if (m_PipePanel && m_CombinedPanel && m_PipePanel->GetParent() == m_CombinedPanel)
  {
    qorTakeOutPanel(m_PipePanel);
  }
  m_NodePanel = m_OutputPanel = m_PipePanel = nullptr;
}

void qorSideBar::UpdateVmePanel()
{
  ReleaseNodePanels();
  qorGUI *previous = m_CombinedPanel;
  m_CombinedPanel = new qorGUI(nullptr);
  if (m_SelectedVme)
  {
    m_NodePanel = m_SelectedVme->GetGui();
    qorVMEOutput *output = m_SelectedVme->GetOutput();
    if (output && !output->IsATypeName("qorVMEOutputNULL"))
    {
      m_OutputPanel = output->GetGui();
      if (!m_SelectedVme->IsDataAvailable())
      {
        output->Update();
      }
    }
    if (m_SelectedView)
    {
      if (qorPipe *pipe = m_SelectedView->GetNodePipe(m_SelectedVme))
      {
        m_PipePanel = pipe->GetGui() ? pipe->GetGui() : pipe->CreateGui();
      }
    }
    if (m_NodePanel)
    {
      m_CombinedPanel->AddGui(m_NodePanel, 0, wxEXPAND);
    }
    if (m_Style == SINGLE_LAYOUT && m_PipePanel)
    {
      m_CombinedPanel->Label(qorString(_("GUI Visual Pipes")), true);
      m_CombinedPanel->AddGui(m_PipePanel);
    }
    if (m_OutputPanel)
    {
      m_CombinedPanel->Label(qorString(_("Output")), true);
      m_CombinedPanel->AddGui(m_OutputPanel);
    }
    m_CombinedPanel->FitGui();
    m_CombinedPanel->Update();
  }
  if (m_VmePipePanel)
  {
    if (m_PipePanel)
    {
      m_VmePipePanel->Put(m_PipePanel);
    }
    else
    {
      m_VmePipePanel->Remove();
    }
  }
  m_VmePanel->Put(m_CombinedPanel);
  if (previous)
  {
    previous->Destroy();
  }
}
