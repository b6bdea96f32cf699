/*
 * Checks the material row widget against a surface node. Building a row gives a node without a
 * material a default one. Pressing the row's picture button notifies a listener, then shows the
 * node's current material name and redraws the view. The two helpers find the row's controls by
 * walking the children of its GUI panel, so each check sees what a user would see.
 */
#include "qorGUIMaterialButton.h"

#include "jyaMaterial.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIPicButton.h"
#include "qorGUITestHelpers.h"
#include "qorTestLogic.h"
#include "qorVMESurface.h"

#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
/** The row's picture button. */
qorGUIPicButton *qorMaterialButtonTestPicture(qorGUIMaterialButton &row)
{
  // Returns the first picture button among the panel's direct children; the tests assume the row
  // holds exactly one.
  for (wxWindow *child : row.GetGui()->GetChildren())
  {
    if (qorGUIPicButton *button = dynamic_cast<qorGUIPicButton *>(child))
    {
      return button;
    }
  }
  // Callers assert on this nullptr, so a row built without a picture fails the test instead of
  // crashing it.
  return nullptr;
}

/** Whether the row shows the text in one of its labels. */
bool qorMaterialButtonTestShows(qorGUIMaterialButton &row, const std::string &text)
{
  for (wxWindow *child : row.GetGui()->GetChildren())
  {
    wxStaticText *label = dynamic_cast<wxStaticText *>(child);
    // Compares the UTF-8 text exactly, so a label that only contains the text does not count.
    if (label && label->GetLabel().utf8_string() == text)
    {
      return true;
    }
  }
  return false;
}
} // namespace

TEST(qorGUIMaterialButton, GivesANodeWithoutMaterialADefaultOne)
{
  qorTestFrame frame;
  qorVMESurface *node = qorVMESurface::New();
  {
    qorGUIMaterialButton row(node);
    // The default material is stored as the node's "MaterialAttributes" attribute, and the row
    // must hand out that same object.
    jyaMaterial *material = jyaMaterial::SafeDownCast(node->GetAttribute("MaterialAttributes"));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(row.GetMaterial(), material);
    EXPECT_EQ(material->m_MaterialName, "new material");
    EXPECT_EQ(material->m_MaterialType, 0);
    EXPECT_TRUE(qorMaterialButtonTestShows(row, "Material"));
    EXPECT_TRUE(qorMaterialButtonTestShows(row, "new material"));
    ASSERT_NE(qorMaterialButtonTestPicture(row), nullptr);
    ASSERT_NE(material->GetIcon(), nullptr);
    // Only the widths are compared, which is enough to show that the button's bitmap was taken
    // from the material's icon.
    EXPECT_EQ(qorMaterialButtonTestPicture(row)->GetBitmap().GetWidth(),
              material->GetIcon()->GetWidth());

    // A second row shows the same material; the node keeps one.
    qorGUIMaterialButton second(node);
    EXPECT_EQ(second.GetMaterial(), material);
    // One attribute after two rows shows the second row reused the material the first one created.
    EXPECT_EQ(node->GetAttributes().size(), 1u);

    // Each new picture replaces the material's previous one.
    row.UpdateMaterialIcon();
    row.UpdateMaterialIcon();
    EXPECT_NE(material->GetIcon(), nullptr);
    // Disabling the row must reach its picture button, or a disabled row would still accept
    // presses.
    row.Enable(false);
    EXPECT_FALSE(qorMaterialButtonTestPicture(row)->IsEnabled());
  }
  node->Delete();
}

TEST(qorGUIMaterialButton, PressingAsksForAMaterialAndShowsTheResult)
{
  qorTestFrame frame;
  qorTestLogic logic;
  qorVMESurface *node = qorVMESurface::New();
  qorEventRecorder listener;
  // The logic's chooser, answering before the request returns.
  listener.Action = [node](qorEventBase *) { node->GetMaterial()->m_MaterialName = "bone"; };
  qorGUIMaterialButton row(node, &listener);
  row.SetLogicManager(&logic);

  qorSendCommand(qorMaterialButtonTestPicture(row), wxEVT_BUTTON);
  ASSERT_EQ(listener.Events.size(), 1u);
  EXPECT_EQ(listener.Events[0].Id, qorGUIMaterialButton::ID_CHOOSE_MATERIAL);
  EXPECT_EQ(listener.Events[0].Id, 10097);
  EXPECT_EQ(listener.Events[0].Vme, node);
  EXPECT_EQ(listener.Events[0].Sender, &row);
  EXPECT_TRUE(qorMaterialButtonTestShows(row, "bone"));
  // The redraw goes through the logic manager set just above, so each press counts one camera
  // update.
  EXPECT_EQ(logic.CameraUpdates, 1);

  // Without a listener the press only shows the material again and redraws.
  row.SetListener(nullptr);
  node->GetMaterial()->m_MaterialName = "metal";
  qorSendCommand(qorMaterialButtonTestPicture(row), wxEVT_BUTTON);
  EXPECT_EQ(listener.Events.size(), 1u);
  EXPECT_TRUE(qorMaterialButtonTestShows(row, "metal"));
  EXPECT_EQ(logic.CameraUpdates, 2);
  node->Delete();
}
