/*
 * Builds the view's context menu for an MDI child that holds a VTK view copied from a template,
 * and checks which items it offers and what choosing each one does. The fixture installs a
 * recording logic as the default manager and a scripted file chooser, and removes both in
 * TearDown. Each test builds its menus fresh and chooses items by passing the menu event straight
 * to OnContextualMenu, without showing the menu.
 */
#include "qorGUIContextualMenu.h"

#include "qorEventRecorder.h"
#include "qorGUIMDIChild.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorLogicIds.h"
#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorTestFileChooser.h"
#include "qorTestLogic.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorTreeDialogsTestFixture.h"
#include "qorViewCompound.h"
#include "qorViewVTK.h"

#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRendererCollection.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
class qorGUIContextualMenuTest : public qorTreeDialogsTestFixture
{
protected:
  void SetUp() override
  {
    qorTreeDialogsTestFixture::SetUp();
    qorServiceClient::SetDefaultLogicManager(&Logic);
    qorFileChooser::SetChooser(&Files);
    qorMessageRecorder::Installed().Boxes.clear();
    qorSmartPointer<qorViewVTK> templ = qorViewVTK::New("&Blend CT\tCtrl+B");
    // The copy reports to ViewListener, which keeps its events apart from the menu's own listener.
    View = static_cast<qorViewVTK *>(templ->Copy(&ViewListener));
    for (qorVME *node : { static_cast<qorVME *>(Root.Get()), Pelvis, Femur, Femur2, Cup, Lower })
    {
      View->VmeAdd(node);
    }
    Child = new qorGUIMDIChild(Frame, View);
  }
  void TearDown() override
  {
    // Removing the root takes its subtree out of the view before the view reference is dropped.
    View->VmeRemove(Root);
    View = nullptr;
    // Closing is allowed first, so that Destroy can take the child down.
    Child->SetAllowCloseWindow(true);
    Child->Destroy();
    qorFileChooser::SetChooser(nullptr);
    qorServiceClient::SetDefaultLogicManager(nullptr);
    qorTreeDialogsTestFixture::TearDown();
  }

  std::unique_ptr<qorGUIContextualMenu> Menu(qorView *view, bool nodeMenu = true)
  {
    auto menu = std::make_unique<qorGUIContextualMenu>();
    menu->SetListener(&Listener);
    // With nodeMenu the node items are added, and they then come first.
    menu->BuildItems(Child, view, nodeMenu);
    return menu;
  }

  static void Choose(qorGUIContextualMenu &menu, int id)
  {
    wxCommandEvent chosen(wxEVT_MENU, id);
    // Calls the handler directly, as if the item had been picked from the shown menu.
    menu.OnContextualMenu(chosen);
  }

  qorTestLogic Logic;
  qorTestFileChooser Files;
  qorEventRecorder Listener;
  qorEventRecorder ViewListener;
  qorSmartPointer<qorViewVTK> View;
  qorGUIMDIChild *Child = nullptr;
};

using M = qorGUIContextualMenu;
} // namespace

TEST_F(qorGUIContextualMenuTest, ItemsFollowTheNodeTheFrameAndTheViewKind)
{
  auto plain = Menu(View, false);
  // Without a node, renaming the view comes first and there is no Hide item.
  EXPECT_EQ(plain->FindItemByPosition(0)->GetId(), M::ID_RENAME_VIEW);
  EXPECT_EQ(plain->FindItem(M::ID_HIDE_VME), nullptr);
  // Child frames of some platforms are always maximised (tabs).
  const bool maximized = Child->IsMaximized();
  EXPECT_EQ(plain->FindItem(M::ID_NORMAL_SIZE) != nullptr, maximized);
  EXPECT_EQ(plain->FindItem(M::ID_MAXIMIZE) != nullptr, !maximized);
  EXPECT_EQ(plain->FindItem(M::ID_MAXIMIZE_SUBVIEW), nullptr);
  EXPECT_EQ(plain->FindItem(M::ID_SAVE_ALL_IMAGES), nullptr);

  auto node = Menu(View);
  EXPECT_EQ(node->FindItemByPosition(0)->GetId(), M::ID_HIDE_VME);
  EXPECT_EQ(node->GetLabel(M::ID_TRANSFORM), "Transform  \tCtrl+T");

  // Only a compound view adds the subview items.
  qorSmartPointer<qorViewCompound> compound = qorViewCompound::New("compound", 1, 2);
  auto sub = Menu(compound);
  EXPECT_NE(sub->FindItem(M::ID_MAXIMIZE_SUBVIEW), nullptr);
  EXPECT_NE(sub->FindItem(M::ID_SAVE_ALL_IMAGES), nullptr);
}

TEST_F(qorGUIContextualMenuTest, RenameSetsTheNameAndTheTitleAndCancelChangesNothing)
{
  qorFakeChooser texts;
  // Two scripted answers, a name and then an empty one; the third question finds none left.
  texts.Texts = { "Left hip", "" };
  auto menu = Menu(View);

  Choose(*menu, M::ID_RENAME_VIEW);
  ASSERT_EQ(texts.Questions.size(), 1u);
  EXPECT_EQ(texts.Questions[0].Caption, "VIEW NAME");
  EXPECT_EQ(texts.Questions[0].Message, "please enter a name");
  // The current name, mnemonic and accelerator included, is offered as the preset.
  EXPECT_EQ(texts.Questions[0].Preset, "&Blend CT\tCtrl+B");
  EXPECT_STREQ(View->GetName().GetCStr(), "Left hip");
  EXPECT_EQ(Child->GetTitle(), "Left hip");
  EXPECT_EQ(Logic.CameraUpdates, 1);

  Choose(*menu, M::ID_RENAME_VIEW);
  EXPECT_EQ(texts.Questions[1].Preset, "Left hip");
  EXPECT_EQ(Child->GetTitle(), "Blend CT") << "an empty name gives the label back";

  Choose(*menu, M::ID_RENAME_VIEW);
  EXPECT_EQ(Child->GetTitle(), "Blend CT");
  EXPECT_EQ(Logic.CameraUpdates, 2) << "a cancelled rename skips the camera update";
}

TEST_F(qorGUIContextualMenuTest, CommandsReachTheListener)
{
  auto menu = Menu(View);
  Choose(*menu, M::ID_DELETE_VME);
  Choose(*menu, M::ID_TRANSFORM);
  Choose(*menu, M::ID_SAVE_IMAGE);
  qorSmartPointer<qorViewCompound> compound = qorViewCompound::New("compound", 1, 2);
  Choose(*Menu(compound), M::ID_SAVE_ALL_IMAGES);

  ASSERT_EQ(Listener.Events.size(), 4u);
  EXPECT_EQ(Listener.Events[0].Id, MENU_OP);
  EXPECT_EQ(Listener.Events[0].Arg, 12196) << "the cut operation's menu id";
  EXPECT_EQ(Listener.Events[1].Id, OP_RUN_BY_MENU_LABEL);
  EXPECT_EQ(Listener.Events[1].Text, "Transform  \tCtrl+T");
  EXPECT_EQ(Listener.Events[2].Id, VIEW_SAVE_IMAGE);
  EXPECT_FALSE(Listener.Events[2].Bool);
  EXPECT_EQ(Listener.Events[3].Id, VIEW_SAVE_IMAGE);
  EXPECT_TRUE(Listener.Events[3].Bool);
  // Each forwarded command also asked the logic for one camera update.
  EXPECT_EQ(Logic.CameraUpdates, 4);

  // Built without SetListener, this menu still handles choices but has no one to tell.
  qorGUIContextualMenu silent;
  silent.BuildItems(Child, View, true);
  Choose(silent, M::ID_DELETE_VME);
  EXPECT_EQ(Listener.Events.size(), 4u) << "no listener, no event";
}

TEST_F(qorGUIContextualMenuTest, HideAndVisualPropsActOnTheSelectedNode)
{
  // Hide and visual properties act on the node selected in the view's scene graph.
  View->GetSceneGraph()->VmeSelect(Cup, true);
  auto menu = Menu(View);
  Choose(*menu, M::ID_HIDE_VME);
  ASSERT_EQ(Logic.Shows.size(), 1u);
  EXPECT_EQ(Logic.Shows[0], std::make_pair(Cup, false));

  Choose(*menu, M::ID_VISUAL_PROPS);
  const auto &boxes = qorMessageRecorder::Installed().Boxes;
  ASSERT_EQ(boxes.size(), 1u);
  // The cup's visual pipe has no settings panel, so a warning box is recorded instead.
  EXPECT_EQ(boxes[0].Message, "Visual pipe has no gui!!");
  EXPECT_EQ(boxes[0].Caption, "Warning");
}

TEST_F(qorGUIContextualMenuTest, ExportAsVRMLWritesTheSceneAndKeepsTheRenderers)
{
  qorTestSandbox sandbox;
  const std::filesystem::path file = sandbox.Home() / "scene.wrl";
  Files.Answer = { file.string() };
  Child->Show();
  Frame->Show();
  qorRWIBase *rwi = View->GetRWI();
  ASSERT_NE(rwi, nullptr);
  // The view must have rendered once so that its window holds its renderers.
  ASSERT_TRUE(qorPumpEventsUntil([rwi] { return rwi->Render(); }));
  vtkRendererCollection *renderers = rwi->GetRenderWindow()->GetRenderers();
  std::vector<vtkRenderer *> before;
  renderers->InitTraversal();
  while (vtkRenderer *renderer = renderers->GetNextItem())
  {
    before.push_back(renderer);
  }
  // More than one renderer, so a change in their order or count would show.
  ASSERT_GT(before.size(), 1u);

  Choose(*Menu(View), M::ID_EXPORT_VRML);

  ASSERT_EQ(Files.Requests.size(), 1u);
  // The filter must start with the VRML entry, and overwriting an existing file must be asked
  // about.
  EXPECT_EQ(Files.Requests[0].Filter.rfind("VRML (*.wrl)|*.wrl", 0), 0u);
  EXPECT_TRUE(Files.Requests[0].AskOverwrite);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::vector<vtkRenderer *> after;
  renderers->InitTraversal();
  while (vtkRenderer *renderer = renderers->GetNextItem())
  {
    after.push_back(renderer);
  }
  EXPECT_EQ(after, before) << "each renderer is back, once, in its place";
}
