/*
 * Wraps one view's window in an MDI child frame and tells a listener which view is in use. The
 * constructor moves the view's window into the frame and builds the title from the view's label.
 * Activation and clicks send VIEW_SELECT, size changes resize the window and update the camera,
 * and closing sends VIEW_DELETE and moves the window out before the frame is destroyed. A quitting
 * flag shared by all frames stops selection on activation. OnViewClicked sets m_Clicked around
 * Activate so that activation does not select first without a source.
 */
#include "qorGUIMDIChild.h"

#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUIMDIFrame.h"
#include "qorPictureFactory.h"
#include "qorString.h"
#include "qorView.h"

namespace
{
// Shared by every child frame and set only through the static SetQuitting.
bool g_Quitting = false;
/** Smaller client areas are a frame being laid out, not a size to give the view. */
constexpr int MIN_VIEW_SIZE = 13;
} // namespace

wxBEGIN_EVENT_TABLE(qorGUIMDIChild, wxMDIChildFrame)
  EVT_ACTIVATE(qorGUIMDIChild::OnActivate)
  EVT_BUTTON(VIEW_CLICKED, qorGUIMDIChild::OnViewClicked)
  EVT_SIZE(qorGUIMDIChild::OnSize)
  EVT_CLOSE(qorGUIMDIChild::OnCloseWindow)
  EVT_MAXIMIZE(qorGUIMDIChild::OnMaximize)
wxEND_EVENT_TABLE()

qorGUIMDIChild::qorGUIMDIChild(qorGUIMDIFrame *parent, qorView *view)
  : wxMDIChildFrame(parent, wxID_ANY, "child", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_FRAME_STYLE, "frame")
  , m_View(view)
{
  if (view)
  {
    m_Win = view->GetWindow();
    if (m_Win)
    {
      m_Win->Reparent(this);
      m_Win->Show();
    }
    SetTitle(Title(view->GetLabel().ToWx()));
  }
  SetIcon(qorPictureFactory::GetPictureFactory()->GetIcon("MDICHILD_ICON"));
}

qorGUIMDIChild::~qorGUIMDIChild() = default;

void qorGUIMDIChild::SetQuitting(bool quitting)
{
  g_Quitting = quitting;
}

bool qorGUIMDIChild::GetQuitting()
{
  return g_Quitting;
}

// Example: "&Surface\tCtrl+S" is cut at the tab to "&Surface", and removing "&" gives "Surface".
wxString qorGUIMDIChild::Title(const wxString &label)
{
  wxString title = label.BeforeFirst('\t');
  title.Replace("&", "");
  return title;
}

void qorGUIMDIChild::SelectView(wxWindow *source)
{
  if (m_Listener && m_View)
  {
    qorEvent select(this, VIEW_SELECT, m_View, source);
    m_Listener->OnEvent(&select);
  }
}

void qorGUIMDIChild::OnActivate(wxActivateEvent &event)
{
  if (event.GetActive() && m_View && !g_Quitting)
  {
    // After a click, OnViewClicked selects the view itself with the clicked window as source, so
    // selecting here as well would send VIEW_SELECT twice.
    if (!m_Clicked)
    {
      SelectView(nullptr);
    }
    Layout();
  }
  event.Skip();
}

void qorGUIMDIChild::OnViewClicked(wxCommandEvent &event)
{
  // m_Clicked is true only while Activate runs, so an activation handled inside that call skips
  // its own selection.
  m_Clicked = true;
  Activate();
  m_Clicked = false;
  SelectView(wxDynamicCast(event.GetEventObject(), wxWindow));
}

void qorGUIMDIChild::OnSize(wxSizeEvent &event)
{
  // Skipping first lets the base handling run even when one of the early returns below is taken.
  event.Skip();
  if (!m_EnableResize || !m_Win)
  {
    return;
  }
  const wxSize size = GetClientSize();
  // Example: a 10x400 client area returns here and leaves the window at its old size.
  if (size.GetWidth() < MIN_VIEW_SIZE || size.GetHeight() < MIN_VIEW_SIZE)
  {
    return;
  }
  m_Win->SetSize(0, 0, size.GetWidth(), size.GetHeight());
  m_Win->Layout();
  if (m_View)
  {
    m_View->CameraUpdate();
  }
}

void qorGUIMDIChild::OnCloseWindow(wxCloseEvent &event)
{
  if (!m_AllowCloseWindow)
  {
    event.Veto();
    return;
  }
  // m_View is cleared before the listener runs, so GetView returns null from then on and later
  // activate or maximize handlers do nothing.
  qorView *view = m_View;
  m_View = nullptr;
  if (m_Listener && view)
  {
    qorEvent deleted(this, VIEW_DELETE, view);
    m_Listener->OnEvent(&deleted);
  }
  // A view still alive keeps its window: it must not go with the frame.
  if (m_Win)
  {
    // Destroying the frame would take its children with it, so the window is moved to the keeper,
    // when there is one, before Destroy.
    if (wxWindow *keeper = qorGetPanelKeeper(this))
    {
      m_Win->Reparent(keeper);
    }
    m_Win->Hide();
  }
  Destroy();
}

void qorGUIMDIChild::OnMaximize(wxMaximizeEvent &event)
{
  if (m_View && m_Listener)
  {
    // The maximize event carries this notice text rather than the view.
    qorString notice("MaximizeSelectedView");
    qorEvent maximized(this, VIEW_MAXIMIZE, &notice);
    m_Listener->OnEvent(&maximized);
  }
  event.Skip();
}
