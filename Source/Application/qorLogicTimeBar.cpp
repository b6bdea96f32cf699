/*
 * Owns the time bar's settings page, while the bar itself is a window given to the main frame's
 * docking and only pointed to here. CreateSettings must run before Create for the bar to get a
 * page. Forget detaches the page from the bar, because the page is destroyed with this object.
 */
#include "qorLogicTimeBar.h"

#include "qorGUIMDIFrame.h"
#include "qorGUISettingsTimeBar.h"
#include "qorGUITimeBar.h"
#include "qorIds.h"
#include "qorLogicWithManagers.h"
#include "qorVMEManager.h"
#include "qorViewManager.h"

#include <wx/aui/framemanager.h>
#include <wx/intl.h>

qorLogicTimeBar::qorLogicTimeBar(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

qorLogicTimeBar::~qorLogicTimeBar() = default;

void qorLogicTimeBar::CreateSettings()
{
  m_Settings =
    std::make_unique<qorGUISettingsTimeBar>(&m_Logic, wxGetTranslation("Time Bar").utf8_str());
}

void qorLogicTimeBar::Create()
{
  qorGUIMDIFrame *frame = m_Logic.GetMainFrame();
  m_Bar = new qorGUITimeBar(frame, MENU_VIEW_TIMEBAR);
  m_Bar->SetListener(&m_Logic);
  m_Bar->SetTimeSettings(m_Settings.get());
  // Without a page the bar runs without one and hears no settings changes.
  if (m_Settings)
  {
    m_Settings->SetListener(m_Bar);
  }
  frame->AddDockPane(m_Bar,
                     wxAuiPaneInfo()
                       .Name("timebar")
                       .Caption(_("Time Bar"))
                       .Bottom()
                       .Layer(2)
                       .Row(1)
                       .MinSize(100, 22),
                     _("&View"));
}

void qorLogicTimeBar::Forget()
{
  if (m_Bar)
  {
    m_Bar->SetTimeSettings(nullptr);
    m_Bar = nullptr;
  }
}

void qorLogicTimeBar::SetTime(double time)
{
  if (qorVMEManager *nodes = m_Logic.GetVMEManager())
  {
    nodes->TimeSet(time);
  }
  if (qorViewManager *views = m_Logic.GetViewManager(); views && m_Settings)
  {
    // A nonzero page value means only the active viewport re-renders.
    views->CameraUpdate(m_Settings->GetPlayInActiveViewport() != 0);
  }
}

void qorLogicTimeBar::UpdateBounds()
{
  if (!m_Bar)
  {
    return;
  }
  double start = 0;
  double end = 0;
  if (qorVMEManager *nodes = m_Logic.GetVMEManager())
  {
    nodes->GetTimeBounds(start, end);
  }
  m_Bar->SetBounds(start, end);
  // A range of zero length hides the pane; for example, 0 to 0 with no manager or no node that
  // varies in time.
  m_Logic.GetMainFrame()->ShowDockPane("timebar", end > start);
}
