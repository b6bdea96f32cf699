/*
 * Drives a compound pipe over a one-component volume through its panel, the way the user would:
 * choosing a sub-pipe on a chooser page, naming its tab, closing it again, and passing sub-pipe
 * events to the listener. Choose sets a page's combo box and sends its command event. Control
 * looks controls up on the page's inner panel.
 */
#include "qorPipeCompound.h"

#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIAutoResized.h"
#include "qorGUITestHelpers.h"
#include "qorPipeCompoundVolume.h"
#include "qorTensorFieldTestScene.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace
{
/** Chooses the sub-pipe of the index on the page, as the user does. */
void Choose(qorGUIDynamicVP *page, int index)
{
  wxComboBox *choice = page->GetChoice();
  ASSERT_NE(choice, nullptr);
  choice->SetSelection(index);
  qorSendCommand(choice, wxEVT_COMBOBOX, index);
}

template<class T>
T *Control(qorGUIDynamicVP *page, int id)
{
  // FindWindow looks the control up by id, and the dynamic_cast yields null both when it is
  // missing and when it is of another type, so tests can check that a control is gone.
  return dynamic_cast<T *>(page->GetInnerPanel()->FindWindow(static_cast<long>(id)));
}
} // namespace

TEST(qorPipeCompound, ChoicesStackPagesOfTheirKindAndClosingGoesBackToOnePage)
{
  qorTestFrame frame;
  qorVisualPipesInitialize();
  qorVolumeRenderingTestScene<qorPipeCompoundVolume> scene(qorTensorFieldImage({ 1 }, 4));
  qorPipeCompound *pipe = scene.Make();

  // One matching entry: its page fills the panel, the notebook is hidden.
  ASSERT_EQ(pipe->GetNumberOfPages(), 1);
  qorGUIDynamicVP *first = pipe->GetSinglePage();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetParent(), pipe->GetGui());
  EXPECT_NE(dynamic_cast<qorGUIAutoResized *>(pipe->GetGui()), nullptr)
    << "the pages fill the area the panel is put in";
  EXPECT_FALSE(pipe->GetNotebook()->IsShown());
  EXPECT_EQ(pipe->GetPageName(0), "Scalars *");
  // In every case shown, the tab-to-entry vector holds one value per tab followed by a trailing
  // -1.
  EXPECT_EQ(pipe->GetPageEntryOfTab(), (std::vector<int>{ 0, -1 }));
  EXPECT_EQ(first->GetChoice()->GetCount(), 4u);
  EXPECT_EQ(Control<wxButton>(first, qorGUIDynamicVP::ID_CLOSE), nullptr);

  // A choice makes the sub-pipe and adds a chooser page of the same kind after it.
  Control<wxTextCtrl>(first, qorGUIDynamicVP::ID_NAME)->ChangeValue("Bone ");
  // Index 2 of the four choices makes a qorPipeVolumeMIP. The typed name loses its trailing space
  // in the tab, and a fresh chooser page named "Scalars *" is appended.
  Choose(first, 2);
  ASSERT_EQ(pipe->GetNumberOfPages(), 2);
  EXPECT_EQ(pipe->GetSinglePage(), nullptr);
  EXPECT_TRUE(pipe->GetNotebook()->IsShown());
  EXPECT_EQ(pipe->GetPage(0), first);
  EXPECT_STREQ(first->GetCurrentVisualPipe()->GetTypeName(), "qorPipeVolumeMIP");
  EXPECT_EQ(pipe->GetPageName(0), "Bone");
  EXPECT_EQ(pipe->GetPageName(1), "Scalars *");
  EXPECT_EQ(pipe->GetPageEntryOfTab(), (std::vector<int>{ 0, 0, -1 }));
  // The chosen page has only its Close button left; the new one is a chooser.
  EXPECT_EQ(first->GetChoice(), nullptr);
  ASSERT_NE(Control<wxButton>(first, qorGUIDynamicVP::ID_CLOSE), nullptr);
  EXPECT_NE(pipe->GetPage(1)->GetChoice(), nullptr);
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, 0);

  // Closing the chosen page brings the chooser back as the only page.
  wxButton *close = Control<wxButton>(first, qorGUIDynamicVP::ID_CLOSE);
  // The page left after closing is a new chooser, not the closed page, and the notebook hides
  // again since only one page remains.
  qorSendCommand(close, wxEVT_BUTTON);
  ASSERT_EQ(pipe->GetNumberOfPages(), 1);
  ASSERT_NE(pipe->GetSinglePage(), nullptr);
  EXPECT_NE(pipe->GetSinglePage(), first);
  EXPECT_EQ(pipe->GetPageName(0), "Scalars *");
  EXPECT_EQ(pipe->GetPageEntryOfTab(), (std::vector<int>{ 0, -1 }));
  EXPECT_FALSE(pipe->GetNotebook()->IsShown());
}

TEST(qorPipeCompound, AnEmptiedNameGivesTheTabTheEntrysName)
{
  qorTestFrame frame;
  qorVisualPipesInitialize();
  qorVolumeRenderingTestScene<qorPipeCompoundVolume> scene(qorTensorFieldImage({ 1 }, 4));
  qorPipeCompound *pipe = scene.Make();
  qorGUIDynamicVP *first = pipe->GetSinglePage();
  ASSERT_NE(first, nullptr);
  // A name of blanks counts as empty, so the tab takes the entry's plain name without the star.
  // Index 0 makes a qorPipeIsosurface.
  Control<wxTextCtrl>(first, qorGUIDynamicVP::ID_NAME)->ChangeValue("  ");
  Choose(first, 0);
  EXPECT_EQ(pipe->GetPageName(0), "Scalars");
  EXPECT_STREQ(first->GetCurrentVisualPipe()->GetTypeName(), "qorPipeIsosurface");
}

TEST(qorPipeCompound, SubPipeEventsGoOnToTheListener)
{
  qorTestFrame frame;
  qorVisualPipesInitialize();
  qorVolumeRenderingTestScene<qorPipeCompoundVolume> scene(qorTensorFieldImage({ 1 }, 4));
  qorPipeCompound *pipe = scene.Make();
  qorEventRecorder heard;
  pipe->SetListener(&heard);
  // The id reaches the listener unchanged and only once.
  qorSendPipeEvent(pipe, 10097);
  ASSERT_EQ(heard.Ids().size(), 1u);
  EXPECT_EQ(heard.Ids()[0], 10097);
}
