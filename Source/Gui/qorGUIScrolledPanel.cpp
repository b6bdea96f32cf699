#include "qorGUIScrolledPanel.h"

#include <wx/sizer.h>

namespace
{
constexpr int PIXELS_PER_UNIT = 10;
}

qorGUIScrolledPanel::qorGUIScrolledPanel(wxWindow *parent, wxWindowID id)
  : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxNO_BORDER, "panel")
{
  m_Sizer = new wxBoxSizer(wxVERTICAL);
  SetScrollbars(0, PIXELS_PER_UNIT, 0, 100, 0, 0);
  EnableScrolling(false, true);
  SetSizer(m_Sizer);
  m_Sizer->Fit(this);
  m_Sizer->SetSizeHints(this);
}

void qorGUIScrolledPanel::Add(wxWindow *window, int proportion, int flag, int border)
{
  m_Sizer->Add(window, proportion, flag, border);
  Fit();
}

bool qorGUIScrolledPanel::Remove(wxWindow *window)
{
  const bool removed = m_Sizer->Detach(window);
  Fit();
  return removed;
}

void qorGUIScrolledPanel::Fit()
{
  const int units = m_Sizer->GetMinSize().GetHeight() / PIXELS_PER_UNIT;
  const int oldRange = GetScrollLines(wxVERTICAL);
  int x = 0;
  int oldPosition = 0;
  GetViewStart(&x, &oldPosition);
  // An empty range has no position to keep: start at the top.
  const int position = oldRange > 0 ? oldPosition * units / oldRange : 0;
  SetScrollbars(0, PIXELS_PER_UNIT, 0, units, 0, position);
  // Narrower than its widest row, the column is cut on the right rather than squeezed: GTK
  // cannot lay a control out below its own minimum (and warns when it has to).
  SetVirtualSize(m_Sizer->GetMinSize().GetWidth(), units * PIXELS_PER_UNIT);
  Layout();
}
