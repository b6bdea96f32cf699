#include "qorGUIAutoResized.h"

#include "qorGUITestHelpers.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

// Sizes below the parent's client area are raised to it, each side on its own; larger ones and
// default coordinates are kept.
TEST(qorGUIAutoResized, NeverSmallerThanItsParentsClientArea)
{
  qorTestFrame main;
  auto *area = new wxPanel(main.Frame, wxID_ANY, wxDefaultPosition, wxSize(200, 300));
  area->SetSize(200, 300);
  auto *gui = new qorGUIAutoResized(nullptr);
  gui->Reparent(area);
  ASSERT_EQ(area->GetClientSize(), wxSize(200, 300));

  struct Case
  {
    wxSize Requested;
    wxSize Expected;
  };
  const Case cases[] = {
    { { 50, 40 }, { 200, 300 } },
    { { 250, 40 }, { 250, 300 } },
    { { 50, 420 }, { 200, 420 } },
    { { 260, 410 }, { 260, 410 } },
  };
  for (const Case &c : cases)
  {
    gui->SetSize(c.Requested);
    EXPECT_EQ(gui->GetSize(), c.Expected) << c.Requested.x << "x" << c.Requested.y;
  }
  gui->SetSize(wxDefaultCoord, 20);
  EXPECT_EQ(gui->GetSize(), wxSize(260, 300)) << "the width stays, the height is raised";
  gui->Move(5, 6);
  EXPECT_EQ(gui->GetSize(), wxSize(260, 300));
}
