/*
 * Exercises the prosthesis node, which builds a chain of components from a model document in the
 * prosthesis database. The fixture installs the demonstration database, writes an odd-models
 * document, an empty document, an unencrypted file and two geometry files, and registers six extra
 * acetabular entries. It also hangs m_Up on the storage. Cases load models through the fixture's
 * Load, pick sizes in the component list boxes, and read local and absolute poses rounded to six
 * decimals. They drive the pose rows, step buttons, Modify, Reset and the chooser pages (through
 * WhenModal), and drag events run through a qorOpManager so undo and redo can be checked. Saved
 * projects are reopened with a second qorVMEStorage to show how the node rebuilds itself.
 */
#include "appVMEProsthesis.h"

#include "appGUIDialog.h"
#include "appGUITransformMouse.h"
#include "appInteractorCompositorMouse.h"
#include "appInteractorGenericMouse.h"
#include "appOpProsthesisTransform.h"
#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "appVMEProsthesisComponent.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIDialog.h"
#include "qorInteractionIds.h"
#include "qorMatrix.h"
#include "qorOpManager.h"
#include "qorPumpEventsUntil.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"
#include "qorVMEGroup.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMEVolumeGray.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
/**
  A model document of odd models beside the demonstration database: a cup whose first
  component is mirrored and whose sizes have an attach frame, none, or no geometry; one
  naming a file outside the folder; one whose geometry does not decrypt.
*/
const char OddModels[] = R"(<?xml version="1.0"?>
<XDL Version="1.0"><VME Type="zvlVMEGroup" Name="Top"><VME Type="zvlVMEGroup" Name="Test Maker">
<VME Type="zvlVMEGroup" Name="Mirrored Cup">
 <TArray><TItem Tag="MODEL_MIRROR_FLAG" Mult="1" Type="NUM"><TC>1</TC></TItem></TArray>
 <VME Type="zvlVMEGroup" Name="Shell">
  <TArray><TItem Tag="KAVOR_COMPONENT_VISIBILITY" Mult="1" Type="NUM"><TC>1</TC></TItem></TArray>
  <VME Type="zvlVMEGroup" Name="Small">
   <TArray><TItem Tag="KAVOR_DB_DATA_FILE" Mult="1" Type="STR"><TC>small.dat</TC></TItem></TArray>
   <VME Type="zvlVMEGroup" Name="Liner Frame">
    <VMatrix><Matrix TimeStamp="0">1 0 0 0 0 1 0 0 0 0 1 3 0 0 0 1</Matrix></VMatrix>
   </VME>
  </VME>
  <VME Type="zvlVMEGroup" Name="Large">
   <TArray><TItem Tag="KAVOR_DB_DATA_FILE" Mult="1" Type="STR"><TC>large.dat</TC></TItem></TArray>
  </VME>
  <VME Type="zvlVMEGroup" Name="Hollow"></VME>
 </VME>
 <VME Type="zvlVMEGroup" Name="Liner">
  <TArray><TItem Tag="KAVOR_COMPONENT_VISIBILITY" Mult="1" Type="NUM"><TC>1</TC></TItem></TArray>
  <VME Type="zvlVMEGroup" Name="Inner">
   <TArray><TItem Tag="KAVOR_DB_DATA_FILE" Mult="1" Type="STR"><TC>small.dat</TC></TItem></TArray>
  </VME>
 </VME>
</VME>
<VME Type="zvlVMEGroup" Name="Escaping Cup">
 <TArray><TItem Tag="KAVOR_COMPONENT_VISIBILITY" Mult="1" Type="NUM"><TC>1</TC></TItem></TArray>
 <VME Type="zvlVMEGroup" Name="Out">
  <TArray><TItem Tag="KAVOR_DB_DATA_FILE" Mult="1" Type="STR"><TC>../small.dat</TC></TItem></TArray>
 </VME>
</VME>
<VME Type="zvlVMEGroup" Name="Broken Cup">
 <TArray><TItem Tag="KAVOR_COMPONENT_VISIBILITY" Mult="1" Type="NUM"><TC>1</TC></TItem></TArray>
 <VME Type="zvlVMEGroup" Name="Bad">
  <TArray><TItem Tag="KAVOR_DB_DATA_FILE" Mult="1" Type="STR"><TC>garbage.dat</TC></TItem></TArray>
 </VME>
</VME>
</VME></VME></XDL>
)";

class appVMEProsthesisTest : public appPlanningTest
{
protected:
  // The database is loaded, extended and saved again, so every case sees the demonstration models
  // plus the entries added here.
  void SetUp() override
  {
    appPlanningTest::SetUp();
    InstallDemoDatabase();
    qorWriteFile(DataBase() / "Odd.xdl", OddModels);
    qorWriteFile(DataBase() / "Empty.xdl", "<?xml version=\"1.0\"?><XDL Version=\"1.0\"/>");
    // The Broken Cup's only size names this file, so loading that model ends in "Decryption
    // Error!".
    qorWriteFile(DataBase() / "garbage.dat", "not encrypted at all");
    WriteGeometry(DataBase() / "small.dat", 5, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
    WriteGeometry(DataBase() / "large.dat", 9, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
    qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
    ASSERT_EQ(db->LoadDB(), QOR_OK);
    // Missing Cup has no node in Odd.xdl, which gives "Prosthesis model not found!".
    for (const char *model : { "Mirrored Cup", "Escaping Cup", "Broken Cup", "Missing Cup" })
    {
      db->AddModel("Test Maker", model, "Odd.xdl", appProsthesisDB::ACETABULAR);
    }
    // Outside Cup names a document above the database folder and is refused before anything is
    // read.
    db->AddModel("Test Maker", "Outside Cup", "../Odd.xdl", appProsthesisDB::ACETABULAR);
    db->AddModel("Test Maker", "Empty Cup", "Empty.xdl", appProsthesisDB::ACETABULAR);
    ASSERT_EQ(db->SaveDB(), QOR_OK);
    // m_Up hears what the storage's tree is told, such as the changed and reset ids counted below;
    // TearDown detaches it first.
    m_Storage->SetListener(&m_Up);
  }

  void TearDown() override
  {
    m_Storage->SetListener(nullptr);
    appPlanningTest::TearDown();
  }

  /** The prosthesis's children that are copies of a model document. */
  static int ModelCopies(appVMEProsthesis *prosthesis)
  {
    // Counts children by name, so a load that left an old copy behind would show 2.
    int copies = 0;
    for (int i = 0; i < prosthesis->GetNumberOfChildren(); ++i)
    {
      copies += qorString::Equals(prosthesis->GetChild(i)->GetName(), APP_NODE_PROSTHESIS_MODEL);
    }
    return copies;
  }

  /** Picks the size in the component's list as the user does. */
  static void PickSize(appVMEProsthesisComponent *component, int index)
  {
    auto lists = qorFindControls<wxListBox>(component->GetGui(), appVMEProsthesisComponent::ID_SIZE_LIST);
    ASSERT_EQ(lists.size(), 1u);
    // SetSelection alone raises no wx event, so the listbox command is sent by hand with the same
    // index.
    lists[0]->SetSelection(index);
    qorSendCommand(lists[0], wxEVT_LISTBOX, index);
  }

  static std::vector<std::string> Names(appVMEProsthesis *prosthesis)
  {
    std::vector<std::string> names;
    for (int i = 0; i < prosthesis->GetNumberOfComponents(); ++i)
    {
      names.push_back(prosthesis->GetComponent(i)->GetName());
    }
    return names;
  }

  static int Points(qorVME *node)
  {
    node->GetOutput()->Update();
    vtkPolyData *surface = vtkPolyData::SafeDownCast(node->GetOutput()->GetVTKData());
    return surface ? static_cast<int>(surface->GetNumberOfPoints()) : -1;
  }

  /** The node's local pose at time 0, row by row. */
  static std::vector<double> Pose(qorVME *node)
  {
    qorMatrix pose;
    node->GetOutput()->GetMatrix(pose, 0);
    std::vector<double> elements(pose.GetElements(), pose.GetElements() + 16);
    for (double &e : elements)
    {
      // Rounding to six decimals hides float noise, and adding 0.0 turns -0.0 into 0.0, so vectors
      // can be compared exactly.
      e = std::round(e * 1e6) / 1e6 + 0.0;
    }
    return elements;
  }

  /** A turn about y by `degrees`, then a move up z by `rise`, as the demonstration frames. */
  static std::vector<double> Frame(double degrees, double rise)
  {
    // The returned matrix is row-major: row 0 is (c, 0, s), row 2 is (-s, 0, c) with rise in
    // element 11. For example, Frame(-45, 2) has c = 0.707107 and s = -0.707107.
    const double c = std::round(std::cos(degrees * M_PI / 180) * 1e6) / 1e6;
    const double s = std::round(std::sin(degrees * M_PI / 180) * 1e6) / 1e6 + 0.0;
    return { c, 0, s, 0, 0, 1, 0, 0, -s + 0.0, 0, c, rise, 0, 0, 0, 1 };
  }

  static std::string Tag(qorVME *node, const char *name)
  {
    qorTagItem *tag = node->GetTagArray()->GetTag(name);
    return tag ? tag->GetValue() : "(none)";
  }

  /** The demonstration cup, loaded and placed on the right side of a 0..100 cube volume. */
  appVMEProsthesis *AddPlacedRightCup();

  qorEventRecorder m_Up;
};
} // namespace

// Demo Stem Right loads three components chained parent to child, and GetComponent answers nullptr
// for -1 and 3. The stem part, the head and the prosthesis's first child carry the tree visibility
// tag "0".
TEST_F(appVMEProsthesisTest, BuildsTheStemNeckAndHeadChain)
{
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  EXPECT_TRUE(stem->GetModelLoaded());
  EXPECT_STREQ(stem->GetName(), "Demo Stem Right -- Demo Implants");
  EXPECT_EQ(Tag(stem, APP_TAG_MANUFACTURE_NAME), "Demo Implants");
  EXPECT_EQ(Tag(stem, APP_TAG_MODEL_NAME), "Demo Stem Right");
  EXPECT_EQ(stem->GetBendingAngle(), 8);
  EXPECT_FALSE(stem->GetMirror());
  EXPECT_STREQ(stem->GetLink(APP_LINK_MODEL_DATA)->GetName(), "Demo Stem Right");
  ASSERT_EQ(Names(stem), (std::vector<std::string>{ "Stem", "Neck", "Head" }));

  appVMEProsthesisComponent *stemPart = stem->GetComponent(0);
  appVMEProsthesisComponent *neck = stem->GetComponent(1);
  appVMEProsthesisComponent *head = stem->GetComponent(2);
  EXPECT_EQ(stemPart->GetParent(), stem);
  EXPECT_EQ(neck->GetParent(), stemPart);
  EXPECT_EQ(head->GetParent(), neck);
  EXPECT_EQ(stem->GetComponent(-1), nullptr);
  EXPECT_EQ(stem->GetComponent(3), nullptr);
  EXPECT_EQ(neck->GetSizeList(), (std::vector<qorString>{ "Short", "Long" }));
  EXPECT_EQ(Tag(head, APP_TAG_SIZE_NAME), "28 mm");
  // GetComponentInDB links each component to its group in the model copy, here the group named
  // "Neck".
  EXPECT_STREQ(neck->GetComponentInDB()->GetName(), "Neck");
  for (qorVME *hidden : { static_cast<qorVME *>(stemPart), static_cast<qorVME *>(head),
                          stem->GetFirstChild() })
  {
    EXPECT_EQ(Tag(hidden, APP_TAG_VISIBLE_IN_THE_TREE), "0") << hidden->GetName();
  }
  // Each component sits on the attach frame of the previous one's first size.
  EXPECT_EQ(Pose(stemPart), Frame(0, 0));
  EXPECT_EQ(Pose(neck), Frame(-45, 2));
  EXPECT_EQ(Pose(head), Frame(0, 25));
  EXPECT_GT(Points(head), 0);
  // The prosthesis's own data is the corner outline of its components.
  EXPECT_GT(Points(stem), 0);
}

// Picking index 2 on the stem tags it "Size 3", moves the neck to Frame(45, 6) and lowers the
// lowest visible z from -110 to -130. Picking the neck's second size moves the head to Frame(0,
// 32). Each pick gives one camera update and one changed event from the prosthesis.
TEST_F(appVMEProsthesisTest, ChangesSizesAndMovesTheNextComponent)
{
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Left"), QOR_OK);
  appVMEProsthesisComponent *stemPart = stem->GetComponent(0);
  appVMEProsthesisComponent *neck = stem->GetComponent(1);
  appVMEProsthesisComponent *head = stem->GetComponent(2);
  double low = 0;
  double high = 0;
  stem->GetComponentsZRange(low, high);
  EXPECT_NEAR(low, -110, 1e-3);

  const size_t heard = m_Up.Events.size();
  const int updates = m_Logic.CameraUpdates;
  PickSize(stemPart, 2);
  EXPECT_EQ(Tag(stemPart, APP_TAG_SIZE_NAME), "Size 3");
  EXPECT_EQ(Pose(neck), Frame(45, 6));
  stem->GetComponentsZRange(low, high);
  EXPECT_NEAR(low, -130, 1e-3);
  PickSize(neck, 1);
  EXPECT_EQ(Pose(head), Frame(0, 32));
  EXPECT_EQ(m_Logic.CameraUpdates, updates + 2);
  int changed = 0;
  // Counts only changed events sent by this prosthesis, from the mark taken before the first pick.
  for (size_t i = heard; i < m_Up.Events.size(); ++i)
  {
    changed += m_Up.Events[i].Id == appVMEProsthesis::GetProsthesisChangedId() &&
               m_Up.Events[i].Sender == stem;
  }
  EXPECT_EQ(changed, 2);

  // A size the model copy no longer lists: no geometry, and the next component at the
  // identity.
  stemPart->GetComponentInDB()->GetChild(1)->SetName("Renamed");
  PickSize(stemPart, 1);
  EXPECT_EQ(Points(stemPart), 0);
  EXPECT_EQ(Pose(neck), Frame(0, 0));

  // Hidden components have no z range.
  for (int i = 0; i < stem->GetNumberOfComponents(); ++i)
  {
    auto boxes = qorFindControls<wxCheckBox>(stem->GetComponent(i)->GetGui(), appVMEProsthesisComponent::ID_SHOW);
    ASSERT_EQ(boxes.size(), 1u);
    boxes[0]->SetValue(false);
    qorSendCommand(boxes[0], wxEVT_CHECKBOX);
  }
  stem->GetComponentsZRange(low, high);
  // With every component hidden through its box, the range is the empty 1e299..-1e299 while the
  // head still has points: hiding changes the range, not the surface.
  EXPECT_EQ(low, 1e299);
  EXPECT_EQ(high, -1e299);
  EXPECT_GT(Points(head), 0);
}

// Mirrored Cup carries MODEL_MIRROR_FLAG 1, so GetMirror is true and the shell's pose negates x
// and y, a half turn about z. The shell's first size, Small, holds a Liner Frame raised 3 along z,
// which places the liner at Frame(0, 3).
TEST_F(appVMEProsthesisTest, TurnsAMirroredModelsFirstComponent)
{
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  ASSERT_EQ(Load(cup, "Test Maker", "Mirrored Cup"), QOR_OK);
  EXPECT_TRUE(cup->GetMirror());
  EXPECT_EQ(cup->GetBendingAngle(), 0);
  appVMEProsthesisComponent *shell = cup->GetComponent(0);
  appVMEProsthesisComponent *liner = cup->GetComponent(1);
  EXPECT_EQ(Pose(shell), (std::vector<double>{ -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }));
  EXPECT_EQ(Pose(liner), Frame(0, 3));

  // A size without attach frame leaves the next component where it is.
  PickSize(shell, 1);
  EXPECT_EQ(Pose(liner), Frame(0, 3));
  EXPECT_GT(Points(shell), 0);
  // A size without geometry file gives an empty surface.
  PickSize(shell, 2);
  EXPECT_EQ(Points(shell), 0);
  EXPECT_EQ(Tag(shell, APP_TAG_SIZE_NAME), "Large");
  EXPECT_TRUE(NewBoxes().empty());

  qorEventRecorder pipe;
  liner->AddObserver(&pipe);
  const int updates = m_Logic.CameraUpdates;
  // One call reaches every component: the liner's observer hears one highlight-on id, and the
  // whole call makes a single camera update.
  cup->SetComponentsHighlight(true);
  EXPECT_EQ(pipe.Ids(), std::vector<int>{ appVMEProsthesisComponent::GetHighlightOnId() });
  EXPECT_EQ(m_Logic.CameraUpdates, updates + 1);
  liner->RemoveObserver(&pipe);
}

// A failed first load leaves a fresh node without children. For an already loaded cup, each
// failing row raises its own message and keeps the components, their parent, the single model
// copy, the names, the model tag and the model link.
TEST_F(appVMEProsthesisTest, AFailedLoadKeepsTheModelInPlace)
{
  appVMEProsthesis *fresh = AddProsthesis(appProsthesisDB::ACETABULAR);
  ASSERT_EQ(Load(fresh, "Test Maker", "Broken Cup"), QOR_ERROR);
  EXPECT_FALSE(fresh->GetModelLoaded());
  EXPECT_EQ(fresh->GetNumberOfChildren(), 0);

  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  ASSERT_EQ(Load(cup, "Test Maker", "Mirrored Cup"), QOR_OK);
  const std::vector<appVMEProsthesisComponent *> before = { cup->GetComponent(0), cup->GetComponent(1) };
  struct Case
  {
    const char *Manufacturer;
    const char *Model;
    const char *Message;
  };
  // The rows cover an unknown manufacturer, a document path leaving the folder, a document without
  // content, a model absent from its document, a geometry path leaving the folder and geometry
  // that does not decrypt.
  const Case cases[] = {
    { "Nobody", "Mirrored Cup", "Error Open DB!" },
    { "Test Maker", "Outside Cup", "The prosthesis database names a file outside its folder: ../Odd.xdl" },
    { "Test Maker", "Empty Cup", "Error Parsing!" },
    { "Test Maker", "Missing Cup", "Prosthesis model not found!" },
    { "Test Maker", "Escaping Cup", "The prosthesis database names a file outside its folder: ../small.dat" },
    { "Test Maker", "Broken Cup", "Decryption Error!" },
  };
  for (const Case &c : cases)
  {
    const size_t boxes = NewBoxes().size();
    EXPECT_EQ(Load(cup, c.Manufacturer, c.Model), QOR_ERROR) << c.Model;
    // ASSERT_GT rather than exactly one box: a row may raise several, and only the last is
    // compared.
    ASSERT_GT(NewBoxes().size(), boxes) << c.Model;
    EXPECT_EQ(NewBoxes().back(), c.Message);
    EXPECT_TRUE(cup->GetModelLoaded());
    EXPECT_EQ(cup->GetComponent(0), before[0]) << c.Model;
    EXPECT_EQ(cup->GetComponent(1), before[1]) << c.Model;
    EXPECT_EQ(before[0]->GetParent(), cup) << c.Model;
    EXPECT_EQ(ModelCopies(cup), 1) << c.Model;
    EXPECT_STREQ(cup->GetModelName(), "Mirrored Cup");
    EXPECT_STREQ(cup->GetManufacturerName(), "Test Maker");
    EXPECT_EQ(Tag(cup, APP_TAG_MODEL_NAME), "Mirrored Cup");
    EXPECT_STREQ(cup->GetLink(APP_LINK_MODEL_DATA)->GetName(), "Mirrored Cup");
  }

  // A model that loads replaces the components and leaves one model copy.
  ASSERT_EQ(Load(cup, "Demo Implants", "Demo Cup"), QOR_OK);
  EXPECT_EQ(Names(cup), std::vector<std::string>{ "Demo Cup" });
  EXPECT_EQ(ModelCopies(cup), 1);
  EXPECT_EQ(m_Logic.Shows.size(), 2u);
  EXPECT_STREQ(cup->GetName(), "Demo Cup -- Demo Implants");
}

// CheckDB succeeds while femoral models exist. After a database holding only an acetabular entry
// is saved over it, CheckDB gives the "no Femoral" box. With the file removed, it gives the
// loading error box.
TEST_F(appVMEProsthesisTest, ChecksTheDatabaseBeforeChoosing)
{
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  EXPECT_EQ(stem->CheckDB(), QOR_OK);
  qorSmartPointer<appProsthesisDB> cupsOnly = appProsthesisDB::New();
  cupsOnly->AddModel("Test Maker", "Cup", "Odd.xdl", appProsthesisDB::ACETABULAR);
  ASSERT_EQ(cupsOnly->SaveDB(), QOR_OK);
  EXPECT_EQ(stem->CheckDB(), QOR_ERROR);
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{ "There are no Femoral prosthesis in the DB!" });
  std::filesystem::remove(DataBase() / appProsthesisDB::FILE_NAME);
  EXPECT_EQ(stem->CheckDB(), QOR_ERROR);
  EXPECT_EQ(NewBoxes().back(), "Error loading prosthesis in the DB!");
}

namespace
{
/** The control of the panel made for the module id; fails the test when there is not one. */
template <class T>
T *appProsthesisControl(qorGUI *gui, int moduleId)
{
  // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
  // returning void; callers get nullptr and check it themselves.
  auto controls = qorFindControls<T>(gui, moduleId);
  EXPECT_EQ(controls.size(), 1u) << moduleId;
  return controls.size() == 1 ? controls[0] : nullptr;
}

/** The panels held by the prosthesis panel's components part, in order. */
std::vector<wxWindow *> appProsthesisComponentPanels(appVMEProsthesis *prosthesis)
{
  // The components' part is found as the parent of the first component's panel, so the prosthesis
  // must have at least one component; the order comes from that part's sizer.
  std::vector<wxWindow *> panels;
  qorGUI *first = prosthesis->GetComponent(0)->GetGui();
  wxWindow *part = first->GetParent();
  EXPECT_EQ(part->GetParent(), prosthesis->GetGui());
  for (wxSizerItem *item : part->GetSizer()->GetChildren())
  {
    panels.push_back(item->GetWindow());
  }
  return panels;
}
} // namespace

// A stem with neck size Long, a lock tag of "yes" and translation (5, -7, 12) is saved, then
// reopened after the database folder is removed. The reopened node reports no model until it is
// brought up to date. The rebuild then restores names, sizes, head pose, geometry, bending angle
// and panels, with one changed event. The "yes" lock reads back as unlocked, with the tag
// rewritten as "false".
TEST_F(appVMEProsthesisTest, ComesBackFromASavedProjectWithoutTheDatabase)
{
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  PickSize(stem->GetComponent(1), 1);
  stem->SetTagString(APP_TAG_PROSTHESIS_LOCKED, "yes");
  qorMatrix placed;
  // Elements 3, 7 and 11 are the x, y and z translations of the row-major matrix.
  placed.GetElements()[3] = 5;
  placed.GetElements()[7] = -7;
  placed.GetElements()[11] = 12;
  stem->SetAbsMatrix(placed);
  ASSERT_EQ(m_Storage->Store(), 0);
  const std::vector<double> headPose = Pose(stem->GetComponent(2));
  // Removing the whole folder means the rebuild cannot read the database or its geometry files.
  std::filesystem::remove_all(DataBase());

  const std::unique_ptr<qorVMEStorage> opened(qorVMEStorage::New());
  opened->SetURL(m_Storage->GetURL());
  ASSERT_EQ(opened->Restore(), 0);
  appVMEProsthesis *back = appVMEProsthesis::SafeDownCast(opened->GetRoot()->GetFirstChild());
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->GetModelLoaded());
  qorEventRecorder up;
  opened->SetListener(&up);
  // The femoral accept test brings the node up to date, which rebuilds it.
  EXPECT_TRUE(appAcceptFemoralProsthesis(back));
  opened->SetListener(nullptr);
  EXPECT_TRUE(back->GetModelLoaded());
  EXPECT_EQ(up.Count(appVMEProsthesis::GetProsthesisChangedId()), 1);
  EXPECT_STREQ(back->GetModelName(), "Demo Stem Right");
  EXPECT_STREQ(back->GetManufacturerName(), "Demo Implants");
  ASSERT_EQ(Names(back), (std::vector<std::string>{ "Stem", "Neck", "Head" }));
  EXPECT_EQ(back->GetComponent(1)->GetSelectedSize(), qorString("Long"));
  EXPECT_EQ(back->GetComponent(2)->GetSizeList().size(), 3u);
  EXPECT_EQ(Pose(back->GetComponent(2)), headPose);
  EXPECT_GT(Points(back->GetComponent(2)), 0);
  EXPECT_FALSE(back->GetLocked());
  EXPECT_EQ(Tag(back, APP_TAG_PROSTHESIS_LOCKED), "false");
  EXPECT_EQ(back->GetBendingAngle(), 8);
  // Its panel holds the rebuilt components' panels in chain order.
  std::vector<wxWindow *> chain;
  for (int i = 0; i < back->GetNumberOfComponents(); ++i)
  {
    chain.push_back(back->GetComponent(i)->GetGui());
  }
  EXPECT_EQ(appProsthesisComponentPanels(back), chain);
  // Each size list shows the stored size.
  for (int i = 0; i < back->GetNumberOfComponents(); ++i)
  {
    auto lists = qorFindControls<wxListBox>(back->GetComponent(i)->GetGui(),
                                            appVMEProsthesisComponent::ID_SIZE_LIST);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->GetStringSelection(), back->GetComponent(i)->GetSelectedSize().ToWx()) << i;
  }
  // The pose rows show the stored pose.
  const double position[3] = { 5, -7, 12 };
  // The first three pose rows hold x, y and z in that order.
  for (int row = 0; row < 3; ++row)
  {
    double shown = 0;
    ASSERT_TRUE(appProsthesisControl<wxTextCtrl>(back->GetGui(), appVMEProsthesis::GetPoseEntryId(row))
                  ->GetValue()
                  .ToDouble(&shown));
    EXPECT_NEAR(shown, position[row], 1e-9) << row;
  }
}

// After a reopen, sizes picked at index 3 and 0 must give shell widths along x of 44 + 4 * size,
// that is 56 and 44 within 0.5, with no message box.
TEST_F(appVMEProsthesisTest, SizesChosenAfterAReopenLoadFromTheModelsOwnFolder)
{
  // The demonstration models lie in a folder of their own, beside models of the database
  // folder itself.
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  ASSERT_EQ(Load(cup, "Demo Implants", "Demo Cup"), QOR_OK);
  ASSERT_EQ(m_Storage->Store(), 0);
  const std::unique_ptr<qorVMEStorage> opened(qorVMEStorage::New());
  opened->SetURL(m_Storage->GetURL());
  ASSERT_EQ(opened->Restore(), 0);
  appVMEProsthesis *back = appVMEProsthesis::SafeDownCast(opened->GetRoot()->GetFirstChild());
  ASSERT_NE(back, nullptr);
  back->Update();
  ASSERT_EQ(back->GetNumberOfComponents(), 1);
  appVMEProsthesisComponent *shell = back->GetComponent(0);
  for (int size : { 3, 0 })
  {
    PickSize(shell, size);
    double bounds[6];
    shell->GetOutput()->GetBoundsArray(bounds);
    // bounds holds (xmin, xmax, ymin, ymax, zmin, zmax), so elements 1 minus 0 is the x width.
    EXPECT_NEAR(bounds[1] - bounds[0], 44 + 4 * size, 0.5) << shell->GetSelectedSize().GetCStr();
  }
  EXPECT_TRUE(NewBoxes().empty());
}

namespace
{
/** A gray volume spanning 0..100 on every axis. */
qorVME *appProsthesisCubeVolume()
{
  // Eleven samples 10 apart span (11 - 1) * 10 = 100 on each axis.
  vtkNew<vtkImageData> image;
  image->SetDimensions(11, 11, 11);
  image->SetSpacing(10, 10, 10);
  image->AllocateScalars(VTK_SHORT, 1);
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  EXPECT_EQ(volume->SetData(image, 0), 0);
  return volume;
}

/** The node's absolute position and orientation, rounded to micrometres and microdegrees. */
std::vector<double> appProsthesisAbsPose(qorVME *node)
{
  double position[3];
  double orientation[3];
  node->GetOutput()->GetAbsPose(position, orientation);
  std::vector<double> pose{ position[0],    position[1],    position[2],
                            orientation[0], orientation[1], orientation[2] };
  for (double &value : pose)
  {
    // Rounded and offset by 0.0 as in Pose, so -0.0 and float noise do not upset exact comparison.
    value = std::round(value * 1e6) / 1e6 + 0.0;
  }
  return pose;
}

// The side tag is set on the root before the cup is added. A failed load returns nullptr, so
// callers ASSERT_NE before use; EXPECT is used here because the function returns a pointer.
appVMEProsthesis *appVMEProsthesisTest::AddPlacedRightCup()
{
  qorVME *volume = appProsthesisCubeVolume();
  EXPECT_EQ(Root()->AddChild(volume), QOR_OK);
  Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, APP_SIDE_RIGHT, qorTagItem::STRING);
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  cup->SetVolume(volume);
  EXPECT_EQ(Load(cup, "Demo Implants", "Demo Cup"), QOR_OK);
  return cup->GetModelLoaded() ? cup : nullptr;
}
} // namespace

// In the 0..100 cube, ResetPose puts the cup at (30, 60, 75) turned 45 about y on the right, and
// at (70, 60, 75) turned -45 on the left. The left x mirrors the right about the middle: 100 - 30
// = 70. GetPosition reports the same position as the absolute pose.
TEST_F(appVMEProsthesisTest, ResetPlacesTheCupInTheVolumeOnTheOperatedSide)
{
  qorVME *volume = appProsthesisCubeVolume();
  ASSERT_EQ(Root()->AddChild(volume), QOR_OK);
  const struct
  {
    const char *Side;
    std::vector<double> Pose;
  } cases[] = {
    { APP_SIDE_RIGHT, { 30, 60, 75, 0, 45, 0 } },
    { APP_SIDE_LEFT, { 70, 60, 75, 0, -45, 0 } },
  };
  for (const auto &c : cases)
  {
    Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, c.Side, qorTagItem::STRING);
    appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
    cup->SetVolume(volume);
    cup->ResetPose();
    EXPECT_EQ(appProsthesisAbsPose(cup), c.Pose) << c.Side;
    const double *position = cup->GetPosition();
    EXPECT_EQ(std::vector<double>(position, position + 3),
              std::vector<double>(c.Pose.begin(), c.Pose.begin() + 3));
    // Detaching each cup keeps the next row from seeing the previous one.
    ASSERT_EQ(cup->ReparentTo(nullptr), QOR_OK);
  }
}

// After the cup is placed, loading the stem with reset on centres the head's bounding box on the
// cup's position (30, 60, 75).
TEST_F(appVMEProsthesisTest, ResetBringsTheStemsHeadOntoTheCupAndModifyKeepsThePose)
{
  appVMEProsthesis *cup = AddPlacedRightCup();
  ASSERT_NE(cup, nullptr);
  qorVME *volume = cup->GetVolume();
  ASSERT_EQ(appProsthesisAbsPose(cup), (std::vector<double>{ 30, 60, 75, 0, 45, 0 }));
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  stem->SetVolume(volume);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  double head[6];
  stem->GetComponent(stem->GetNumberOfComponents() - 1)->GetOutput()->GetBoundsArray(head);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR((head[2 * i] + head[2 * i + 1]) / 2, (std::vector<double>{ 30, 60, 75 })[i], 1e-6);
  }
  // Another model while placing on reset is off (the "Modify" button) keeps the pose.
  const std::vector<double> placed = appProsthesisAbsPose(stem);
  // Position (1, 2, 3) with a 10 degree turn about z, then applied, gives the pose the reload
  // below must keep.
  stem->SetPoseEntries(std::vector<double>{ 1, 2, 3 }.data(), std::vector<double>{ 0, 0, 10 }.data());
  stem->ApplyPoseEntries();
  const std::vector<double> moved = appProsthesisAbsPose(stem);
  stem->SetPlaceOnReset(false);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  EXPECT_EQ(appProsthesisAbsPose(stem), moved);
  stem->SetPlaceOnReset(true);
  stem->ResetPose();
  EXPECT_EQ(appProsthesisAbsPose(stem), placed);
}

// The rotation centre is a hidden child of the cup. Placed at x = 10, it follows a move of x to
// 11. A 90 degree turn about z then swings the cup's origin about it: the offset (-10, 0) from the
// centre turns to (0, -10), putting the origin at (11, -10, 0).
TEST_F(appVMEProsthesisTest, PoseValuesMoveTheNodeAndTurnItAboutTheRotationCentre)
{
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  ASSERT_EQ(Load(cup, "Demo Implants", "Demo Cup"), QOR_OK);
  qorVME *centre = cup->GetRotationRefSys();
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->GetParent(), cup);
  EXPECT_EQ(Tag(centre, APP_TAG_VISIBLE_IN_THE_TREE), "0");
  const double point[3] = { 10, 0, 0 };
  cup->SetRotationCenter(point);
  EXPECT_EQ(appProsthesisAbsPose(centre), (std::vector<double>{ 10, 0, 0, 0, 0, 0 }));

  // A step of the x position: moved by 1 along x, not turned.
  std::vector<double> position(cup->GetPosition(), cup->GetPosition() + 3);
  std::vector<double> orientation(cup->GetOrientation(), cup->GetOrientation() + 3);
  position[0] += 1;
  cup->SetPoseEntries(position.data(), orientation.data());
  cup->ApplyPoseEntries();
  EXPECT_EQ(appProsthesisAbsPose(cup), (std::vector<double>{ 1, 0, 0, 0, 0, 0 }));
  EXPECT_EQ(appProsthesisAbsPose(centre), (std::vector<double>{ 11, 0, 0, 0, 0, 0 }));

  // A turn about z by 90 degrees: about the centre, not about the node's origin.
  orientation[2] = 90;
  cup->SetPoseEntries(position.data(), orientation.data());
  cup->ApplyPoseEntries();
  EXPECT_EQ(appProsthesisAbsPose(centre), (std::vector<double>{ 11, 0, 0, 0, 0, 90 }));
  EXPECT_EQ(appProsthesisAbsPose(cup), (std::vector<double>{ 11, -10, 0, 0, 0, 90 }));
  // The panel's values follow the pose.
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(cup->GetOrientation()[i], (std::vector<double>{ 0, 0, 90 })[i], 1e-9);
    EXPECT_NEAR(cup->GetPosition()[i], (std::vector<double>{ 11, -10, 0 })[i], 1e-9);
  }
}

// For each of phases 0, 1 and 2, one changed event reaches the tree, yet the net result is a
// single step of 5 along x: only one phase moves the cup.
TEST_F(appVMEProsthesisTest, ATransformEventMovesOnlyOnADragStepAndAlwaysTellsTheTree)
{
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  ASSERT_EQ(Load(cup, "Demo Implants", "Demo Cup"), QOR_OK);
  qorMatrix step;
  step.GetElements()[3] = 5;
  step.Modified();
  for (long phase : { 0L, 1L, 2L })
  {
    const int heard = m_Up.Count(appVMEProsthesis::GetProsthesisChangedId());
    qorEvent event(this, 10177, &step);
    event.SetArg(phase);
    cup->ApplyTransformEvent(&event);
    EXPECT_EQ(m_Up.Count(appVMEProsthesis::GetProsthesisChangedId()), heard + 1);
  }
  EXPECT_EQ(appProsthesisAbsPose(cup), (std::vector<double>{ 5, 0, 0, 0, 0, 0 }));
  EXPECT_EQ(cup->GetPosition()[0], 5);
}

namespace
{
/** A drag event of the phase, with a move along x by `dx`, as a panel's behaviour sends it. */
void appProsthesisDrag(appGUITransformMouse *panel, long phase, double dx)
{
  // The panel's middle-button behaviour is the sender, as when the panel's own interactor drags.
  qorSmartPointer<qorMatrix> step = qorMatrix::New();
  step->GetElements()[3] = dx;
  step->Modified();
  qorInteractor *behaviour =
    panel->GetCompositor()->GetBehavior(qorInteractorCompositorMouse::MOUSE_MIDDLE);
  qorEvent drag(behaviour, DRAG_TRANSFORM, step.Get());
  drag.SetArg(phase);
  panel->OnEvent(&drag);
}
} // namespace

// Each component gets its own mouse panel. The panel's input is that component, its planning
// compositor is the component's behaviour and its reference system is the shared rotation centre.
// Its left-shift slot holds a shift behaviour that reports to the prosthesis.
TEST_F(appVMEProsthesisTest, EveryComponentGetsAMousePanelAndAShiftBehaviour)
{
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  ASSERT_EQ(stem->GetNumberOfTransformGuis(), 3);
  EXPECT_EQ(stem->GetTransformGui(3), nullptr);
  for (int i = 0; i < 3; ++i)
  {
    appGUITransformMouse *panel = stem->GetTransformGui(i);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetInputVME(), stem->GetComponent(i));
    EXPECT_EQ(stem->GetComponent(i)->GetBehavior(), panel->GetPlanningCompositor());
    EXPECT_EQ(panel->GetRefSysVME(), stem->GetRotationRefSys()) << "turns about the centre";
    appInteractorGenericMouse *shift = stem->GetShiftBehavior(i);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(panel->GetCompositor()->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT_SHIFT),
              shift);
    EXPECT_EQ(shift->GetListener(), stem);
    EXPECT_EQ(shift->GetVME(), stem->GetComponent(i));
  }

  // Locked, the components leave the mouse to the camera.
  stem->SetLocked(true);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(stem->GetComponent(i)->GetBehavior(), nullptr);
  }
  stem->SetLocked(false);
  EXPECT_EQ(stem->GetComponent(0)->GetBehavior(), stem->GetTransformGui(0)->GetCompositor());

  // A new model gets panels of its own; the old components lose theirs.
  qorSmartPointer<appVMEProsthesisComponent> oldHead = stem->GetComponent(2);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  EXPECT_EQ(stem->GetNumberOfTransformGuis(), 3);
  EXPECT_EQ(oldHead->GetBehavior(), nullptr);
  EXPECT_EQ(stem->GetTransformGui(2)->GetInputVME(), stem->GetComponent(2));

  // A reopened, locked prosthesis rebuilds its panels with their compositors detached.
  stem->SetLocked(true);
  ASSERT_EQ(m_Storage->Store(), 0);
  const std::unique_ptr<qorVMEStorage> opened(qorVMEStorage::New());
  opened->SetURL(m_Storage->GetURL());
  ASSERT_EQ(opened->Restore(), 0);
  appVMEProsthesis *back = appVMEProsthesis::SafeDownCast(opened->GetRoot()->GetFirstChild());
  ASSERT_NE(back, nullptr);
  back->Update();
  ASSERT_EQ(back->GetNumberOfTransformGuis(), 3);
  EXPECT_EQ(back->GetComponent(0)->GetBehavior(), nullptr);
  EXPECT_EQ(back->GetTransformGui(0)->GetRefSysVME(), back->GetRotationRefSys());
  back->SetLocked(false);
  EXPECT_EQ(back->GetComponent(0)->GetBehavior(), back->GetTransformGui(0)->GetCompositor());
}

// Drags of phase 0, then phase 1 with dx 4 and 6, then phase 2: the cup follows live to x = 30 + 4
// + 6 = 40. One operation runs only at phase 2, and the cup is the last selection. RunAction hands
// each operation to the manager so undo and redo can be tried.
TEST_F(appVMEProsthesisTest, AComponentDragMovesTheProsthesisAsOneUndoableMove)
{
  appVMEProsthesis *cup = AddPlacedRightCup();
  ASSERT_NE(cup, nullptr);
  qorOpManager manager;
  manager.VmeSelected(cup);
  m_Logic.RunAction = [&manager](qorOp *op) { manager.OpRun(op); };
  const std::vector<double> placed{ 30, 60, 75, 0, 45, 0 };
  ASSERT_EQ(appProsthesisAbsPose(cup), placed);
  appGUITransformMouse *panel = cup->GetTransformGui(0);
  ASSERT_NE(panel, nullptr);

  appProsthesisDrag(panel, 0, 0);
  appProsthesisDrag(panel, 1, 4);
  appProsthesisDrag(panel, 1, 6);
  const std::vector<double> moved{ 40, 60, 75, 0, 45, 0 };
  EXPECT_EQ(appProsthesisAbsPose(cup), moved);
  EXPECT_EQ(cup->GetPosition()[0], 40);
  EXPECT_EQ(m_Logic.OperationsRun, 0) << "the move is recorded on release";
  appProsthesisDrag(panel, 2, 0);
  EXPECT_EQ(m_Logic.OperationsRun, 1);
  EXPECT_EQ(appProsthesisAbsPose(cup), moved);

  ASSERT_FALSE(m_Logic.Selects.empty());
  EXPECT_EQ(m_Logic.Selects.back(), cup) << "the move is recorded on the prosthesis moved";

  // Undo and redo move the pose rows and tell the planning, as the drag did.
  auto *medLat = appProsthesisControl<wxTextCtrl>(cup->GetGui(), appVMEProsthesis::GetPoseEntryId(0));
  ASSERT_NE(medLat, nullptr);
  // Undo returns to placed and redo to moved. Each also rewrites the x entry in %g form and sends
  // at least one changed event.
  for (const auto &[undo, pose] : { std::pair{ true, placed }, { false, moved } })
  {
    const int changed = m_Up.Count(appVMEProsthesis::GetProsthesisChangedId());
    undo ? manager.OpUndo() : manager.OpRedo();
    EXPECT_EQ(appProsthesisAbsPose(cup), pose);
    EXPECT_EQ(cup->GetPosition()[0], pose[0]);
    EXPECT_EQ(medLat->GetValue(), wxString::Format("%g", pose[0]));
    EXPECT_GT(m_Up.Count(appVMEProsthesis::GetProsthesisChangedId()), changed);
  }

  // While an operation runs, and from any other sender, drags move nothing and record nothing.
  m_Logic.OperationRunning = true;
  for (long phase : { 0L, 1L, 2L })
  {
    appProsthesisDrag(panel, phase, 5);
  }
  m_Logic.OperationRunning = false;
  qorSmartPointer<qorMatrix> step = qorMatrix::New();
  step->GetElements()[3] = 5;
  for (long phase : { 0L, 1L, 2L })
  {
    // Sent by the test object rather than a panel behaviour, so the cup neither moves nor records
    // anything.
    qorEvent drag(this, DRAG_TRANSFORM, step.Get());
    drag.SetArg(phase);
    cup->OnEvent(&drag);
  }
  EXPECT_EQ(appProsthesisAbsPose(cup), moved);
  EXPECT_EQ(m_Logic.OperationsRun, 1);
  m_Logic.RunAction = nullptr;
  manager.ClearUndoStack();
}

// SetLocked writes the tag as "true" or "false", and GetLocked reads the state back.
TEST_F(appVMEProsthesisTest, TheLockIsKeptAsATag)
{
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  for (bool locked : { true, false })
  {
    cup->SetLocked(locked);
    EXPECT_EQ(cup->GetLocked(), locked);
    EXPECT_EQ(Tag(cup, APP_TAG_PROSTHESIS_LOCKED), locked ? "true" : "false");
  }
}

// The Modify label names the femoral type. Each of the six pose rows has an entry with its own
// tooltip.
TEST_F(appVMEProsthesisTest, ThePanelHoldsModifyTheComponentsThePoseRowsAndReset)
{
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  qorGUI *panel = stem->GetGui();
  ASSERT_NE(panel, nullptr);
  auto *modify = appProsthesisControl<wxButton>(panel, appVMEProsthesis::ID_MODIFY);
  ASSERT_NE(modify, nullptr);
  EXPECT_EQ(modify->GetLabel(), "Modify Femoral Prosthesis");
  ASSERT_NE(appProsthesisControl<wxButton>(panel, appVMEProsthesis::ID_RESET), nullptr);

  const struct
  {
    const char *Tooltip;
  } rows[] = { { "Medio-Lateral (Translate X)" }, { "Antero-Posterior (Translate Y)" },
               { "Proximo-Distal (Translate Z)" }, { "Sagittal Plane (Rotate X)" },
               { "Frontal Plane (Rotate Y)" },    { "Transverse Plane (Rotate Z)" } };
  for (int row = 0; row < 6; ++row)
  {
    const int id = appVMEProsthesis::GetPoseEntryId(row);
    auto *entry = appProsthesisControl<wxTextCtrl>(panel, id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetToolTipText(), rows[row].Tooltip);
    // The row's two step buttons use the entry's id plus 1 and plus 2.
    EXPECT_EQ(qorFindControls<wxButton>(panel, id + 1).size(), 1u) << row;
    EXPECT_EQ(qorFindControls<wxButton>(panel, id + 2).size(), 1u) << row;
  }

  // The components' panels sit in the panel in chain order, and a size picked there loads.
  std::vector<wxWindow *> chain;
  for (int i = 0; i < stem->GetNumberOfComponents(); ++i)
  {
    chain.push_back(stem->GetComponent(i)->GetGui());
  }
  EXPECT_EQ(appProsthesisComponentPanels(stem), chain);
  // Every size in sight.
  panel->SetSize(panel->GetMinSize());
  panel->Show();
  m_Frame.Frame->Show();
  for (int i = 0; i < stem->GetNumberOfComponents(); ++i)
  {
    auto lists =
      qorFindControls<wxListBox>(stem->GetComponent(i)->GetGui(), appVMEProsthesisComponent::ID_SIZE_LIST);
    ASSERT_EQ(lists.size(), 1u);
    const int sizes = static_cast<int>(lists[0]->GetCount());
    EXPECT_TRUE(qorPumpEventsUntil([&] { return lists[0]->GetCountPerPage() >= sizes; }))
      << i << ": " << lists[0]->GetCountPerPage() << " of " << sizes;
  }
  // On the right stem, index 2 tags "Size 3" and moves the neck to Frame(-45, 6), where the left
  // stem gave Frame(45, 6).
  PickSize(stem->GetComponent(0), 2);
  EXPECT_EQ(Tag(stem->GetComponent(0), APP_TAG_SIZE_NAME), "Size 3");
  EXPECT_EQ(Pose(stem->GetComponent(1)), Frame(-45, 6));

  // Another model replaces the panels; the old ones leave the panel.
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  const std::vector<wxWindow *> after = appProsthesisComponentPanels(stem);
  ASSERT_EQ(after.size(), 3u);
  for (wxWindow *old : chain)
  {
    EXPECT_EQ(std::count(after.begin(), after.end(), old), 0);
  }
}

// Entries are absolute: typing 80 in row 2 sets z to 80 rather than adding to 75.
TEST_F(appVMEProsthesisTest, PoseRowsMoveTheProsthesisAndResetPlacesItAgain)
{
  appVMEProsthesis *cup = AddPlacedRightCup();
  ASSERT_NE(cup, nullptr);
  const std::vector<double> placed{ 30, 60, 75, 0, 45, 0 };
  ASSERT_EQ(appProsthesisAbsPose(cup), placed);
  qorGUI *panel = cup->GetGui();
  EXPECT_EQ(appProsthesisControl<wxButton>(panel, appVMEProsthesis::ID_MODIFY)->GetLabel(),
            "Modify Acetabular Prosthesis");

  // An edited Prox-Dist entry is the absolute z the prosthesis goes to.
  auto *proxDist = appProsthesisControl<wxTextCtrl>(panel, appVMEProsthesis::GetPoseEntryId(2));
  ASSERT_NE(proxDist, nullptr);
  proxDist->SetValue("80");
  qorSendCommand(proxDist, wxEVT_TEXT_ENTER);
  std::vector<double> expected{ 30, 60, 80, 0, 45, 0 };
  EXPECT_EQ(appProsthesisAbsPose(cup), expected);

  // Each step button changes its row's value by exactly 1, and the entry follows.
  const struct
  {
    int Row;
    int Step;
  } steps[] = { { 0, +1 }, { 1, -1 }, { 2, +1 }, { 4, +1 }, { 4, -1 }, { 5, -1 } };
  for (const auto &s : steps)
  {
    const int id = appVMEProsthesis::GetPoseEntryId(s.Row);
    // id + 1 steps the row down by 1 and id + 2 up by 1; rows 4 and 5 are turns in degrees about y
    // and z.
    Click(panel, s.Step > 0 ? id + 2 : id + 1);
    expected[s.Row] += s.Step;
    EXPECT_EQ(appProsthesisAbsPose(cup), expected) << s.Row << " " << s.Step;
    double shown = 0;
    ASSERT_TRUE(appProsthesisControl<wxTextCtrl>(panel, id)->GetValue().ToDouble(&shown));
    EXPECT_NEAR(shown, expected[s.Row], 1e-9) << s.Row;
  }

  // Reset returns to the placed pose and rewrites the entries, so row 2 shows 75 again.
  Click(panel, appVMEProsthesis::ID_RESET);
  EXPECT_EQ(appProsthesisAbsPose(cup), placed);
  double shown = 0;
  ASSERT_TRUE(proxDist->GetValue().ToDouble(&shown));
  EXPECT_NEAR(shown, 75, 1e-9);
}

// A typed z and a step up of x are two operations. Two undos go back through typed to placed, and
// the entry shows "75"; a redo shows "80" again.
TEST_F(appVMEProsthesisTest, ATypedPoseIsOneUndoableMove)
{
  appVMEProsthesis *cup = AddPlacedRightCup();
  ASSERT_NE(cup, nullptr);
  qorOpManager manager;
  manager.VmeSelected(cup);
  m_Logic.RunAction = [&manager](qorOp *op) { manager.OpRun(op); };
  qorGUI *panel = cup->GetGui();
  auto *proxDist = appProsthesisControl<wxTextCtrl>(panel, appVMEProsthesis::GetPoseEntryId(2));
  ASSERT_NE(proxDist, nullptr);
  const std::vector<double> placed{ 30, 60, 75, 0, 45, 0 };
  const std::vector<double> typed{ 30, 60, 80, 0, 45, 0 };
  const std::vector<double> stepped{ 31, 60, 80, 0, 45, 0 };
  proxDist->SetValue("80");
  qorSendCommand(proxDist, wxEVT_TEXT_ENTER);
  Click(panel, appVMEProsthesis::GetPoseEntryId(0) + 2);
  EXPECT_EQ(appProsthesisAbsPose(cup), stepped);
  EXPECT_EQ(m_Logic.OperationsRun, 2) << "one move per typed value and per step";

  // Each undo restores one pose, newest first.
  manager.OpUndo();
  EXPECT_EQ(appProsthesisAbsPose(cup), typed);
  manager.OpUndo();
  EXPECT_EQ(appProsthesisAbsPose(cup), placed);
  EXPECT_EQ(proxDist->GetValue(), "75");
  manager.OpRedo();
  EXPECT_EQ(appProsthesisAbsPose(cup), typed);
  EXPECT_EQ(proxDist->GetValue(), "80");

  // Typed while an operation runs: the prosthesis moves, nothing is recorded.
  m_Logic.OperationRunning = true;
  proxDist->SetValue("90");
  qorSendCommand(proxDist, wxEVT_TEXT_ENTER);
  m_Logic.OperationRunning = false;
  EXPECT_EQ(appProsthesisAbsPose(cup)[2], 90);
  EXPECT_EQ(m_Logic.OperationsRun, 2);
  m_Logic.RunAction = nullptr;
  manager.ClearUndoStack();
}

// Locked, Modify, Reset and every control from ID_POSE_FIRST to ID_POSE_LAST are disabled, and
// only the first component's size list; unlocking enables them all.
TEST_F(appVMEProsthesisTest, ALockedProsthesisFreezesItsPoseControlsAndFirstSizeList)
{
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  qorGUI *panel = stem->GetGui();
  std::vector<int> nodeIds{ appVMEProsthesis::ID_MODIFY, appVMEProsthesis::ID_RESET };
  for (int id = appVMEProsthesis::ID_POSE_FIRST; id <= appVMEProsthesis::ID_POSE_LAST; ++id)
  {
    nodeIds.push_back(id);
  }
  for (bool locked : { true, false })
  {
    stem->SetLocked(locked);
    for (int id : nodeIds)
    {
      auto controls = qorFindControls<wxControl>(panel, id);
      ASSERT_FALSE(controls.empty()) << id;
      for (wxControl *control : controls)
      {
        EXPECT_EQ(control->IsThisEnabled(), !locked) << id;
      }
    }
    for (int i = 0; i < stem->GetNumberOfComponents(); ++i)
    {
      auto *sizes = appProsthesisControl<wxListBox>(stem->GetComponent(i)->GetGui(),
                                                    appVMEProsthesisComponent::ID_SIZE_LIST);
      // The other components' size lists stay enabled while locked.
      EXPECT_EQ(sizes->IsThisEnabled(), i != 0 || !locked) << i;
    }
  }
}

// After a step of x, Modify opens the models page for Demo Implants with place-on-reset off,
// offering only "Demo Stem" with the side suffix removed. Finish loads it, turns place-on-reset
// back on, closes the dialog, keeps the stepped pose and replaces the component panels.
TEST_F(appVMEProsthesisTest, ModifyOffersTheManufacturersModelsAndKeepsThePose)
{
  AddVolume(APP_SIDE_RIGHT);
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  qorGUI *panel = stem->GetGui();
  Click(panel, appVMEProsthesis::GetPoseEntryId(0) + 2);
  const std::vector<double> moved = appProsthesisAbsPose(stem);
  const std::vector<wxWindow *> before = appProsthesisComponentPanels(stem);

  std::vector<std::string> offered;
  bool placing = true;
  WhenModal(
    [&]
    {
      ASSERT_NE(stem->GetChooserList(), nullptr);
      for (const wxString &entry : stem->GetChooserList()->GetStrings())
      {
        offered.push_back(entry.utf8_string());
      }
      // Read inside the modal callback, while the page is open.
      placing = stem->GetPlaceOnReset();
      stem->GetChooserList()->SetStringSelection("Demo Stem");
      Click(stem->GetChooserDialog(), appVMEProsthesis::ID_FINISH);
    });
  Click(panel, appVMEProsthesis::ID_MODIFY);
  EXPECT_EQ(offered, std::vector<std::string>{ "Demo Stem" });
  EXPECT_FALSE(placing);
  EXPECT_TRUE(stem->GetPlaceOnReset());
  EXPECT_EQ(stem->GetChooserDialog(), nullptr);
  EXPECT_EQ(appProsthesisAbsPose(stem), moved);
  EXPECT_NE(appProsthesisComponentPanels(stem), before);

  // Without a database the button tells the user and opens no page.
  std::filesystem::remove(DataBase() / appProsthesisDB::FILE_NAME);
  const size_t boxes = NewBoxes().size();
  Click(panel, appVMEProsthesis::ID_MODIFY);
  ASSERT_GT(NewBoxes().size(), boxes);
  EXPECT_EQ(NewBoxes().back(), "Error loading prosthesis in the DB!");
  EXPECT_EQ(stem->GetChooserDialog(), nullptr);
}

namespace
{
/** Double-clicks the list's selected entry as the user does. */
void appProsthesisDoubleClick(wxListBox *list)
{
  ASSERT_NE(list, nullptr);
  qorSendCommand(list, wxEVT_LISTBOX_DCLICK, list->GetSelection());
}

/** The entries of the open chooser page's list. */
std::vector<std::string> appProsthesisOffered(appVMEProsthesis *prosthesis)
{
  std::vector<std::string> offered;
  if (wxListBox *list = prosthesis->GetChooserList())
  {
    for (const wxString &entry : list->GetStrings())
    {
      offered.push_back(entry.utf8_string());
    }
  }
  return offered;
}
} // namespace

// On the right side, names ending in " Right" are offered without it, and those ending in " Left"
// are left out. "Left W Right" becomes "Left W", and "Rightward", which has no suffix, is never
// offered. The second row sets the side tag to the plain string "Left".
TEST_F(appVMEProsthesisTest, TheFemoralModelPageListsTheOperatedSideByItsSuffix)
{
  qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
  ASSERT_EQ(db->LoadDB(), QOR_OK);
  for (const char *model : { "X Right", "X Left", "Y Right", "Right Z Left", "Left W Right", "Rightward" })
  {
    db->AddModel("Side Maker", model, "Odd.xdl", appProsthesisDB::FEMORAL);
  }
  ASSERT_EQ(db->SaveDB(), QOR_OK);
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(stem->CheckDB(), QOR_OK);
  stem->SetManufacturerName("Side Maker");
  const struct
  {
    const char *Side;
    std::vector<std::string> Offered;
  } cases[] = { { APP_SIDE_RIGHT, { "X", "Y", "Left W" } }, { "Left", { "X", "Right Z" } } };
  for (const auto &c : cases)
  {
    Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, c.Side, qorTagItem::STRING);
    std::vector<std::string> offered;
    WhenModal(
      [&]
      {
        offered = appProsthesisOffered(stem);
        stem->GetChooserDialog()->Close();
      });
    stem->ShowModelPage();
    EXPECT_EQ(offered, c.Offered) << c.Side;
    // Closed by its own close box, the page leaves the prosthesis as it was.
    EXPECT_EQ(stem->GetChooserDialog(), nullptr);
    EXPECT_FALSE(stem->GetModelLoaded());
  }
}

// Cancel on the first page makes ChooseModel return QOR_ERROR with no model. For a loaded stem,
// Modify opens straight at the "Models" page, and Cancel there keeps the same components.
TEST_F(appVMEProsthesisTest, CancelOnEitherChooserPageLeavesTheProsthesisAsItWas)
{
  AddVolume(APP_SIDE_RIGHT);
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  WhenModal([&] { Click(stem->GetChooserDialog(), appVMEProsthesis::ID_CANCEL); });
  EXPECT_EQ(stem->ChooseModel(), QOR_ERROR);
  EXPECT_EQ(stem->GetChooserDialog(), nullptr);
  EXPECT_FALSE(stem->GetModelLoaded());

  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  const std::vector<wxWindow *> panels = appProsthesisComponentPanels(stem);
  std::string title;
  WhenModal(
    [&]
    {
      title = stem->GetChooserDialog()->GetTitle().utf8_string();
      Click(stem->GetChooserDialog(), appVMEProsthesis::ID_CANCEL);
    });
  Click(stem->GetGui(), appVMEProsthesis::ID_MODIFY);
  EXPECT_EQ(title, "Models");
  EXPECT_EQ(stem->GetChooserDialog(), nullptr);
  EXPECT_STREQ(stem->GetModelName(), "Demo Stem Right");
  EXPECT_EQ(appProsthesisComponentPanels(stem), panels) << "the same components";
}

// Both pages must be modal appGUIDialogs. A double click on the manufacturer opens the models
// page, where the inner callback runs. A double click there finishes, sending one reset event.
TEST_F(appVMEProsthesisTest, DoubleClicksActAsNextAndFinishInModalChooserDialogs)
{
  AddVolume(APP_SIDE_RIGHT);
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  std::vector<std::string> pages;
  std::vector<std::string> models;
  WhenModal(
    [&]
    {
      qorGUIDialog *manufacturers = stem->GetChooserDialog();
      pages.push_back(manufacturers->GetTitle().utf8_string());
      EXPECT_NE(dynamic_cast<appGUIDialog *>(manufacturers), nullptr);
      EXPECT_TRUE(manufacturers->IsModal());
      stem->GetChooserList()->SetStringSelection("Demo Implants");
      // Runs once the models page becomes modal, which the outer double click below triggers.
      WhenModal(
        [&]
        {
          pages.push_back(stem->GetChooserDialog()->GetTitle().utf8_string());
          EXPECT_TRUE(stem->GetChooserDialog()->IsModal());
          models = appProsthesisOffered(stem);
          stem->GetChooserList()->SetStringSelection("Demo Stem");
          appProsthesisDoubleClick(stem->GetChooserList());
        });
      appProsthesisDoubleClick(stem->GetChooserList());
    });
  ASSERT_EQ(stem->ChooseModel(), QOR_OK);
  EXPECT_EQ(pages, (std::vector<std::string>{ "Manufacturers", "Models" }));
  EXPECT_EQ(models, std::vector<std::string>{ "Demo Stem" });
  EXPECT_EQ(stem->GetChooserDialog(), nullptr);
  // The model is stored with the operated side's suffix, and the tree hears of the new model.
  EXPECT_EQ(Tag(stem, APP_TAG_MODEL_NAME), "Demo Stem Right");
  EXPECT_EQ(Tag(stem, APP_TAG_MANUFACTURE_NAME), "Demo Implants");
  EXPECT_EQ(m_Up.Count(appVMEProsthesis::GetProsthesisResetId()), 1);

  // A double click outside an open chooser page, in a size list, only picks the size.
  auto *sizes = appProsthesisControl<wxListBox>(stem->GetComponent(0)->GetGui(),
                                                appVMEProsthesisComponent::ID_SIZE_LIST);
  appProsthesisDoubleClick(sizes);
  EXPECT_EQ(stem->GetChooserDialog(), nullptr);
  EXPECT_EQ(m_Up.Count(appVMEProsthesis::GetProsthesisResetId()), 1);
}

// m_Up.Action records each progress event with the number of reshown views so far. The first must
// be a show before any reshow and the last a hide after the single reshow of the cup. There must
// be one show in all.
TEST_F(appVMEProsthesisTest, TheProgressOfAChosenModelLastsUntilTheViewsShowIt)
{
  AddVolume(APP_SIDE_RIGHT);
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  std::vector<std::pair<int, size_t>> progress;
  m_Up.Action = [&](qorEventBase *event)
  {
    const int id = event->GetId();
    if (id == PROGRESSBAR_SHOW || id == PROGRESSBAR_SET_VALUE || id == PROGRESSBAR_HIDE)
    {
      progress.emplace_back(id, m_Logic.Reshown.size());
    }
  };
  WhenModal(
    [&]
    {
      cup->GetChooserList()->SetStringSelection("Demo Implants");
      WhenModal(
        [&]
        {
          cup->GetChooserList()->SetStringSelection("Demo Cup");
          Click(cup->GetChooserDialog(), appVMEProsthesis::ID_FINISH);
        });
      Click(cup->GetChooserDialog(), appVMEProsthesis::ID_NEXT);
    });
  ASSERT_EQ(cup->ChooseModel(), QOR_OK);
  m_Up.Action = nullptr;
  // One progress, open before the model is read and closed once the views were asked to show it.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), std::make_pair(static_cast<int>(PROGRESSBAR_SHOW), size_t(0)));
  EXPECT_EQ(progress.back(), std::make_pair(static_cast<int>(PROGRESSBAR_HIDE), size_t(1)));
  EXPECT_EQ(std::count_if(progress.begin(), progress.end(),
                          [](const auto &p) { return p.first == PROGRESSBAR_SHOW; }),
            1);
  EXPECT_EQ(m_Logic.Reshown, std::vector<qorVME *>{ cup });
}

// Text that does not parse leaves the pose and writes the current z, 75, back into the entry.
TEST_F(appVMEProsthesisTest, BadInputIsToldOrUndoneAndLosesNothing)
{
  appVMEProsthesis *cup = AddPlacedRightCup();
  ASSERT_NE(cup, nullptr);
  const std::vector<double> placed = appProsthesisAbsPose(cup);
  auto *proxDist =
    appProsthesisControl<wxTextCtrl>(cup->GetGui(), appVMEProsthesis::GetPoseEntryId(2));
  proxDist->SetValue("up a bit");
  qorSendCommand(proxDist, wxEVT_TEXT_ENTER);
  EXPECT_EQ(appProsthesisAbsPose(cup), placed);
  EXPECT_EQ(proxDist->GetValue(), "75");

  // Finish without a chosen model tells the user and keeps the model in place.
  appVMEProsthesisComponent *shell = cup->GetComponent(0);
  WhenModal(
    [&]
    {
      // With nothing selected, Finish raises "Error Open DB!". The model, the component, the pose
      // and the reset count stay as they were.
      cup->GetChooserList()->SetSelection(wxNOT_FOUND);
      Click(cup->GetChooserDialog(), appVMEProsthesis::ID_FINISH);
    });
  Click(cup->GetGui(), appVMEProsthesis::ID_MODIFY);
  EXPECT_EQ(NewBoxes().back(), "Error Open DB!");
  EXPECT_EQ(Tag(cup, APP_TAG_MODEL_NAME), "Demo Cup");
  EXPECT_EQ(cup->GetComponent(0), shell);
  EXPECT_EQ(appProsthesisAbsPose(cup), placed);
  EXPECT_EQ(m_Up.Count(appVMEProsthesis::GetProsthesisResetId()), 0);
}
