#include "qorSideBar.h"

#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUICheckTree.h"
#include "qorGUIDialogFindVme.h"
#include "qorGUIHolder.h"
#include "qorGUIMDIFrame.h"
#include "qorGUINamedPanel.h"
#include "qorGUIPanelStack.h"
#include "qorGUIVMEChooser.h"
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

/** Moves a panel out of the panel it was added to, hidden, under the main frame. */
void TakeOut(wxWindow *panel)
{
  if (!panel)
  {
    return;
  }
  if (wxSizer *sizer = panel->GetContainingSizer())
  {
    sizer->Detach(panel);
  }
  if (wxWindow *keeper = qorGetPanelKeeper(panel))
  {
    panel->Reparent(keeper);
  }
  panel->Hide();
}
} // namespace

qorSideBar::qorSideBar(qorGUIMDIFrame *parent, int id, qorObserver *listener, int style)
  : m_Listener(listener)
  , m_Frame(parent)
  , m_Style(style == SINGLE_LAYOUT ? SINGLE_LAYOUT : DOUBLE_LAYOUT)
{
  m_Notebook = new wxNotebook(parent, id, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  m_Notebook->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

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

  m_ViewPropertyPanel = new qorGUIHolder(m_Notebook, wxID_ANY, false, true);
  m_ViewPropertyPanel->SetTitle(_("No view selected:"));
  m_Notebook->AddPage(m_ViewPropertyPanel, _("View settings"));

  m_OpPanel = new qorGUIPanelStack(m_Notebook, wxID_ANY);
  auto *idle = new qorGUINamedPanel(m_OpPanel, wxID_ANY, false, true);
  idle->SetTitle(_(" No operation running:"));
  m_OpPanel->Put(idle);
  m_Notebook->AddPage(m_OpPanel, _("Operation"));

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

  parent->AddDockPane(m_Notebook,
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
  if (view)
  {
    m_ViewPropertyPanel->SetTitle(" " + ViewTitle(view) + _(" props:"));
    qorGUI *panel = view->GetGui();
    if (panel)
    {
      m_ViewPropertyPanel->Put(panel);
    }
    else
    {
      m_ViewPropertyPanel->Remove();
    }
  }
  else
  {
    m_ViewPropertyPanel->SetTitle(_("No view selected:"));
    m_ViewPropertyPanel->Remove();
  }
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

std::vector<qorVME *> qorSideBar::VmeChoose(qorVMEAcceptFunction accept,
                                            long style,
                                            const char *title,
                                            bool multiSelect,
                                            qorVME *start)
{
  qorGUIVMEChooser chooser(m_Tree, wxString::FromUTF8(title ? title : ""), accept, style,
                           multiSelect, start);
  return chooser.ShowChooserDialog();
}

void qorSideBar::FindVme()
{
  qorGUIDialogFindVme find(_("Find VME"));
  find.SetTree(m_Tree);
  find.ShowModal();
}

void qorSideBar::ReleaseNodePanels()
{
  for (qorGUI *panel : { m_NodePanel, m_OutputPanel })
  {
    if (panel && m_CombinedPanel && panel->GetParent() == m_CombinedPanel)
    {
      TakeOut(panel);
    }
  }
  // In the single layout the pipe's panel sits in the combined panel too.
  if (m_PipePanel && m_CombinedPanel && m_PipePanel->GetParent() == m_CombinedPanel)
  {
    TakeOut(m_PipePanel);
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
