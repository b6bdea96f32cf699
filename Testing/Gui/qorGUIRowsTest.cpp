#include "qorGUI.h"
#include "qorGUITestHelpers.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{
const int ModuleA = MINID + 1;
const int ModuleB = MINID + 2;
const int ModuleC = MINID + 3;

class qorGUIRowsTest : public ::testing::Test
{
protected:
  qorGUIRowsTest() : m_Gui(new qorGUI(&m_Owner)) {}

  /** The panel's controls made since the last call, in creation order. */
  std::vector<wxWindow *> NewControls()
  {
    std::vector<wxWindow *> all(m_Gui->GetChildren().begin(), m_Gui->GetChildren().end());
    std::vector<wxWindow *> fresh(all.begin() + m_Seen, all.end());
    m_Seen = all.size();
    return fresh;
  }

  std::vector<int> Widths(const std::vector<wxWindow *> &controls)
  {
    m_Gui->FitGui();
    std::vector<int> widths;
    for (wxWindow *w : controls)
    {
      widths.push_back(w->GetSize().GetWidth());
    }
    return widths;
  }

  qorTestFrame m_Window;
  qorEventRecorder m_Owner;
  qorGUI *m_Gui;
  size_t m_Seen = 0;
};
} // namespace

TEST_F(qorGUIRowsTest, TextAndNumberRowsKeepTheirWidths)
{
  qorString text;
  wxString wxText;
  int i = 0;
  double d = 0, v[4] = {0, 0, 0, 0};
  const wxColour tints[3] = {*wxRED, *wxGREEN, *wxBLUE};
  using W = std::vector<int>;

  m_Gui->String(ModuleA, "Name", &text);
  EXPECT_EQ(Widths(NewControls()), (W{55, 139}));
  m_Gui->String(ModuleA, "", &text);
  EXPECT_EQ(Widths(NewControls()), (W{199}));
  m_Gui->StringWx(ModuleA, "Notes", &wxText, "", true);
  std::vector<wxWindow *> notes = NewControls();
  EXPECT_EQ(Widths(notes), (W{55, 139}));
  EXPECT_GE(notes[1]->GetSize().GetHeight(), 90);
  EXPECT_LT(notes[0]->GetSize().GetHeight(), 90);
  m_Gui->Integer(ModuleA, "Count", &i, 0, 10);
  EXPECT_EQ(Widths(NewControls()), (W{55, 139}));
  m_Gui->Double(ModuleA, "", &d, 0, 1);
  EXPECT_EQ(Widths(NewControls()), (W{199}));
  m_Gui->DoubleUpDown(ModuleA, ModuleB, ModuleC, "Step", &d, 0, 1);
  EXPECT_EQ(Widths(NewControls()), (W{55, 103, 18, 18}));
  m_Gui->DoubleUpDown(ModuleA, ModuleB, ModuleC, "", &d, 0, 1);
  EXPECT_EQ(Widths(NewControls()), (W{163, 18, 18}));
  m_Gui->Vector(ModuleA, "Pos", v, -1, 1, -1, "", tints);
  std::vector<wxWindow *> vector = NewControls();
  EXPECT_EQ(Widths(vector), (W{55, 45, 45, 45}));
  EXPECT_EQ(vector[1]->GetBackgroundColour(), *wxRED);
  EXPECT_EQ(vector[3]->GetBackgroundColour(), *wxBLUE);
  m_Gui->VectorN(ModuleA, "Size", v, 3);
  EXPECT_EQ(Widths(NewControls()), (W{55, 45, 45, 45}));
  m_Gui->VectorN(ModuleA, "", v, 4);
  EXPECT_EQ(Widths(NewControls()), (W{48, 48, 48, 48}));
  m_Gui->VectorN(ModuleA, "Empty", v, 0);
  EXPECT_EQ(NewControls().size(), 1u);

  m_Gui->FitGui();
  EXPECT_EQ(m_Gui->GetSize().GetWidth(), 201);
}

TEST_F(qorGUIRowsTest, LabelRows)
{
  qorString bound("bound");
  m_Gui->Label("plain");
  m_Gui->Label("a rather long text that needs more than one line in the panel", true, true);
  m_Gui->LabelVar(&bound);
  m_Gui->Label2("Key", "value", true);
  m_Gui->Divider(0);
  m_Gui->Divider(1);
  std::vector<wxWindow *> controls = NewControls();
  ASSERT_EQ(controls.size(), 7u);
  m_Gui->FitGui();
  EXPECT_GT(controls[1]->GetSize().GetHeight(), 1.5 * controls[0]->GetSize().GetHeight());
  EXPECT_TRUE(controls[1]->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
  EXPECT_EQ(controls[3]->GetSize().GetWidth(), 55);
  EXPECT_EQ(controls[5]->GetSize(), wxSize(199, 2));
  EXPECT_TRUE(wxDynamicCast(controls[6], wxStaticLine));
  for (wxWindow *w : controls)
  {
    EXPECT_LT(w->GetId(), 0); // labels take no widget ids
  }
  bound = "changed";
  m_Gui->Update();
  EXPECT_EQ(static_cast<wxStaticText *>(controls[2])->GetLabel(), "changed");
}

TEST_F(qorGUIRowsTest, EntriesReportUnderTheirModuleIdAndEnableDimsOneRow)
{
  double a = 0.5, b = 2;
  m_Gui->Double(ModuleA, "A", &a, 0, 1, 2, "tip A");
  m_Gui->Double(ModuleB, "B", &b, 0, 10, -1, "", true);
  m_Gui->Update();
  std::vector<wxWindow *> c = NewControls();
  wxTextCtrl *entryA = static_cast<wxTextCtrl *>(c[1]);
  wxTextCtrl *entryB = static_cast<wxTextCtrl *>(c[3]);
  EXPECT_EQ(entryA->GetValue(), "0.5");
  EXPECT_EQ(entryA->GetToolTipText(), "tip A");

  entryB->ChangeValue("12");
  qorSendKillFocus(entryB);
  entryA->ChangeValue("0.25");
  qorSendChar(entryA, WXK_RETURN);
  EXPECT_EQ(a, 0.25);
  EXPECT_EQ(b, 10);
  ASSERT_EQ(m_Owner.Events.size(), 2u);
  EXPECT_EQ(m_Owner.Events[0].Id, ModuleB);
  EXPECT_EQ(m_Owner.Events[1].Id, ModuleA);
  EXPECT_EQ(m_Owner.Events[1].Sender, static_cast<void *>(m_Gui));

  m_Gui->Enable(ModuleA, false);
  EXPECT_FALSE(c[0]->IsEnabled());
  EXPECT_FALSE(entryA->IsEnabled());
  EXPECT_TRUE(entryB->IsEnabled());
  m_Gui->Enable(ModuleB, false);
  EXPECT_TRUE(c[2]->IsEnabled()); // the label without an id stays
  EXPECT_FALSE(entryB->IsEnabled());
}

TEST_F(qorGUIRowsTest, UpDownButtonsReportTheirOwnModuleIds)
{
  double d = 1;
  m_Gui->DoubleUpDown(ModuleA, ModuleB, ModuleC, "Step", &d, 0, 5);
  std::vector<wxWindow *> c = NewControls();
  qorSendCommand(c[3], wxEVT_BUTTON);
  qorSendCommand(c[2], wxEVT_BUTTON);
  ASSERT_EQ(m_Owner.Events.size(), 2u);
  EXPECT_EQ(m_Owner.Events[0].Id, ModuleC);
  EXPECT_EQ(m_Owner.Events[1].Id, ModuleB);
}
