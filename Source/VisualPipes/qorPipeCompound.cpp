/*
 * Builds a panel of pages from a table of page entries that a subclass fills, each page letting
 * the user pick one sub-pipe for the node. Create runs the base creation, makes the panel once,
 * asks for the table and then makes one page per matching entry. Pages sit in a notebook; whenever
 * exactly one is left, UpdateGUILayout(false) lifts it out to fill the panel and hides the
 * notebook, and UpdateGUILayout(true) puts it back before tabs are added or removed.
 * m_PageEntryOfTab maps each tab to its entry and ends with -1. OnPanelEvent finds the sending
 * page's tab and dispatches renaming, sub-pipe changes and closing.
 */
#include "qorPipeCompound.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIAutoResized.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstring>

qorPipeCompound::qorPipeCompound() = default;

qorPipeCompound::~qorPipeCompound()
{
  // Pages are only destroyed when the panel exists; the lone page is outside the notebook, so
  // DeleteAllPages does not reach it and it is deleted on its own.
  if (GetGui())
  {
    if (m_Notebook)
    {
      m_Notebook->DeleteAllPages();
    }
    delete m_SinglePage.get();
  }
}

void qorPipeCompound::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  // Kept so that pages made later, such as follow-up pages, get the same node.
  m_SceneNode = sceneNode;
  if (!GetGui())
  {
    CreateGui();
  }
  // The table must be filled before CreatePages reads it.
  CreatePageTable();
  CreatePages();
}

qorGUI *qorPipeCompound::CreateGui()
{
  // Returning the existing panel keeps a second call from building a second notebook.
  if (qorGUI *gui = GetGui())
  {
    return gui;
  }
  // The pages fill the area the panel is put in.
  qorGUI *gui = NewGui(new qorGUIAutoResized(this));
  m_Sizer = new wxBoxSizer(wxVERTICAL);
  m_Notebook =
    new wxNotebook(gui, ID_PAGE, wxDefaultPosition, wxDefaultSize, wxNB_DEFAULT, "notebook");
  m_Sizer->Add(m_Notebook, 1, wxEXPAND | wxALL, 0);
  gui->AddSizer(m_Sizer, 1, wxEXPAND);
  return gui;
}

void qorPipeCompound::CreatePages()
{
  if (!m_Vme || !m_Notebook)
  {
    return;
  }
  // Without an output the type is empty, so an entry that matches on the output type and names a
  // required type is skipped.
  const char *outputType = m_Vme->GetOutput() ? m_Vme->GetOutput()->GetTypeName() : "";
  const char *nodeType = m_Vme->GetTypeName();
  for (size_t i = 0; i < m_Pages.size(); ++i)
  {
    const PageEntry &entry = m_Pages[i];
    const char *type = entry.m_MatchOutputType ? outputType : nodeType;
    // A null required type matches every node.
    if (entry.m_RequiredType && strcmp(entry.m_RequiredType, type) != 0)
    {
      continue;
    }
    qorGUIDynamicVP *page = CreatePage(entry);
    m_Notebook->AddPage(page, TabText(entry), false);
    m_PageEntryOfTab.push_back(static_cast<int>(i));
  }
  // The closing -1 keeps the lookup at tab + 1 in OnChangeVisualPipe in range for the last tab.
  m_PageEntryOfTab.push_back(-1);
  // If only one entry matched, its page is taken out of the notebook here.
  UpdateGUILayout(false);
}

wxString qorPipeCompound::TabText(const PageEntry &entry)
{
  wxString text = entry.m_Name ? wxString::FromUTF8(entry.m_Name) : wxString();
  // A null name gives an empty text, so a name-showing entry without a name gets " *" alone.
  return entry.m_ShowName ? text + _(" *") : text;
}

qorGUIDynamicVP *qorPipeCompound::CreatePage(const PageEntry &entry)
{
  long style = entry.m_ShowName ? 0 : qorGUIDynamicVP::GUI_NO_NAME;
  // Counts the table's rows up to the null class name; a null table counts 0.
  int count = 0;
  while (entry.m_PipeTable && entry.m_PipeTable[count].m_PipeClassName)
  {
    ++count;
  }
  // The chooser label goes when the entry hides it, or when a default sub-pipe is made and the
  // table offers fewer than two, e.g. one row with default 0.
  if (!entry.m_ShowChoice || (entry.m_DefaultPipe >= 0 && count < 2))
  {
    style |= qorGUIDynamicVP::GUI_NO_VP_LABEL;
  }
  // A page without a default sub-pipe (-1) starts without Close.
  if (!entry.m_Closable || entry.m_DefaultPipe < 0)
  {
    style |= qorGUIDynamicVP::GUI_NO_CLOSE;
  }
  auto *page = new qorGUIDynamicVP(m_Notebook, ID_PAGE, style);
  // The page reports its row changes to this pipe, which handles them in OnPanelEvent.
  page->SetListener(this);
  page->SetSceneNode(m_SceneNode);
  page->SetVisualPipeTable(entry.m_PipeTable);
  page->SetVisualPipeIndex(entry.m_DefaultPipe);
  if (entry.m_Name)
  {
    page->SetName(entry.m_Name);
  }
  return page;
}

int qorPipeCompound::GetNumberOfPages() const
{
  if (m_SinglePage)
  {
    return 1;
  }
  return m_Notebook ? static_cast<int>(m_Notebook->GetPageCount()) : 0;
}

qorGUIDynamicVP *qorPipeCompound::GetPage(int tab) const
{
  if (m_SinglePage)
  {
    return tab == 0 ? m_SinglePage.get() : nullptr;
  }
  if (!m_Notebook || tab < 0 || tab >= static_cast<int>(m_Notebook->GetPageCount()))
  {
    return nullptr;
  }
  // The cast gives null for a notebook page of another window class.
  return dynamic_cast<qorGUIDynamicVP *>(m_Notebook->GetPage(tab));
}

wxString qorPipeCompound::GetPageName(int tab) const
{
  if (m_SinglePage)
  {
    // The lone page's tab text is kept here, since it is no longer in the notebook.
    return tab == 0 ? m_SinglePageName : wxString();
  }
  return GetPage(tab) ? m_Notebook->GetPageText(tab) : wxString();
}

int qorPipeCompound::FindTab(const void *page) const
{
  for (int tab = 0; tab < GetNumberOfPages(); ++tab)
  {
    if (static_cast<const void *>(GetPage(tab)) == page)
    {
      return tab;
    }
  }
  return -1;
}

void qorPipeCompound::SetTabText(int tab, const wxString &text)
{
  if (m_SinglePage)
  {
    m_SinglePageName = text;
  }
  else if (GetPage(tab))
  {
    m_Notebook->SetPageText(tab, text);
  }
}

wxString qorPipeCompound::GetNameText(qorGUIDynamicVP *page)
{
  // The Name row is found by its id inside the page; a hidden or missing row yields empty text.
  auto *name = dynamic_cast<wxTextCtrl *>(
    page->GetInnerPanel()->FindWindow(static_cast<long>(qorGUIDynamicVP::ID_NAME)));
  return name && name->IsShown() ? name->GetValue() : wxString();
}

void qorPipeCompound::OnPanelEvent(int id)
{
  // Only events sent with the page id by one of this pipe's pages are handled here; everything
  // else goes up.
  const int tab = id == ID_PAGE ? FindTab(GetPanelEvent()->GetSender()) : -1;
  if (tab < 0)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  switch (GetPanelEvent()->GetArg())
  {
    case qorGUIDynamicVP::ID_NAME:
      OnChangeName(tab);
      break;
    case qorGUIDynamicVP::ID_VP_CHOICE:
      OnChangeVisualPipe(tab);
      break;
    case qorGUIDynamicVP::ID_CLOSE:
      OnCloseCurrentPage(tab);
      break;
    default:
      break;
  }
  // Views are redrawn after every page event, including arguments not handled above.
  RenderViews();
}

void qorPipeCompound::OnChangeName(int tab)
{
  SetTabText(tab, GetNameText(GetPage(tab)));
}

void qorPipeCompound::OnChangeVisualPipe(int tab)
{
  qorGUIDynamicVP *page = GetPage(tab);
  const int entryIndex = m_PageEntryOfTab[tab];
  const PageEntry &entry = m_Pages[entryIndex];
  wxString text = GetNameText(page);
  // Trim drops trailing blanks, so a name of only spaces counts as empty.
  text.Trim();
  // The fallback is the entry's name, then the chosen sub-pipe's label; with neither, the tab text
  // ends up empty.
  if (text.empty())
  {
    const int chosen = page->GetVisualPipeIndex();
    if (entry.m_Name)
    {
      text = wxString::FromUTF8(entry.m_Name);
    }
    else if (chosen >= 0 && entry.m_PipeTable)
    {
      text = wxString::FromUTF8(entry.m_PipeTable[chosen].m_PipeLabel);
    }
  }
  SetTabText(tab, text);

  // The style is rebuilt from the entry alone, so a closable entry now shows Close even though it
  // started without one.
  long style = entry.m_Closable ? 0 : qorGUIDynamicVP::GUI_NO_CLOSE;
  if (!entry.m_ShowName || entry.m_HideNameAfterChoice)
  {
    style |= qorGUIDynamicVP::GUI_NO_NAME;
  }
  if (entry.m_HideChoiceAfterChoice)
  {
    style |= qorGUIDynamicVP::GUI_NO_VP_LABEL;
  }
  page->SetStyle(style);

  // A further page is added only when the next tab is not already of this entry: tabs [0, -1]
  // become [0, 0, -1] on a choice in tab 0, and a second choice in tab 0 adds nothing.
  if (entry.m_AddPageAfterChoice && m_PageEntryOfTab[tab + 1] != entryIndex)
  {
    // A lone page goes back into the notebook first, so both pages show as tabs.
    UpdateGUILayout(true);
    qorGUIDynamicVP *next = CreatePage(entry);
    m_Notebook->InsertPage(tab + 1, next, TabText(entry), false);
    // Keeps the tab map aligned with the inserted notebook page.
    m_PageEntryOfTab.insert(m_PageEntryOfTab.begin() + tab + 1, entryIndex);
    UpdateGUILayout(false);
  }
  FitPanel();
}

void qorPipeCompound::OnCloseCurrentPage(int tab)
{
  // A lone page must be back in the notebook before it can be removed as a tab.
  UpdateGUILayout(true);
  qorGUIDynamicVP *page = GetPage(tab);
  // Erased first so the map matches the notebook once the page is removed.
  m_PageEntryOfTab.erase(m_PageEntryOfTab.begin() + tab);
  m_Notebook->RemovePage(tab);
  page->Hide();
  // The page is in its own event handler now: it goes once the handler is done.
  wxTheApp->ScheduleForDestruction(page);
  // If one page is left, it is shown alone again.
  UpdateGUILayout(false);
  FitPanel();
}

void qorPipeCompound::UpdateGUILayout(bool force)
{
  qorGUI *gui = GetGui();
  if (!gui || !m_Notebook)
  {
    return;
  }
  if (!force)
  {
    // Without force, nothing happens unless exactly one page is in the notebook and none is shown
    // alone.
    if (m_SinglePage || m_Notebook->GetPageCount() != 1)
    {
      return;
    }
    // Saved because the tab text is lost when the page leaves the notebook.
    m_SinglePageName = m_Notebook->GetPageText(0);
    qorGUIDynamicVP *page = GetPage(0);
    m_Notebook->RemovePage(0);
    page->Reparent(gui);
    // Detach takes the notebook out of the sizer without destroying it.
    m_Sizer->Detach(m_Notebook);
    m_Sizer->Add(page, 1, wxEXPAND | wxALL, 0);
    page->Show();
    m_Notebook->Hide();
    m_SinglePage = page;
  }
  else if (m_SinglePage)
  {
    qorGUIDynamicVP *page = m_SinglePage;
    // Cleared first so that the page queries read the notebook from here on.
    m_SinglePage = nullptr;
    m_Sizer->Detach(page);
    page->Reparent(m_Notebook);
    m_Notebook->InsertPage(0, page, m_SinglePageName, false);
    m_Sizer->Add(m_Notebook, 1, wxEXPAND | wxALL, 0);
    m_Notebook->Show();
  }
  gui->Layout();
}

void qorPipeCompound::FitPanel()
{
  if (qorGUI *gui = GetGui())
  {
    gui->FitGui();
    gui->Layout();
  }
}
