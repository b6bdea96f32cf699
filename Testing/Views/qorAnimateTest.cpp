/*
 * Checks qorAnimate, which keeps named camera poses as "FLY_TO_<name>" tags on a root's tag array
 * and moves the camera between them. The fixture sends qorEvent ids as though they came from the
 * kit's own GUI. Typed names come from qorFakeChooser, message boxes are answered through
 * qorMessageRecorder, and a logic subclass records the camera at every re-render. A pose is ten
 * numbers: position 0-2, focal point 3-5, view up 6-8 and parallel scale 9. The tests cover
 * storing with overwrite confirmation, eased flights, which tags count as poses, movie stepping,
 * renaming, XML export and import, and a root that goes away.
 */
#include "qorAnimate.h"
#include "qorEvent.h"
#include "qorFileChooser.h"
#include "qorGUI.h"
#include "qorGUIMovieCtrl.h"
#include "qorGUITestHelpers.h"
#include "qorResult.h"
#include "qorTagArray.h"
#include "qorTestFiles.h"
#include "qorTestLogic.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMERoot.h"
#include "qorXMLStorage.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <wx/button.h>
#include <wx/checkbox.h>

#include <array>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
using Pose = std::array<double, 10>;

/** The logic's stand-in, also noting the camera at every re-render. */
class qorAnimateTestLogic : public qorTestLogic
{
public:
  // The base update runs first, and then the camera is captured in the ten-number layout. Tests
  // clear Poses before an action and afterwards count and inspect the renders it caused.
  void CameraUpdate() override
  {
    qorTestLogic::CameraUpdate();
    Pose pose;
    Camera->GetPosition(pose.data());
    Camera->GetFocalPoint(pose.data() + 3);
    Camera->GetViewUp(pose.data() + 6);
    pose[9] = Camera->GetParallelScale();
    Poses.push_back(pose);
  }
  // Set in SetUp to the renderer's active camera before the kit exists, since CameraUpdate
  // dereferences it.
  vtkCamera *Camera = nullptr;
  std::vector<Pose> Poses;
};

/** Answers the file choosers with one path and notes what they asked. */
class qorAnimateTestFiles : public qorFileChooser
{
public:
  // Installs itself as the file chooser for its own lifetime only, so a test's local instance
  // answers just within that test's scope.
  qorAnimateTestFiles() { SetChooser(this); }
  ~qorAnimateTestFiles() override { SetChooser(nullptr); }
  // Every request is recorded, and each one gets the same Answer back.
  std::vector<std::string> Choose(const Request &request) override
  {
    Requests.push_back(request);
    return Answer;
  }
  std::vector<Request> Requests;
  std::vector<std::string> Answer;
};

class qorAnimateTest : public ::testing::Test
{
protected:
  // The logic's camera is wired before the kit is built. The shared message recorder is then
  // emptied and set to answer OK, so each test counts only its own boxes.
  void SetUp() override
  {
    Root = qorVMERoot::New();
    Logic.Camera = Renderer->GetActiveCamera();
    Kit = std::make_unique<qorAnimate>(Renderer, Root);
    Kit->SetLogicManager(&Logic);
    qorMessageRecorder::Installed().Boxes.clear();
    qorMessageRecorder::Installed().Answer = wxOK;
  }
  // Restores OK so that a test ending on Cancel cannot change the next test's answers.
  void TearDown() override { qorMessageRecorder::Installed().Answer = wxOK; }

  // Only the position and the scale vary: the focal point is always the origin and view up is
  // always +y.
  void PlaceCamera(double x, double y, double z, double scale)
  {
    vtkCamera *camera = Renderer->GetActiveCamera();
    camera->SetPosition(x, y, z);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(scale);
  }

  /** Stores the camera under the name the user types. */
  void Store(const char *name)
  {
    // The name has to be queued before ID_ADD, because adding asks for it.
    Chooser.Texts = { name };
    Send(qorAnimate::ID_ADD);
  }

  void Send(int id, double value = 0)
  {
    // The kit's GUI is the sender, as it would be for a real control.
    qorEvent e(static_cast<void *>(Kit->GetGui()), id, value);
    Kit->OnEvent(&e);
  }

  std::vector<std::string> Listed()
  {
    std::vector<std::string> names;
    for (int i = 0; i < Kit->GetNumberOfPoses(); ++i)
    {
      names.push_back(Kit->GetPoseName(i).GetCStr());
    }
    return names;
  }

  // Copies the tag's components into a pose. A missing tag is reported as a failure and gives all
  // zeros.
  Pose TagPose(const char *tagName)
  {
    Pose pose{};
    const qorTagItem *tag = Root->GetTagArray()->GetTag(tagName);
    EXPECT_NE(tag, nullptr) << tagName;
    for (int i = 0; tag && i < tag->GetNumberOfComponents(); ++i)
    {
      pose[i] = tag->GetValueAsDouble(i);
    }
    return pose;
  }

  // Writes count numeric values i + offset. For example, count 9 with offset 1 gives 1..9.
  static void SetPoseTag(qorTagArray *tags, const char *name, int count, double offset = 0)
  {
    qorTagItem tag;
    tag.SetName(name);
    for (int i = 0; i < count; ++i)
    {
      tag.SetValue(i + offset, i);
    }
    tags->SetTag(tag);
  }

  qorTestSandbox Sandbox;
  qorTestFrame Frame;
  qorFakeChooser Chooser;
  vtkNew<vtkRenderer> Renderer;
  qorAnimateTestLogic Logic;
  qorSmartPointer<qorVMERoot> Root;
  std::unique_ptr<qorAnimate> Kit;
};
} // namespace

TEST_F(qorAnimateTest, StoringUnderANameInUseAsksFirst)
{
  PlaceCamera(1, 2, 3, 4);
  Store("front");
  // The first store asks exactly one question, and no overwrite box appears because the name is
  // free.
  ASSERT_EQ(Chooser.Questions.size(), 1u);
  EXPECT_EQ(Chooser.Questions[0].Caption, "Store Camera Position");
  EXPECT_EQ(Chooser.Questions[0].Message, "please enter a name");
  EXPECT_EQ(Chooser.Questions[0].Preset, "camera position 1");
  EXPECT_EQ(Listed(), std::vector<std::string>{ "front" });
  // Position (1,2,3), focal point at the origin, up (0,1,0), scale 4.
  EXPECT_EQ(TagPose("FLY_TO_front"), (Pose{ 1, 2, 3, 0, 0, 0, 0, 1, 0, 4 }));
  EXPECT_EQ(Root->GetTagArray()->GetTag("FLY_TO_front")->GetType(), qorTagItem::NUMERIC);

  // Cancelled: nothing changes.
  PlaceCamera(5, 0, 0, 7);
  // Cancel at the overwrite box refuses the replacement.
  qorMessageRecorder::Installed().Answer = wxCANCEL;
  Store("front");
  ASSERT_EQ(qorMessageRecorder::Installed().Boxes.size(), 1u);
  EXPECT_EQ(qorMessageRecorder::Installed().Boxes[0].Message,
            "this name is already used, do you want to overwrite it ?");
  EXPECT_EQ(qorMessageRecorder::Installed().Boxes[0].Caption, "Store Camera Position");
  EXPECT_EQ(TagPose("FLY_TO_front")[0], 1);
  EXPECT_EQ(Listed(), std::vector<std::string>{ "front" });

  // Confirmed: replaced, one entry.
  qorMessageRecorder::Installed().Answer = wxOK;
  Store("front");
  EXPECT_EQ(TagPose("FLY_TO_front")[0], 5);
  EXPECT_EQ(Listed(), std::vector<std::string>{ "front" });

  // The proposal skips names in the list; a cancelled question stores nothing.
  Store("camera position 1");
  Send(qorAnimate::ID_ADD);
  // The proposed name skips "camera position 1" because that name is already listed.
  EXPECT_EQ(Chooser.Questions.back().Preset, "camera position 2");
  EXPECT_EQ(Listed(), (std::vector<std::string>{ "front", "camera position 1" }));
  // Stored positions hold one tag per listed pose, with no duplicate.
  EXPECT_EQ(Kit->GetStoredPositions()->GetNumberOfTags(), 2);
}

TEST_F(qorAnimateTest, FlightTakesThirtyOneEasedSteps)
{
  PlaceCamera(0, 0, 10, 2);
  Store("target");
  PlaceCamera(10, 0, 0, 6);
  const Pose start{ 10, 0, 0, 0, 0, 0, 0, 1, 0, 6 };
  const Pose end{ 0, 0, 10, 0, 0, 0, 0, 1, 0, 2 };
  Logic.Poses.clear();
  Kit->SelectPosition(0);
  Kit->FlyTo();
  // Steps 0 through 30 give 31 renders, and one final render follows, for 32 in all.
  ASSERT_EQ(Logic.Poses.size(), 32u);
  // The expected easing uses pi rounded to float precision so that it matches within 1e-12.
  const double pi = static_cast<double>(static_cast<float>(vtkMath::Pi()));
  const double halfPi = static_cast<double>(static_cast<float>(vtkMath::Pi() / 2));
  for (int step = 0; step <= 30; ++step)
  {
    // t runs from 0 at step 0, where sin(-pi/2) = -1, to 1 at step 30. At step 15, t = 0.5, so x =
    // 0*0.5 + 10*0.5 = 5 and the scale is 2*0.5 + 6*0.5 = 4.
    const double t = 0.5 + 0.5 * std::sin(step / 30.0 * pi - halfPi);
    // Checks position x and z and the scale, which are the components that differ between start
    // and end.
    for (int i : { 0, 2, 9 })
    {
      EXPECT_NEAR(Logic.Poses[step][i], end[i] * t + start[i] * (1 - t), 1e-12) << step;
    }
  }
  // The first step is where the camera was, the last and the final render where it goes.
  for (int i = 0; i < 10; ++i)
  {
    EXPECT_NEAR(Logic.Poses[0][i], start[i], 1e-12) << i;
    EXPECT_NEAR(Logic.Poses[30][i], end[i], 1e-12) << i;
    EXPECT_EQ(Logic.Poses[31][i], Logic.Poses[30][i]) << i;
  }

  // A pose of nine numbers keeps the parallel scale; without interpolation one jump.
  SetPoseTag(Root->GetTagArray(), "FLY_TO_nine", 9, 1);
  // Refresh reads the tags again, and the new pose is listed before "target".
  Send(qorAnimate::ID_REFRESH);
  ASSERT_EQ(Listed(), (std::vector<std::string>{ "nine", "target" }));
  std::vector<wxCheckBox *> interpolate =
    qorFindControls<wxCheckBox>(Kit->GetGui(), qorAnimate::ID_INTERPOLATE);
  ASSERT_EQ(interpolate.size(), 1u);
  interpolate[0]->SetValue(false);
  // The value is changed and the command sent, so the kit sees the checkbox go off.
  qorSendCommand(interpolate[0], wxEVT_CHECKBOX, 0);
  Logic.Poses.clear();
  Kit->SelectPosition(0);
  // Choosing from the list flies there, and with interpolation off that takes a single render.
  Send(qorAnimate::ID_LIST);
  ASSERT_EQ(Logic.Poses.size(), 1u);
  EXPECT_EQ(Logic.Poses[0][0], 1);
  // The nine-number pose has no scale, so the camera keeps 2, which it was left with after the
  // flight to "target".
  EXPECT_NEAR(Logic.Poses[0][9], 2, 1e-9);
  EXPECT_EQ(Kit->GetSelectedName(), "nine");
}

// Only tags named FLY_TO_ with nine or ten numeric values count as poses. Eight or eleven values,
// string values and a prefix that does not start the name are all rejected. Setting the same root
// twice must not list anything twice.
TEST_F(qorAnimateTest, OnlyPoseTagsAreListedOncePerRoot)
{
  qorTagArray *tags = Root->GetTagArray();
  SetPoseTag(tags, "FLY_TO_ten", 10);
  SetPoseTag(tags, "FLY_TO_nine", 9);
  SetPoseTag(tags, "FLY_TO_eight", 8);
  SetPoseTag(tags, "FLY_TO_eleven", 11);
  SetPoseTag(tags, "XFLY_TO_inside", 10);
  qorTagItem words;
  words.SetName("FLY_TO_words");
  for (int i = 0; i < 10; ++i)
  {
    words.SetValue("north", i);
  }
  tags->SetTag(words);
  tags->SetTag("SideProsthesis", "Right", qorTagItem::STRING);
  Kit->SetInputVME(Root);
  Kit->SetInputVME(Root);
  EXPECT_EQ(Listed(), (std::vector<std::string>{ "nine", "ten" }));
  EXPECT_EQ(Kit->GetStoredPositions()->GetNumberOfTags(), 2);
  EXPECT_FALSE(qorAnimate::IsPose(*tags->GetTag("FLY_TO_words")));
}

TEST_F(qorAnimateTest, MovieStepsThroughThePosesInListOrder)
{
  for (const char *name : { "a", "b", "c" })
  {
    // Places a, b and c at x = 1, 2 and 3.
    PlaceCamera(name[0] - 'a' + 1, 0, 0, 1);
    Store(name);
    // The movie control is enabled from the second stored pose onwards.
    EXPECT_EQ(Kit->GetMovieCtrl()->IsEnabled(), name[0] != 'a') << name;
  }
  Kit->SelectPosition(0);
  Kit->FlyTo();
  // Every press must re-render the camera. The closing TIME_BEGIN is expected to land on the first
  // pose.
  for (int id : { TIME_NEXT, TIME_NEXT, TIME_NEXT, TIME_BEGIN })
  {
    Logic.Poses.clear();
    qorEvent press(static_cast<void *>(Kit->GetMovieCtrl()), id);
    Kit->GetMovieCtrl()->OnEvent(&press);
    ASSERT_FALSE(Logic.Poses.empty());
  }
  EXPECT_EQ(Kit->GetSelectedName(), "a");
  // TIME_SET with value 2 selects the third listed pose, "c", placed at x = 3.
  Send(TIME_SET, 2);
  EXPECT_EQ(Kit->GetSelectedName(), "c");
  EXPECT_NEAR(Logic.Poses.back()[0], 3, 1e-9);

  // Removing goes back to the first pose; one pose left disables the movie.
  Send(qorAnimate::ID_REMOVE);
  EXPECT_EQ(Listed(), (std::vector<std::string>{ "a", "b" }));
  EXPECT_FALSE(Root->GetTagArray()->IsTagPresent("FLY_TO_c"));
  EXPECT_EQ(Kit->GetSelectedName(), "a");
  Kit->SelectPosition(1);
  Send(qorAnimate::ID_REMOVE);
  EXPECT_EQ(Listed(), std::vector<std::string>{ "a" });
  EXPECT_FALSE(Kit->GetMovieCtrl()->IsEnabled());
}

TEST_F(qorAnimateTest, RenamingAsksBeforeReplacingAnotherPose)
{
  PlaceCamera(1, 0, 0, 1);
  Store("one");
  PlaceCamera(2, 0, 0, 1);
  Store("two");
  // To the same name: nothing.
  Chooser.Texts = { "two" };
  Send(qorAnimate::ID_RENAME);
  EXPECT_EQ(Chooser.Questions.back().Caption, "Rename Camera Position");
  EXPECT_EQ(Chooser.Questions.back().Preset, "two");
  EXPECT_TRUE(qorMessageRecorder::Installed().Boxes.empty());

  Chooser.Texts = { "one" };
  qorMessageRecorder::Installed().Answer = wxCANCEL;
  // Cancel at the overwrite box leaves both poses as they were.
  Send(qorAnimate::ID_RENAME);
  EXPECT_EQ(qorMessageRecorder::Installed().Boxes.back().Caption, "Rename Camera Position");
  EXPECT_EQ(Listed(), (std::vector<std::string>{ "one", "two" }));
  EXPECT_EQ(TagPose("FLY_TO_one")[0], 1);

  Chooser.Texts = { "one" };
  qorMessageRecorder::Installed().Answer = wxOK;
  // Confirmed: the selected pose, at x = 2, now sits under "one", and "two"'s tag is deleted.
  Send(qorAnimate::ID_RENAME);
  EXPECT_EQ(Listed(), std::vector<std::string>{ "one" });
  EXPECT_EQ(TagPose("FLY_TO_one")[0], 2);
  EXPECT_FALSE(Root->GetTagArray()->IsTagPresent("FLY_TO_two"));

  Chooser.Texts = { "three" };
  // A free name needs no confirmation, and the selection follows the rename.
  Send(qorAnimate::ID_RENAME);
  EXPECT_EQ(Listed(), std::vector<std::string>{ "three" });
  EXPECT_EQ(Kit->GetSelectedName(), "three");
  EXPECT_EQ(TagPose("FLY_TO_three")[0], 2);
}

TEST_F(qorAnimateTest, ExportWritesTheCamDocumentOnlyWithPoses)
{
  qorAnimateTestFiles files;
  const fs::path file = Sandbox.Root() / "poses.xml";
  files.Answer = { file.string() };
  // With no pose stored, the user is still asked for a path, but no file is written.
  Send(qorAnimate::ID_EXPORT);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_EQ(files.Requests.size(), 1u);
  EXPECT_EQ(files.Requests[0].Type, qorFileChooser::SAVE_FILE);
  EXPECT_EQ(files.Requests[0].Message, "Save File");
  EXPECT_TRUE(files.Requests[0].AskOverwrite);

  PlaceCamera(0.5, 0, 0, 1);
  Store("side");
  Send(qorAnimate::ID_EXPORT);
  // The document holds one pose tag of ten numeric values whose first value is the stored x of
  // 0.5.
  const std::string text = qorReadFile(file);
  EXPECT_NE(text.find("<CAM"), std::string::npos) << text;
  EXPECT_NE(text.find("Version=\"1.0\""), std::string::npos) << text;
  EXPECT_NE(text.find("NumberOfTags=\"1\""), std::string::npos) << text;
  EXPECT_NE(text.find("Name=\"FLY_TO_side\""), std::string::npos) << text;
  EXPECT_NE(text.find("Mult=\"10\""), std::string::npos) << text;
  EXPECT_NE(text.find("Type=\"NUM\""), std::string::npos) << text;
  EXPECT_NE(text.find("<TC>0.5</TC>"), std::string::npos) << text;
}

TEST_F(qorAnimateTest, ImportReplacesThePosesAndTakesNothingElse)
{
  // A document with one pose and tags that must not reach the root.
  const fs::path file = Sandbox.Root() / "foreign.xml";
  {
    qorSmartPointer<qorTagArray> document = qorTagArray::New();
    // Ten values 1..10, so the first pose has x = 1. The eight-value tag is not a pose.
    SetPoseTag(document, "FLY_TO_imported", 10, 1);
    SetPoseTag(document, "FLY_TO_short", 8);
    document->SetTag("SideProsthesis", "Left", qorTagItem::STRING);
    document->SetTag("APP_STAMP", "forged", qorTagItem::STRING);
    qorXMLStorage storage;
    storage.SetURL(file.c_str());
    storage.SetFileType("CAM");
    storage.SetVersion("1.0");
    storage.SetDocument(document);
    ASSERT_EQ(storage.Store(), QOR_OK);
  }
  Root->GetTagArray()->SetTag("SideProsthesis", "Right", qorTagItem::STRING);
  PlaceCamera(9, 0, 0, 1);
  Store("mine");

  qorAnimateTestFiles files;
  files.Answer = { file.string() };
  Logic.Poses.clear();
  // Importing replaces every pose on the root and copies no other tag, so the root's own
  // SideProsthesis stays "Right".
  Send(qorAnimate::ID_IMPORT);
  ASSERT_EQ(files.Requests.size(), 1u);
  EXPECT_EQ(files.Requests[0].Type, qorFileChooser::OPEN_FILE);
  EXPECT_EQ(files.Requests[0].Message, "Open File");
  EXPECT_EQ(Listed(), std::vector<std::string>{ "imported" });
  qorTagArray *tags = Root->GetTagArray();
  EXPECT_FALSE(tags->IsTagPresent("FLY_TO_mine"));
  EXPECT_FALSE(tags->IsTagPresent("FLY_TO_short"));
  EXPECT_FALSE(tags->IsTagPresent("APP_STAMP"));
  EXPECT_STREQ(tags->GetTag("SideProsthesis")->GetValue(), "Right");
  // It flew to the first imported pose.
  ASSERT_FALSE(Logic.Poses.empty());
  EXPECT_NEAR(Logic.Poses.back()[0], 1, 1e-9);
  EXPECT_EQ(Kit->GetSelectedName(), "imported");

  // A file that cannot be read changes nothing.
  qorWriteFile(Sandbox.Root() / "broken.xml", "<CAM Version=\"1.0\"><TItem");
  // Truncated XML that cannot be parsed makes Import return false, and the list stays as it was.
  EXPECT_FALSE(Kit->Import((Sandbox.Root() / "broken.xml").c_str()));
  EXPECT_EQ(Listed(), std::vector<std::string>{ "imported" });
  EXPECT_TRUE(tags->IsTagPresent("FLY_TO_imported"));
}

TEST_F(qorAnimateTest, AnImportWithoutAPoseKeepsTheUsersPoses)
{
  // Tags that no pose can be made of: a short pose and another tag.
  const fs::path file = Sandbox.Root() / "no pose.xml";
  {
    qorSmartPointer<qorTagArray> document = qorTagArray::New();
    SetPoseTag(document, "FLY_TO_short", 8);
    document->SetTag("SideProsthesis", "Left", qorTagItem::STRING);
    qorXMLStorage storage;
    storage.SetURL(file.c_str());
    storage.SetFileType("CAM");
    storage.SetVersion("1.0");
    storage.SetDocument(document);
    ASSERT_EQ(storage.Store(), QOR_OK);
  }
  Store("mine");
  PlaceCamera(3, 0, 0, 1);
  Store("other");
  qorMessageRecorder::Installed().Boxes.clear();
  Logic.Poses.clear();

  // A file with no usable pose leaves the user's poses in place, causes no render and shows one
  // box naming the file.
  EXPECT_FALSE(Kit->Import(file.c_str()));
  EXPECT_EQ(Listed(), (std::vector<std::string>{ "mine", "other" }));
  EXPECT_TRUE(Root->GetTagArray()->IsTagPresent("FLY_TO_mine"));
  EXPECT_TRUE(Root->GetTagArray()->IsTagPresent("FLY_TO_other"));
  EXPECT_EQ(Kit->GetStoredPositions()->GetNumberOfTags(), 2);
  EXPECT_TRUE(Logic.Poses.empty());
  ASSERT_EQ(qorMessageRecorder::Installed().Boxes.size(), 1u);
  const std::string &message = qorMessageRecorder::Installed().Boxes[0].Message;
  EXPECT_NE(message.find(file.string() + " holds no camera pose"), std::string::npos) << message;
}

TEST_F(qorAnimateTest, ADestroyedRootIsForgotten)
{
  Store("kept");
  EXPECT_EQ(Kit->GetNumberOfPoses(), 1);
  // Releases the fixture's reference. The test expects the kit not to keep the root alive: it
  // reports no poses and ignores add, flight and reset.
  Root = nullptr;
  EXPECT_EQ(Kit->GetNumberOfPoses(), 0);
  Send(qorAnimate::ID_ADD);
  Kit->FlyTo();
  Kit->ResetKit();
  EXPECT_EQ(Kit->GetNumberOfPoses(), 0);
  std::vector<wxButton *> add = qorFindControls<wxButton>(Kit->GetGui(), qorAnimate::ID_ADD);
  ASSERT_EQ(add.size(), 1u);
  // With no root, the add button is disabled.
  EXPECT_FALSE(add[0]->IsEnabled());
}
