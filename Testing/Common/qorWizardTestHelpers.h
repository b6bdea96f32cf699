#ifndef qorWizardTestHelpers_h
#define qorWizardTestHelpers_h

#include "qorGUIRenderUnit.h"
#include "qorGUIWizardPageNew.h"

#include <wx/wizard.h>

#include <sstream>
#include <string>

/** The window's rectangle in the client area of its top-level window `top`. */
inline wxRect qorRectIn(wxWindow *window, wxWindow *top)
{
  wxPoint origin;
  for (wxWindow *w = window; w && w != top; w = w->GetParent())
  {
    origin += w->GetPosition();
  }
  return wxRect(origin, window->GetSize());
}

/**
  What keeps the wizard's current page from being usable at the wizard's present size: the
  page leaving the client area, a button that is hidden, outside the client area or under the
  page, or a preview that is not shown whole on the page. Empty when there is nothing.
*/
inline std::string qorWizardLayoutFaults(wxWizard *wizard)
{
  auto text = [](const wxRect &r)
  {
    std::ostringstream t;
    t << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return t.str();
  };
  std::ostringstream faults;
  const wxRect client(wizard->GetClientSize());
  wxWizardPage *page = wizard->GetCurrentPage();
  const wxRect area = qorRectIn(page, wizard);
  if (!client.Contains(area))
  {
    faults << "page " << text(area) << " leaves the client area " << text(client) << "; ";
  }
  for (int id : { wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL })
  {
    wxWindow *button = wizard->FindWindow(id);
    const wxRect r = qorRectIn(button, wizard);
    if (!button->IsShownOnScreen() || !client.Contains(r) || r.Intersects(area))
    {
      faults << "button " << button->GetLabel() << " at " << text(r) << "; ";
    }
  }
  auto *framework = dynamic_cast<qorGUIWizardPageNew *>(page);
  if (framework && framework->GetRWI())
  {
    wxWindow *preview = framework->GetRWI()->GetRenderWindow();
    const wxRect r = qorRectIn(preview, wizard);
    if (!preview->IsShownOnScreen() || !area.Contains(r) || r.width < 128 || r.height < 96)
    {
      faults << "preview at " << text(r) << " on the page at " << text(area) << "; ";
    }
  }
  return faults.str();
}

#endif
