/*
 * Saves and restores the main frame's position, size, maximized state and the visibility of the
 * toolbar, sidebar and log bar panes in an XML document whose root node holds an
 * "ApplicationLayout" attribute. Restore and Save each build a fresh storage object bound to the
 * layout file. Restore falls back to the work area of the frame's display when the file is
 * missing, cannot be read or has no such attribute. The toggles flip the current shown state of
 * named dock panes. Every method does nothing when the logic has no main frame.
 */
#include "qorLogicWindowLayout.h"

#include "jyaApplicationLayout.h"
#include "qorDesktopHelpers.h"
#include "qorGUIMDIFrame.h"
#include "qorLog.h"
#include "qorLogicWithManagers.h"
#include "qorResult.h"
#include "qorSmartPointer.h"
#include "qorVMERoot.h"
#include "qorXMLStorage.h"

#include <wx/display.h>
#include <wx/filename.h>

#include <algorithm>

namespace
{
/** The layout document: file type "MLY", version "2.0", a root node as its document. */
class qorLayoutStorage
{
public:
  // Restore and Store on Get() work on the layout file through the root node. The storage is raw
  // and freed by Delete in the destructor, while the root is held by a smart pointer, so copying
  // is disabled.
  qorLayoutStorage()
    : m_Root(qorVMERoot::New())
  {
    m_Storage = qorXMLStorage::New();
    m_Storage->SetFileType("MLY");
    m_Storage->SetVersion("2.0");
    m_Storage->SetDocument(m_Root);
    m_Storage->SetURL(qorLogicWindowLayout::GetLayoutFileName().c_str());
  }
  ~qorLayoutStorage() { m_Storage->Delete(); }
  qorLayoutStorage(const qorLayoutStorage &) = delete;
  qorLayoutStorage &operator=(const qorLayoutStorage &) = delete;

  qorXMLStorage *Get() const { return m_Storage; }
  qorVMERoot *GetRoot() const { return m_Root; }

private:
  qorSmartPointer<qorVMERoot> m_Root;
  qorXMLStorage *m_Storage;
};
} // namespace

qorLogicWindowLayout::qorLogicWindowLayout(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

std::string qorLogicWindowLayout::GetLayoutFileName()
{
  return qorGetAppDataDirectory() + "/layout.mly";
}

void qorLogicWindowLayout::Restore()
{
  qorGUIMDIFrame *frame = m_Logic.GetMainFrame();
  if (!frame)
  {
    return;
  }
  qorLayoutStorage layout;
  jyaApplicationLayout *info = nullptr;
  // A missing file never reaches Restore. A failed Restore, or an attribute that is absent or of
  // another type, leaves info null as well.
  if (wxFileName::FileExists(wxString::FromUTF8(GetLayoutFileName())) &&
      layout.Get()->Restore() == QOR_OK)
  {
    info = jyaApplicationLayout::SafeDownCast(layout.GetRoot()->GetAttribute("ApplicationLayout"));
  }
  if (!info)
  {
    // Without a layout of its own the window takes the screen's work area, not a small default.
    const int display = wxDisplay::GetFromWindow(frame);
    // When GetFromWindow finds no display for the frame it returns wxNOT_FOUND, and display 0 is
    // used instead.
    frame->SetSize(
      wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea());
    return;
  }
  int maximized = 0;
  int position[2] = { 0, 0 };
  int size[2] = { 0, 0 };
  info->GetApplicationInfo(maximized, position, size);
  frame->SetSizeHints(800, 580);
  // Negative stored coordinates are raised to 0, so a saved (-8, 20) places the frame at (0, 20);
  // the size is used as stored.
  frame->SetSize(std::max(position[0], 0), std::max(position[1], 0), size[0], size[1]);
  if (maximized)
  {
    frame->Maximize();
  }
  frame->ShowDockPane("toolbar", info->GetToolBarVisibility() != 0);
  frame->ShowDockPane("logbar", info->GetLogBarVisibility() != 0);
  frame->ShowDockPane("sidebar", info->GetSideBarVisibility() != 0);
}

void qorLogicWindowLayout::Save()
{
  qorGUIMDIFrame *frame = m_Logic.GetMainFrame();
  if (!frame)
  {
    return;
  }
  qorLayoutStorage layout;
  qorSmartPointer<jyaApplicationLayout> info = jyaApplicationLayout::New();
  const wxPoint where = frame->GetPosition();
  const wxSize size = frame->GetSize();
  const int position[2] = { where.x, where.y };
  const int extent[2] = { size.GetWidth(), size.GetHeight() };
  info->SetApplicationInfo(frame->IsMaximized() ? 1 : 0, position, extent);
  // Restore reads these three back through per-pane getters; the timebar's visibility is not
  // written.
  for (const char *pane : { "toolbar", "sidebar", "logbar" })
  {
    info->SetVisibility(pane, frame->DockPaneIsShown(pane) ? 1 : 0);
  }
  layout.GetRoot()->SetAttribute("ApplicationLayout", info);
  // A failed write is only logged, so the caller goes on as if it had been saved.
  if (layout.Get()->Store() != QOR_OK)
  {
    qorLogMessage("The window layout could not be written to %s.", GetLayoutFileName().c_str());
  }
}

void qorLogicWindowLayout::TogglePane(const char *name)
{
  if (qorGUIMDIFrame *frame = m_Logic.GetMainFrame())
  {
    frame->ShowDockPane(name, !frame->DockPaneIsShown(name));
  }
}

void qorLogicWindowLayout::ToggleToolBar()
{
  // Each of the four panes flips on its own, so panes out of step stay out of step: a shown
  // toolbar with a hidden wizardgauge ends up hidden, with the gauge shown.
  for (const char *pane : { "wizardgauge", "wizardlabel", "wizardseparator", "toolbar" })
  {
    TogglePane(pane);
  }
}
