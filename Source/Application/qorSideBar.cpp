/*
 * Builds the side bar's notebook pages and keeps the node pages in step with the selected node and
 * view. The shared parts (notebook, "View settings", "Operation", docking) come from `m_Pages`.
 * This class adds the tree as the first page, plus the VME pages: in a splitter with a lower
 * notebook for the double layout, or as a fourth page for the single one. Each tree notification
 * goes to the check tree, and those that can change what the selected node shows call
 * `UpdateVmePanel`. That method rebuilds a combined panel of the node's, the output's and, in the
 * single layout, the pipe's panels.
 */
#include "qorSideBar.h"

#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUICheckTree.h"
#include "qorGUIDialogFindVme.h"
#include "qorGUIHolder.h"
#include "qorGUIMDIFrame.h"
#include "qorGUIVMEChooser.h"
#include "qorLog.h"
#include "qorPipe.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "qorView.h"

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/splitter.h>

// Any style other than `SINGLE_LAYOUT` becomes `DOUBLE_LAYOUT`.
qorSideBar::qorSideBar(qorGUIMDIFrame *parent, int id, qorObserver *listener, int style)
  : m_Pages(parent, id)
  , m_Listener(listener)
  , m_Style(style == SINGLE_LAYOUT ? SINGLE_LAYOUT : DOUBLE_LAYOUT)
{
  wxNotebook *notebook = m_Pages.GetNotebook();
  wxWindow *treeParent = notebook;
  // In the double layout the splitter, not the tree, becomes the notebook page; the tree is split
  // against the lower notebook further down.
  if (m_Style == DOUBLE_LAYOUT)
  {
    m_Splitter = new wxSplitterWindow(
      notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    treeParent = m_Splitter;
  }
  m_Tree = new qorGUICheckTree(treeParent, wxID_ANY, false, true);
  m_Tree->SetListener(listener);
  m_Tree->SetSize(-1, 300);
  m_Tree->SetTitle(_(" vme hierarchy: "));
  // The tree's page must go in before `AddViewAndOperationPages`, so that indices 0, 1 and 2 match
  // `PAGE_FIRST`, `PAGE_VIEW` and `PAGE_OPERATION`.
  notebook->AddPage(m_Splitter ? static_cast<wxWindow *>(m_Splitter) : m_Tree, _("Data tree"),
                    true);
  m_Pages.AddViewAndOperationPages();

  if (m_Style == DOUBLE_LAYOUT)
  {
    m_LowerNotebook = new wxNotebook(m_Splitter, wxID_ANY);
    m_LowerNotebook->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_VmePipePanel = new qorGUIHolder(m_LowerNotebook, wxID_ANY, false, true);
    m_LowerNotebook->AddPage(m_VmePipePanel, _(" Visual props "));
    m_VmePanel = new qorGUIHolder(m_LowerNotebook, wxID_ANY, false, true);
    m_LowerNotebook->AddPage(m_VmePanel, _("VME"));
    m_Splitter->SetMinimumPaneSize(50);
    // Puts the tree above the lower notebook; neither pane can be dragged below 50 pixels.
    m_Splitter->SplitHorizontally(m_Tree, m_LowerNotebook);
  }
  else
  {
    // In the single layout "VME" is appended after "Operation", as page index 3.
    m_VmePanel = new qorGUIHolder(notebook, wxID_ANY, false, true);
    notebook->AddPage(m_VmePanel, _("VME"));
  }
  // Docking comes last, once every page is in, as `Dock` requires.
  m_Pages.Dock();
}

void qorSideBar::VmeAdd(qorVME *node)
{
  m_Tree->VmeAdd(node);
}

void qorSideBar::VmeRemove(qorVME *node)
{
  m_Tree->VmeRemove(node);
  // Only the removal of the selected node clears the selection; a null node never matches, so
  // nothing is rebuilt for it.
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
  // The selection is stored before the rebuild, so the panels shown are those of the new node.
  m_SelectedVme = node;
  UpdateVmePanel();
  m_Tree->VmeSelected(node);
  m_Tree->SetFocus();
}

void qorSideBar::OpShowGui(bool push, qorGUIPanel *panel)
{
  m_Pages.OpShowGui(push, panel);
}

void qorSideBar::OpHideGui(bool viewClosed)
{
  m_Pages.OpHideGui(viewClosed);
}

void qorSideBar::ViewSelect(qorView *view)
{
  m_Tree->ViewSelected(view);
  m_Pages.ViewSelect(view);
  // The view is stored before the rebuild, so the pipe panel is looked up in the newly selected
  // view.
  m_SelectedView = view;
  UpdateVmePanel();
}

void qorSideBar::ViewDeleted(qorView *view)
{
  m_Tree->ViewDeleted(view);
  // Selecting no view empties "View settings" and drops the pipe panel from the node pages.
  ViewSelect(nullptr);
}

void qorSideBar::EnableSelect(bool enable)
{
  m_Tree->EnableSelect(enable);
}

void qorSideBar::Show(bool show)
{
  m_Pages.Show(show);
}

void qorSideBar::ToggleShow()
{
  m_Pages.ToggleShow();
}

bool qorSideBar::IsShown()
{
  return m_Pages.IsShown();
}

std::vector<qorVME *> qorSideBar::VmeChoose(qorVMEAcceptFunction accept,
                                            long style,
                                            const char *title,
                                            bool multiSelect,
                                            qorVME *start)
{
  // A null title becomes an empty string.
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
  // Only panels still parented by the current combined panel are taken out; a panel now under
  // another parent is left alone.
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
  // Cleared so that a rebuild with no selected node starts from nothing.
  m_NodePanel = m_OutputPanel = m_PipePanel = nullptr;
}

void qorSideBar::UpdateVmePanel()
{
  ReleaseNodePanels();
  // The old combined panel stays alive until the new one has been put into the VME page, and is
  // destroyed only at the end.
  qorGUI *previous = m_CombinedPanel;
  m_CombinedPanel = new qorGUI(nullptr);
  if (m_SelectedVme)
  {
    m_NodePanel = m_SelectedVme->GetGui();
    qorVMEOutput *output = m_SelectedVme->GetOutput();
    // Outputs of type `qorVMEOutputNULL` contribute no panel.
    if (output && !output->IsATypeName("qorVMEOutputNULL"))
    {
      m_OutputPanel = output->GetGui();
      // When the node's data is not available, the output is updated before its panel is shown.
      if (!m_SelectedVme->IsDataAvailable())
      {
        output->Update();
      }
    }
    if (m_SelectedView)
    {
      if (qorPipe *pipe = m_SelectedView->GetNodePipe(m_SelectedVme))
      {
        // Reuses the pipe's existing panel, or creates one.
        m_PipePanel = pipe->GetGui() ? pipe->GetGui() : pipe->CreateGui();
      }
    }
    if (m_NodePanel)
    {
      m_CombinedPanel->AddGui(m_NodePanel, 0, wxEXPAND);
    }
    // In the double layout the pipe panel goes to " Visual props " instead.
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
  // Exists only in the double layout.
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
  // With no node selected, the empty combined panel is put here, which clears the VME page.
  m_VmePanel->Put(m_CombinedPanel);
  if (previous)
  {
    previous->Destroy();
  }
}
