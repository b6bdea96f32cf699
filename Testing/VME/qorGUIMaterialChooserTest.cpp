/*
 * Drives the material chooser dialog through its own controls and events. The fixture gives each
 * test a private user folder, a frame, a chooser tied to a recording logic manager, and a surface
 * whose material is "mine" at half opacity. `Run` queues the test body with `CallAfter`, so the
 * body runs inside the dialog's modal loop. The dialog closes through whatever button the body
 * presses, or through Cancel otherwise. The tests cover what the dialog lists, how Store, Apply,
 * Ok, Cancel and Reset change the library and the node, and when the library file is written.
 */
#include "qorGUIMaterialChooser.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIListCtrlBitmap.h"
#include "qorGUITestHelpers.h"
#include "qorTestLogic.h"
#include "qorTestSandbox.h"
#include "qorVMESurface.h"

#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
void qorMaterialChooserPress(qorGUI *gui, int moduleId)
{
  // Presses the first button carrying that id; `at(0)` throws if the dialog has none, so a missing
  // button fails loudly.
  qorSendCommand(qorFindControls<wxButton>(gui, moduleId).at(0), wxEVT_BUTTON);
}
} // namespace

/** A chooser over a library file in a private user folder, and a surface to choose for. */
class qorGUIMaterialChooserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The sandbox is made first so the chooser's library file resolves into the private folder;
    // TearDown releases the objects in reverse order.
    m_Sandbox = std::make_unique<qorTestSandbox>();
    m_Frame = std::make_unique<qorTestFrame>();
    m_Chooser = std::make_unique<qorGUIMaterialChooser>();
    m_Chooser->SetLogicManager(&m_Logic);
    m_Node = qorVMESurface::New();
    m_Node->GetMaterial()->m_MaterialName = "mine";
    m_Node->GetMaterial()->m_Opacity = 0.5;
    // UpdateProp pushes the edited fields into the material's property, which the preview's
    // opacity check reads.
    m_Node->GetMaterial()->UpdateProp();
  }
  void TearDown() override
  {
    m_Node->Delete();
    m_Chooser.reset();
    m_Frame.reset();
    m_Sandbox.reset();
  }

  /** Opens the chooser; `inDialog` runs while it is open; a dialog left open is cancelled. */
  bool Run(const std::function<void(qorGUI *gui)> &inDialog, bool keep = false)
  {
    bool ran = false;
    // The lambda is queued and runs once ShowChooserDialog has entered its modal event loop. That
    // is why capturing `inDialog` and `ran` by reference works: Run is still blocked below when
    // the lambda runs.
    wxTheApp->CallAfter(
      [this, &inDialog, &ran]
      {
        ran = true;
        EXPECT_TRUE(m_Chooser->GetDialog()->IsModal());
        inDialog(m_Chooser->GetGui());
        // A body that leaves the dialog open would block ShowChooserDialog forever, so Cancel is
        // pressed to end the modal loop.
        if (m_Chooser->GetDialog()->IsModal())
        {
          qorMaterialChooserPress(m_Chooser->GetGui(), qorGUIMaterialChooser::ID_CANCEL);
        }
      });
    const bool changed = m_Chooser->ShowChooserDialog(m_Node, keep);
    // A false `ran` means the dialog returned without ever running its loop, and any checks in the
    // body were skipped.
    EXPECT_TRUE(ran);
    return changed;
  }

  bool LibraryFileExists() const
  {
    // With a fresh sandbox per test the file starts absent, so its existence shows the chooser
    // saved the library.
    return std::filesystem::exists(m_Chooser->GetLibrary().GetFileName());
  }
  int Items() const { return m_Chooser->GetIconList()->GetListCtrl()->GetItemCount(); }
  std::string ItemText(int i) const
  {
    return m_Chooser->GetIconList()->GetListCtrl()->GetItemText(i).utf8_string();
  }

  std::unique_ptr<qorTestSandbox> m_Sandbox;
  std::unique_ptr<qorTestFrame> m_Frame;
  std::unique_ptr<qorGUIMaterialChooser> m_Chooser;
  qorTestLogic m_Logic;
  qorVMESurface *m_Node = nullptr;
};

TEST_F(qorGUIMaterialChooserTest, ShowsTheBuiltInLibraryAndWritesItOnlyOnOk)
{
  const bool changed = Run(
    [this](qorGUI *gui)
    {
      EXPECT_EQ(m_Chooser->GetDialog()->GetTitle(), "Choose Material");
      // A fresh folder has no library file, so the list holds the built-in materials.
      ASSERT_EQ(Items(), 20);
      EXPECT_EQ(ItemText(2), "Metal blue");
      EXPECT_EQ(ItemText(19), "Skin color");
      // The panel shows the node's material, not a library entry.
      EXPECT_EQ(m_Chooser->GetSelectedIndex(), -1);
      EXPECT_EQ(qorFindControls<wxTextCtrl>(gui, qorGUIMaterialChooser::ID_NAME).at(0)->GetValue(),
                "mine");
      EXPECT_DOUBLE_EQ(m_Chooser->GetPreviewProperty()->GetOpacity(), 0.5);
      // Remove starts disabled because there is no selected library entry to remove.
      EXPECT_FALSE(
        qorFindControls<wxButton>(gui, qorGUIMaterialChooser::ID_REMOVE).at(0)->IsEnabled());
      qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_CANCEL);
    });
  EXPECT_FALSE(changed);
  // Cancel leaves both the file and the node untouched.
  EXPECT_FALSE(LibraryFileExists());
  EXPECT_EQ(m_Node->GetMaterial()->m_MaterialName, "mine");

  // Ok writes the library even without a change, and the node's material did not change.
  EXPECT_FALSE(
    Run([](qorGUI *gui) { qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_OK); }));
  EXPECT_TRUE(LibraryFileExists());
}

TEST_F(qorGUIMaterialChooserTest, StoresIntoTheLibraryByName)
{
  Run(
    [this](qorGUI *gui)
    {
      // A library entry into the editor, changed and stored under its own name: replaced.
      qorEvent select(m_Chooser->GetIconList(), qorGUIMaterialChooser::ID_LIBRARY_SELECTION, 1L);
      // The selection is fed straight to OnEvent with the list index as the event's value, here 1
      // ("Bone").
      m_Chooser->OnEvent(&select);
      EXPECT_EQ(m_Chooser->GetSelectedIndex(), 1);
      EXPECT_EQ(m_Chooser->GetEditedMaterial()->m_MaterialName, "Bone");
      wxCheckBox *wireframe =
        qorFindControls<wxCheckBox>(gui, qorGUIMaterialChooser::ID_WIREFRAME).at(0);
      wireframe->SetValue(true);
      qorSendCommand(wireframe, wxEVT_CHECKBOX, 1);
      EXPECT_EQ(m_Chooser->GetEditedMaterial()->m_Representation, 1);
      // The preview sphere's resolution follows the representation: 10 by 3 while wireframe is
      // set, 20 theta once it is cleared.
      EXPECT_EQ(m_Chooser->GetPreviewSphere()->GetThetaResolution(), 10);
      EXPECT_EQ(m_Chooser->GetPreviewSphere()->GetPhiResolution(), 3);
      qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_STORE);
      // Storing under an existing name overwrites that entry in place, so the count stays at 20.
      ASSERT_EQ(Items(), 20);
      EXPECT_EQ(m_Chooser->GetLibrary().GetMaterials()[1]->m_Representation, 1);

      // A new name is appended, listed, selected and kept in the editor.
      wxTextCtrl *name = qorFindControls<wxTextCtrl>(gui, qorGUIMaterialChooser::ID_NAME).at(0);
      name->ChangeValue("Cement");
      // The name is taken from the text box only when it loses focus, so ChangeValue alone would
      // not rename the edited material.
      qorSendKillFocus(name);
      EXPECT_EQ(m_Chooser->GetEditedMaterial()->m_MaterialName, "Cement");
      qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_STORE);
      ASSERT_EQ(Items(), 21);
      EXPECT_EQ(ItemText(20), "Cement");
      EXPECT_EQ(m_Chooser->GetSelectedIndex(), 20);
      EXPECT_EQ(m_Chooser->GetEditedMaterial()->m_Representation, 1);
      // Entry 1 keeps "Bone": the rename affected only the edited copy, which Store then appended
      // as entry 20.
      EXPECT_EQ(m_Chooser->GetLibrary().GetMaterials()[1]->m_MaterialName, "Bone");

      // Clearing the box gives a surface again.
      wireframe->SetValue(false);
      qorSendCommand(wireframe, wxEVT_CHECKBOX, 0);
      EXPECT_EQ(m_Chooser->GetEditedMaterial()->m_Representation, 2);
      EXPECT_EQ(m_Chooser->GetPreviewSphere()->GetThetaResolution(), 20);
      qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_OK);
    });
  // The node took the stored material, property included.
  EXPECT_EQ(m_Node->GetMaterial()->m_MaterialName, "Cement");
  // The node's property shows the surface representation, matching the last editor state
  // (representation 2), not the wireframe copy stored in the library.
  EXPECT_EQ(m_Node->GetMaterial()->m_Prop->GetRepresentation(), VTK_SURFACE);

  // The file kept the stored material for the next opening.
  Run(
    [this](qorGUI *gui)
    {
      ASSERT_EQ(Items(), 21);
      EXPECT_EQ(ItemText(20), "Cement");
      // Reset drops the stored entry only from the open dialog; Run's automatic Cancel then closes
      // the dialog without saving.
      qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_RESET_LIBRARY);
      EXPECT_EQ(Items(), 20);
    });
  // The cancelled reset is forgotten: the list comes from the file again.
  Run([this](qorGUI *) { EXPECT_EQ(Items(), 21); });
}

TEST_F(qorGUIMaterialChooserTest, AppliedMaterialsStayAfterCancel)
{
  const bool changed = Run(
    [this](qorGUI *gui)
    {
      qorEvent select(m_Chooser->GetIconList(), qorGUIMaterialChooser::ID_LIBRARY_SELECTION, 0L);
      m_Chooser->OnEvent(&select);
      // Apply changes the node and redraws once but keeps the dialog open.
      qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_APPLY);
      EXPECT_TRUE(m_Chooser->GetDialog()->IsModal());
      EXPECT_EQ(m_Node->GetMaterial()->m_MaterialName, "Muscle");
      EXPECT_EQ(m_Logic.CameraUpdates, 1);
      qorMaterialChooserPress(gui, qorGUIMaterialChooser::ID_CANCEL);
    });
  // Cancel after Apply still reports a change, and the applied material stays on the node.
  EXPECT_TRUE(changed);
  EXPECT_EQ(m_Node->GetMaterial()->m_MaterialName, "Muscle");
  EXPECT_FALSE(LibraryFileExists());

  // A node without a material gets one to edit.
  qorVMESurface *bare = qorVMESurface::New();
  // A second dialog opens here, so Ok is queued directly without Run's checks.
  wxTheApp->CallAfter(
    [this] { qorMaterialChooserPress(m_Chooser->GetGui(), qorGUIMaterialChooser::ID_OK); });
  // Ok without picking a material reports no change, yet the bare node has gained a material to
  // edit.
  EXPECT_FALSE(m_Chooser->ShowChooserDialog(bare));
  EXPECT_NE(bare->GetAttribute("MaterialAttributes"), nullptr);
  bare->Delete();
}
