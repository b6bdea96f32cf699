/*
 * Wraps one slice-blend sub-view in a compound view and adds a bottom row with an opacity slider
 * and three projection buttons. BuildSubViewTemplates plugs the sub-view. Once the sub-views
 * exist, OnSubViewsCreated builds the row for non-light copies that have a window. The slider and
 * a hidden text entry share validators bound to m_Opacity, and OnEvent turns the panel's opacity
 * events into SetOpacity. Button presses pass to the listener, and SetProjectionButtons swaps the
 * buttons' pictures from the table.
 */
#include "appViewSliceBlendCompound.h"

#include "appViewSliceBlend.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorGUIPicButton.h"
#include "qorGUIValidator.h"
#include "qorLog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
/** The pictures of the "All", "Left" and "Right" buttons after a press of each of them. */
struct appBlendCompoundPictures
{
  int Id;
  // Pictures[i] belongs to m_Buttons[i], in the order All, Left, Right, the same order as the ids.
  const char *Pictures[3];
};

const appBlendCompoundPictures g_BlendCompoundPictures[] = {
  { appViewSliceBlendCompound::ID_PROJECT_ALL,
    { "SHOW_VOLUME_ON_ICON", "SHOW_VOLUME_LEFT_OFF_ICON", "SHOW_VOLUME_RIGHT_OFF_ICON" } },
  { appViewSliceBlendCompound::ID_PROJECT_LEFT,
    { "SHOW_VOLUME_OFF_ICON", "SHOW_VOLUME_LEFT_ON_ICON", "SHOW_VOLUME_RIGHT_OFF_ICON" } },
  { appViewSliceBlendCompound::ID_PROJECT_RIGHT,
    { "SHOW_VOLUME_OFF_ICON", "SHOW_VOLUME_LEFT_OFF_ICON", "SHOW_VOLUME_RIGHT_ON_ICON" } },
};
} // namespace

appViewSliceBlendCompound *appViewSliceBlendCompound::New(const qorString &label,
                                                          int rows,
                                                          int columns)
{
  auto *view = new appViewSliceBlendCompound(label, rows, columns);
  view->SetHeapFlag(true);
  return view;
}

appViewSliceBlendCompound::appViewSliceBlendCompound(const qorString &label, int rows, int columns)
  : qorViewCompound(label, rows, columns)
{
}

qorView *appViewSliceBlendCompound::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  auto *view = New(m_Label, m_ViewRowNum, m_ViewColNum);
  view->m_Opacity = m_Opacity;
  return FinishCopy(view, listener, lightCopyEnabled);
}

void appViewSliceBlendCompound::BuildSubViewTemplates()
{
  appViewSliceBlend *blend = appViewSliceBlend::New("Blend", CAMERA_FRONT);
  blend->PlugVisualPipe("qorVMEVolumeGray", "qorPipeVolumeSliceBlend", 2);
  blend->PlugVisualPipe("appVMESlicerTransform", "", 0);
  PlugChildView(blend);
}

appViewSliceBlend *appViewSliceBlendCompound::GetSliceBlendView()
{
  // Null until the compound has its sub-view; a sub-view of another type also gives null.
  return GetNumberOfSubViews() > 0 ? appViewSliceBlend::SafeDownCast(GetSubView(0)) : nullptr;
}

void appViewSliceBlendCompound::OnSubViewsCreated()
{
  // A light copy, or a copy without a window, gets no bottom row.
  if (!m_LightCopyEnabled && m_Win)
  {
    CreateBottomPanel();
  }
}

void appViewSliceBlendCompound::CreateBottomPanel()
{
  qorGUI *panel = new qorGUI(this);
  m_BottomPanel = panel;
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  // The entry keeps the slider's validator company; the row does not show it.
  auto *entry = new wxTextCtrl(panel, panel->GetWidgetId(ID_OPACITY));
  entry->Hide();
  m_OpacitySlider =
    new qorGUIFloatSlider(panel, panel->GetWidgetId(ID_OPACITY), m_Opacity, 0.0, 1.0);
  // Lower than the theme's knob, GTK draws no slider at all (and warns).
  const wxSize sliderSize(200, std::max(24, m_OpacitySlider->GetBestSize().y));
  m_OpacitySlider->SetMinSize(sliderSize);
  row->SetMinSize(sliderSize);
  // Both validators are bound to m_Opacity, and each names the other widget as its partner; only
  // the entry's validator is given the limits 0 and 1.
  m_OpacitySlider->SetValidator(
    qorGUIValidator(panel, m_OpacitySlider->GetId(), m_OpacitySlider, &m_Opacity, entry));
  entry->SetValidator(
    qorGUIValidator(panel, entry->GetId(), entry, &m_Opacity, m_OpacitySlider, 0.0, 1.0));
  const struct
  {
    int Id;
    const char *Picture;
    const char *Tip;
  } buttons[] = { { ID_PROJECT_ALL, "SHOW_VOLUME_ON_ICON", "All" },
                  { ID_PROJECT_LEFT, "SHOW_VOLUME_LEFT_OFF_ICON", "Left" },
                  { ID_PROJECT_RIGHT, "SHOW_VOLUME_RIGHT_OFF_ICON", "Right" } };
  // m_Buttons follows the ids' order (All, Left, Right), and GetProjectionButton and
  // SetProjectionButtons both index by that order.
  for (int i = 0; i < 3; ++i)
  {
    m_Buttons[i] = new qorGUIPicButton(panel, buttons[i].Picture, buttons[i].Id, this);
    m_Buttons[i]->SetToolTip(wxGetTranslation(buttons[i].Tip));
  }
  row->Add(new wxStaticText(panel, wxID_ANY, " Top"), 0, wxALIGN_CENTER_VERTICAL);
  row->Add(m_OpacitySlider, 1, wxEXPAND);
  row->Add(new wxStaticText(panel, wxID_ANY, "Down  "), 0, wxALIGN_CENTER_VERTICAL);
  // Laid out as Right, All, Left, unlike their storage order.
  row->Add(m_Buttons[2], 0);
  row->Add(m_Buttons[0], 0);
  row->Add(m_Buttons[1], 0);
  panel->AddSizer(row, 1, wxEXPAND);
  panel->Reparent(m_Win);
  panel->TransferDataToWindow();
  m_LowerWindow1 = panel;
  // Re-renders the views once the row is in place.
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

qorGUIPicButton *appViewSliceBlendCompound::GetProjectionButton(int id) const
{
  // ID_PROJECT_LEFT gives index 1; ids outside the three give null.
  const int index = id - ID_PROJECT_ALL;
  return index >= 0 && index < 3 ? m_Buttons[index] : nullptr;
}

void appViewSliceBlendCompound::OnEvent(qorEventBase *event)
{
  // Only the bottom panel's opacity event is handled here; the value is taken from m_Opacity,
  // which the panel's validators are bound to.
  if (event->GetId() == ID_OPACITY && event->GetSender() == m_BottomPanel.get())
  {
    SetOpacity(m_Opacity);
    return;
  }
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

void appViewSliceBlendCompound::SetOpacity(double opacity)
{
  m_Opacity = opacity;
  if (appViewSliceBlend *blend = GetSliceBlendView())
  {
    blend->SetOpacity(opacity);
  }
  if (m_BottomPanel)
  {
    // Pushes m_Opacity back into the slider and the entry, so a call from code also shows in the
    // row.
    m_BottomPanel->TransferDataToWindow();
    m_BottomPanel->Layout();
  }
}

void appViewSliceBlendCompound::RefreshBottomPanel()
{
  if (m_OpacitySlider)
  {
    // Re-enabled on every select and show, whatever the node.
    m_OpacitySlider->Enable(true);
  }
  if (m_BottomPanel)
  {
    m_BottomPanel->Layout();
  }
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

void appViewSliceBlendCompound::VmeSelect(qorVME *node, bool select)
{
  qorViewCompound::VmeSelect(node, select);
  RefreshBottomPanel();
}

void appViewSliceBlendCompound::VmeShow(qorVME *node, bool show)
{
  qorViewCompound::VmeShow(node, show);
  RefreshBottomPanel();
}

qorGUI *appViewSliceBlendCompound::CreateGui()
{
  qorView::CreateGui();
  if (appViewSliceBlend *blend = GetSliceBlendView())
  {
    // The sub-view's panel is embedded here; without one, the panel holds only the divider.
    if (qorGUI *gui = blend->GetGui())
    {
      m_Gui->AddGui(gui, 1, wxEXPAND);
    }
  }
  m_Gui->Divider(0);
  m_Gui->FitGui();
  return m_Gui;
}

void appViewSliceBlendCompound::SetProjectionButtons(int id)
{
  for (const appBlendCompoundPictures &entry : g_BlendCompoundPictures)
  {
    // Only the matching table row is applied; an unknown id still lays the row out again.
    if (entry.Id != id)
    {
      continue;
    }
    for (int i = 0; i < 3; ++i)
    {
      if (m_Buttons[i])
      {
        // Each button keeps its own id; only its picture changes.
        m_Buttons[i]->SetBitmap(entry.Pictures[i], ID_PROJECT_ALL + i);
      }
    }
  }
  if (m_BottomPanel)
  {
    m_BottomPanel->Layout();
  }
  qorYield();
}
