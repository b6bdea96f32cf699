/*
 * Checks the text overlay kit: the 2D text actor it adds to a renderer, the nine screen anchors it
 * can place the text at, and the panel controls that edit the text, its anchor and its colour. A
 * fixture builds a kit on a test frame and renderer, with a test logic manager that counts camera
 * updates. The panel test answers the kit's questions through a fake chooser.
 */
#include "qorTextKit.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorTestLogic.h"

#include <gtest/gtest.h>
#include <vtkActor2D.h>
#include <vtkActor2DCollection.h>
#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <wx/button.h>
#include <wx/combobox.h>

namespace
{
class qorTextKitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Kit is declared last, so it is destroyed before the frame, renderer and logic it was given.
    Kit = std::make_unique<qorTextKit>(Frame.Frame, Renderer);
    Kit->SetLogicManager(&Logic);
  }

  // Shortcut to the text property of the kit's mapper, which holds justification, font and colour.
  vtkTextProperty *Property() { return Kit->GetTextMapper()->GetTextProperty(); }

  qorTestFrame Frame;
  vtkNew<vtkRenderer> Renderer;
  qorTestLogic Logic;
  std::unique_ptr<qorTextKit> Kit;
};
} // namespace

TEST_F(qorTextKitTest, StartsAtTheUpperLeftInLightGreyAndLeavesWithItsActor)
{
  vtkActor2D *actor = Kit->GetTextActor();
  // Making the kit adds exactly one 2D actor, and resetting it at the end removes that actor
  // again.
  EXPECT_EQ(Renderer->GetActors2D()->GetNumberOfItems(), 1);
  // The position is in normalised viewport units, so 0.01 and 1.0 mean just inside the left edge
  // and at the top.
  EXPECT_EQ(actor->GetPositionCoordinate()->GetCoordinateSystem(), VTK_NORMALIZED_VIEWPORT);
  EXPECT_DOUBLE_EQ(actor->GetPosition()[0], 0.01);
  EXPECT_DOUBLE_EQ(actor->GetPosition()[1], 1.0);
  EXPECT_EQ(Property()->GetJustification(), VTK_TEXT_LEFT);
  EXPECT_EQ(Property()->GetVerticalJustification(), VTK_TEXT_TOP);
  EXPECT_EQ(Property()->GetFontSize(), 12);
  EXPECT_EQ(Property()->GetFontFamily(), VTK_ARIAL);
  EXPECT_DOUBLE_EQ(Property()->GetLineSpacing(), 1.5);
  EXPECT_DOUBLE_EQ(Property()->GetLineOffset(), 0.5);
  // The red channel is checked as 240 of 255.
  EXPECT_DOUBLE_EQ(Property()->GetColor()[0], 240 / 255.0);
  Kit.reset();
  EXPECT_EQ(Renderer->GetActors2D()->GetNumberOfItems(), 0);
}

TEST_F(qorTextKitTest, NineAnchorsWithTheirJustification)
{
  // Expected justification and normalised position for each alignment index: 0 to 8 run row by row
  // from upper left to lower right, with x at 0.01, 0.5 or 1.0 and y at 1.0, 0.5 or 0.01.
  const struct
  {
    int Alignment;
    int Horizontal;
    int Vertical;
    double X;
    double Y;
  } anchors[] = {
    { 0, VTK_TEXT_LEFT, VTK_TEXT_TOP, 0.01, 1.0 },
    { 1, VTK_TEXT_CENTERED, VTK_TEXT_TOP, 0.5, 1.0 },
    { 2, VTK_TEXT_RIGHT, VTK_TEXT_TOP, 1.0, 1.0 },
    { 3, VTK_TEXT_LEFT, VTK_TEXT_CENTERED, 0.01, 0.5 },
    { 4, VTK_TEXT_CENTERED, VTK_TEXT_CENTERED, 0.5, 0.5 },
    { 5, VTK_TEXT_RIGHT, VTK_TEXT_CENTERED, 1.0, 0.5 },
    { 6, VTK_TEXT_LEFT, VTK_TEXT_BOTTOM, 0.01, 0.01 },
    { 7, VTK_TEXT_CENTERED, VTK_TEXT_BOTTOM, 0.5, 0.01 },
    { 8, VTK_TEXT_RIGHT, VTK_TEXT_BOTTOM, 1.0, 0.01 },
    // Anything else is the upper left anchor.
    { 9, VTK_TEXT_LEFT, VTK_TEXT_TOP, 0.01, 1.0 },
    { -1, VTK_TEXT_LEFT, VTK_TEXT_TOP, 0.01, 1.0 },
  };
  for (const auto &anchor : anchors)
  {
    // Moving to index 8 first makes every case a real change, so the out-of-range indices must
    // move the text back to the upper left rather than pass by staying there.
    Kit->SetTextPosition(8);
    Kit->SetTextPosition(anchor.Alignment);
    EXPECT_EQ(Property()->GetJustification(), anchor.Horizontal) << anchor.Alignment;
    EXPECT_EQ(Property()->GetVerticalJustification(), anchor.Vertical) << anchor.Alignment;
    EXPECT_DOUBLE_EQ(Kit->GetTextActor()->GetPosition()[0], anchor.X) << anchor.Alignment;
    EXPECT_DOUBLE_EQ(Kit->GetTextActor()->GetPosition()[1], anchor.Y) << anchor.Alignment;
  }
}

TEST_F(qorTextKitTest, PanelSetsTextAnchorColourAndSize)
{
  // The fake chooser hands out the queued texts and colour in place of user dialogs and records
  // each question it is asked.
  qorFakeChooser chooser;
  chooser.Texts = { "first line\nsecond line" };
  chooser.Colour = wxColour(0, 255, 0);
  qorGUI *gui = Kit->GetGui();

  std::vector<wxButton *> edit = qorFindControls<wxButton>(gui, qorTextKit::ID_EDIT);
  ASSERT_EQ(edit.size(), 1u);
  qorSendCommand(edit[0], wxEVT_BUTTON);
  ASSERT_EQ(chooser.Questions.size(), 1u);
  EXPECT_EQ(chooser.Questions[0].Caption, "Edit text");
  EXPECT_TRUE(chooser.Questions[0].Multiline);
  EXPECT_STREQ(Kit->GetTextMapper()->GetInput(), "first line\nsecond line");
  // A cancelled edit keeps the text.
  qorSendCommand(edit[0], wxEVT_BUTTON);
  // With no text left in the chooser the second edit is cancelled, and its question still shows
  // the current text as the preset.
  EXPECT_EQ(chooser.Questions[1].Preset, "first line\nsecond line");
  EXPECT_STREQ(Kit->GetTextMapper()->GetInput(), "first line\nsecond line");

  std::vector<wxComboBox *> align = qorFindControls<wxComboBox>(gui, qorTextKit::ID_ALIGN);
  ASSERT_EQ(align.size(), 1u);
  EXPECT_EQ(align[0]->GetCount(), 9u);
  EXPECT_EQ(align[0]->GetString(8), "lower right");
  align[0]->SetSelection(8);
  // The third argument carries the selection index with the command event.
  qorSendCommand(align[0], wxEVT_COMBOBOX, 8);
  EXPECT_EQ(Property()->GetJustification(), VTK_TEXT_RIGHT);
  EXPECT_EQ(Property()->GetVerticalJustification(), VTK_TEXT_BOTTOM);

  std::vector<wxButton *> colour = qorFindControls<wxButton>(gui, qorTextKit::ID_COLOR);
  ASSERT_EQ(colour.size(), 1u);
  qorSendCommand(colour[0], wxEVT_BUTTON);
  // The colour button applies the chooser's colour, so green maps to 1.0 and red to 0.0.
  EXPECT_DOUBLE_EQ(Property()->GetColor()[1], 1.0);
  EXPECT_DOUBLE_EQ(Property()->GetColor()[0], 0.0);

  Kit->SetTextSize(30);
  EXPECT_EQ(Property()->GetFontSize(), 30);
  // Four camera updates are expected from the five actions above: two edits, the anchor, the
  // colour and the size.
  EXPECT_EQ(Logic.CameraUpdates, 4);
}
