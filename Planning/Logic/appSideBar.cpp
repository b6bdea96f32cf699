#include "appSideBar.h"

#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIHolder.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorPictureFactory.h"
#include "qorTransform.h"
#include "qorVMEIterator.h"
#include "qorVMEOutput.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>

#include <algorithm>
#include <memory>

qorIdFactoryDefineIdAccessor(appSideBar,
                             GetProsthesisListSelectId,
                             "appSideBar::PROSTHESIS_LIST_SELECT")

appSideBar::appSideBar(qorGUIMDIFrame *parent, int id, qorObserver *listener)
  : m_Pages(parent, id)
  , m_Listener(listener)
{
  m_ProsthesisHolder = new qorGUIHolder(m_Pages.GetNotebook(), wxID_ANY, false, true);
  m_Pages.GetNotebook()->AddPage(m_ProsthesisHolder, _("Prosthesis"), true);
  m_Pages.AddViewAndOperationPages();
  m_Pages.Dock();
}

appSideBar::~appSideBar()
{
  ReleaseOwnPanel();
  if (m_ProsthesisPanel)
  {
    m_ProsthesisPanel->Destroy();
  }
}

void appSideBar::VmeAdd(qorVME *node)
{
  appVMEProsthesis *prosthesis = appVMEProsthesis::SafeDownCast(node);
  if (!prosthesis)
  {
    return;
  }
  const int type = prosthesis->GetProsthesisType();
  if (type == appProsthesisDB::ACETABULAR)
  {
    m_AcetabularProsthesis = prosthesis;
  }
  else if (type == appProsthesisDB::FEMORAL)
  {
    m_FemoralProsthesis = prosthesis;
  }
  ComputeOffset();
  if (m_AcetabularProsthesis && m_FemoralProsthesis)
  {
    UpdateVmePanel();
  }
}

void appSideBar::VmeRemove(qorVME *node)
{
  if (!node)
  {
    return;
  }
  if (node == m_SelectedVme)
  {
    m_SelectedVme = nullptr;
    UpdateVmePanel();
  }
  if (node == m_FemoralProsthesis)
  {
    m_FemoralProsthesis = nullptr;
    UpdateVmePanel();
  }
  else if (node == m_AcetabularProsthesis)
  {
    m_AcetabularProsthesis = nullptr;
    UpdateVmePanel();
  }
}

void appSideBar::VmeModified(qorVME *)
{
  UpdateVmePanel();
}

void appSideBar::VmeShow(qorVME *, bool)
{
  UpdateVmePanel();
}

void appSideBar::VmeSelected(qorVME *node)
{
  m_SelectedVme = node;
  UpdateVmePanel();
  if (node && node->IsATypeName("appVMEProsthesis"))
  {
    m_Pages.GetNotebook()->SetSelection(PAGE_PROSTHESIS);
  }
}

void appSideBar::OpShowGui(bool push, qorGUIPanel *panel)
{
  m_Pages.OpShowGui(push, panel);
}

void appSideBar::OpHideGui(bool viewClosed)
{
  m_Pages.OpHideGui(viewClosed);
}

void appSideBar::ViewSelect(qorView *view)
{
  m_Pages.ViewSelect(view);
  m_SelectedView = view;
  UpdateVmePanel();
  m_Pages.GetNotebook()->SetSelection(PAGE_VIEW);
}

void appSideBar::ViewDeleted(qorView *)
{
  ViewSelect(nullptr);
}

void appSideBar::EnableSelect(bool) {}

void appSideBar::Show(bool show)
{
  m_Pages.Show(show);
}

void appSideBar::ToggleShow()
{
  m_Pages.ToggleShow();
}

bool appSideBar::IsShown()
{
  return m_Pages.IsShown();
}

std::vector<qorVME *> appSideBar::VmeChoose(qorVMEAcceptFunction, long, const char *, bool,
                                            qorVME *)
{
  qorErrorMessage("%s", _("Error on choose VME").utf8_str().data());
  return {};
}

void appSideBar::FindVme()
{
  qorErrorMessage("%s", _("Error on find VME").utf8_str().data());
}

void appSideBar::ResetVmePanel()
{
  m_BuiltFor = nullptr;
  UpdateVmePanel();
}

void appSideBar::ComputeOffset()
{
  auto *cup = appVMEProsthesis::SafeDownCast(m_AcetabularProsthesis);
  auto *stem = appVMEProsthesis::SafeDownCast(m_FemoralProsthesis);
  appVMEProsthesisComponent *head =
    cup && stem ? stem->GetComponent(stem->GetNumberOfComponents() - 1) : nullptr;
  std::fill(m_Offset, m_Offset + 3, 0.0);
  if (head)
  {
    qorMatrix pose;
    cup->GetOutput()->GetAbsMatrix(pose);
    double cupPosition[3];
    qorTransform::GetPosition(pose, cupPosition);
    double bounds[6];
    head->GetOutput()->GetBoundsArray(bounds);
    for (int axis = 0; axis < 3; ++axis)
    {
      m_Offset[axis] = cupPosition[axis] - (bounds[2 * axis] + bounds[2 * axis + 1]) * 0.5;
    }
  }
  if (m_OffsetPanel)
  {
    m_OffsetPanel->Update();
  }
}

void appSideBar::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e || !m_Listener)
  {
    return;
  }
  if (e->GetId() != GetProsthesisListSelectId())
  {
    m_Listener->OnEvent(event);
    return;
  }
  // The logic selects by type: the picked item's own type, whatever its place in the list.
  const std::vector<qorVME *> listed = ListedProstheses();
  const long index = e->GetArg();
  if (index < 0 || index >= static_cast<long>(listed.size()))
  {
    return;
  }
  const long type = appVMEProsthesis::SafeDownCast(listed[index])->GetProsthesisType();
  qorEvent select(this, e->GetId(), type);
  m_Listener->OnEvent(&select);
}

std::vector<qorVME *> appSideBar::ListedProstheses() const
{
  std::vector<qorVME *> prostheses;
  if (!m_SelectedVme)
  {
    return prostheses;
  }
  const std::unique_ptr<qorVMEIterator> iterator = m_SelectedVme->GetRoot()->NewIterator();
  for (int done = iterator->GoToFirstNode(); !done; done = iterator->GoToNextNode())
  {
    if (appVMEProsthesis::SafeDownCast(iterator->GetCurrentNode()))
    {
      prostheses.push_back(iterator->GetCurrentNode());
    }
  }
  return prostheses;
}

void appSideBar::ReleaseOwnPanel()
{
  if (m_OwnPanel && m_ProsthesisPanel && m_OwnPanel->GetParent() == m_ProsthesisPanel)
  {
    qorTakeOutPanel(m_OwnPanel);
  }
  m_OwnPanel = nullptr;
}

void appSideBar::UpdateVmePanel()
{
  if (m_SelectedVme == m_BuiltFor)
  {
    return;
  }
  m_BuiltFor = m_SelectedVme;
  ReleaseOwnPanel();
  qorGUI *own = appVMEProsthesis::SafeDownCast(m_SelectedVme) ? m_SelectedVme->GetGui() : nullptr;

  qorGUI *previous = m_ProsthesisPanel;
  auto *panel = new qorGUI(nullptr);
  FillProsthesisList(panel);
  if (own)
  {
    panel->AddGui(own, 0, wxEXPAND, 0);
  }
  else
  {
    panel->Label("");
  }
  m_OwnPanel = own;
  m_OffsetPanel = nullptr;
  if (m_AcetabularProsthesis && m_FemoralProsthesis)
  {
    m_OffsetPanel = MakeOffsetPanel();
    panel->AddGui(m_OffsetPanel, 0, wxEXPAND, 0);
  }
  else if (own)
  {
    panel->Label(qorString(_("Change the center of rotation:")));
    panel->Label("O + left button");
    panel->Divider(1);
  }
  panel->Label("");
  panel->FitGui();
  panel->Update();
  // Before the move into the page: GTK takes the list's window away when it moves it and gives
  // it back only when the page shows it, and a list scrolled in between shows and fades its
  // scroll bar through the gone window.
  ShowSelectedItem();
  m_ProsthesisHolder->Put(panel);
  m_ProsthesisPanel = panel;
  m_Pages.FitWidth();
  MarkSelectedItem();
  // Only now: marking the item must not read as the user's pick.
  panel->SetListener(this);
  if (previous)
  {
    // A pick in its list may be what asked for the new page: the old one goes once idle.
    wxTheApp->ScheduleForDestruction(previous);
  }
}

void appSideBar::FillProsthesisList(qorGUI *panel)
{
  // One prosthesis a row, its picture beside its name: small icons would line them up side by
  // side, out of sight in a side bar.
  wxListCtrl *list = panel->ListCtrl(
    GetProsthesisListSelectId(), wxEmptyString, 45, _("Select Prosthesis"),
    wxLC_LIST);
  // Each list owns its pictures: an old page may still be drawn after the side bar went.
  auto *pictures = new wxImageList(15, 15, false, 2);
  for (const char *name : { "ACETABULAR_ICON", "FEMORAL_ICON" })
  {
    const wxBitmap picture = qorPictureFactory::GetPictureFactory()->GetBmp(name);
    // A missing picture keeps its place, so that the picture index stays the type.
    pictures->Add(picture.IsOk() ? picture : wxBitmap(15, 15));
  }
  list->SetImageList(pictures, wxIMAGE_LIST_NORMAL);
  list->AssignImageList(pictures, wxIMAGE_LIST_SMALL);
  list->ClearAll();
  long item = 0;
  int widest = 0;
  for (qorVME *node : ListedProstheses())
  {
    const int type = appVMEProsthesis::SafeDownCast(node)->GetProsthesisType();
    const wxString name = wxString::FromUTF8(node->GetName());
    list->InsertItem(item++, name, type == appProsthesisDB::ACETABULAR ? 0 : 1);
    widest = std::max(widest, list->GetTextExtent(name).GetWidth());
  }
  // Every prosthesis in sight, a cup and a stem at least, each name whole beside its picture.
  wxRect first;
  const int row = item > 0 && list->GetItemRect(0, first) && first.GetHeight() > 0
                    ? first.GetHeight()
                    : std::max(list->GetCharHeight(), list->FromDIP(15)) + list->FromDIP(8);
  // A row to spare for the frame and a scroll bar.
  const int rows = std::max<int>(2, static_cast<int>(item)) + 1;
  const wxSize size(std::max(list->GetMinSize().GetWidth(), widest + list->FromDIP(40)),
                    std::max(list->GetMinSize().GetHeight(), rows * row));
  list->SetMinSize(size);
  list->SetSize(size);
  m_ProsthesisList = list;
}

qorGUI *appSideBar::MakeOffsetPanel()
{
  auto *offset = new qorGUI(nullptr);
  offset->Label(qorString(_("Acetabular offset:")), true);
  const char *labels[] = { "Med-Lat", "Ant-Post", "Prox-Dist" };
  for (int axis = 0; axis < 3; ++axis)
  {
    offset->Double(MINID, labels[axis], &m_Offset[axis], -1e299, 1e299, 2, "");
  }
  offset->Divider(1);
  offset->Label(qorString(_("Change the center of rotation:")));
  offset->Label("O + left button");
  offset->Divider(1);
  offset->Enable(MINID, false);
  return offset;
}

void appSideBar::MarkSelectedItem()
{
  if (!m_ProsthesisList)
  {
    return;
  }
  const std::vector<qorVME *> listed = ListedProstheses();
  for (size_t item = 0; item < listed.size(); ++item)
  {
    m_ProsthesisList->SetItemState(static_cast<long>(item),
                                   listed[item] == m_SelectedVme ? wxLIST_STATE_SELECTED : 0,
                                   wxLIST_STATE_SELECTED);
  }
}

void appSideBar::ShowSelectedItem()
{
  const std::vector<qorVME *> listed = ListedProstheses();
  const auto selected = std::find(listed.begin(), listed.end(), m_SelectedVme);
  if (m_ProsthesisList && selected != listed.end())
  {
    m_ProsthesisList->EnsureVisible(static_cast<long>(selected - listed.begin()));
  }
  ShowListStart();
}

void appSideBar::ShowListStart()
{
  // Every row sits in the list's one column, so a row is in sight whatever the horizontal
  // offset; bringing a long name's end into view would hide the pictures and the names' start.
  if (m_ProsthesisList && m_ProsthesisList->GetViewStart().x != 0)
  {
    m_ProsthesisList->Scroll(0, -1);
  }
}
