/*
 * Exercises a prosthesis component node that reads an encrypted surface, keeps a size list with a
 * stored size tag, and shows a check box that repeats its highlight. The fixture hangs a component
 * named "Shell" under the root with sizes S and M. Each case drives LoadData, SetSizeList, the
 * show box, GetZRange or copying. It then compares the return code, the number of message boxes
 * raised since the case began (through NewBoxes), the point count of the output surface and the
 * size tag. Points and SizeTag read these after every call, so a case can tell a kept surface from
 * a replaced one.
 */
#include "appVMEProsthesisComponent.h"

#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "appVMEOutputProsthesis.h"
#include "qorConfig.h"
#include "qorCrypt.h"
#include "qorEventRecorder.h"
#include "qorMatrix.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"

#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/listbox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class appVMEProsthesisComponentTest : public appPlanningTest
{
protected:
  // The component is added to the root before its size list is set; a failing ASSERT here is fatal
  // in SetUp, so gtest skips the case body rather than running it on a detached node.
  void SetUp() override
  {
    appPlanningTest::SetUp();
    m_Component = appVMEProsthesisComponent::New();
    m_Component->SetName("Shell");
    ASSERT_EQ(Root()->AddChild(m_Component), QOR_OK);
    // With no size tag stored, the loading case expects each successful load to tag the component
    // with "S", the first of these two sizes.
    m_Component->SetSizeList({ "S", "M" });
  }

  // Updates the output first so the count reflects the last LoadData; returns -1 when the output
  // holds no poly data at all, which keeps a missing surface apart from an empty one with 0
  // points.
  int Points()
  {
    m_Component->GetOutput()->Update();
    vtkPolyData *surface = vtkPolyData::SafeDownCast(m_Component->GetOutput()->GetVTKData());
    return surface ? static_cast<int>(surface->GetNumberOfPoints()) : -1;
  }

  // "(none)" is a value no size uses, so an absent tag can be compared like any other string.
  std::string SizeTag()
  {
    qorTagItem *tag = m_Component->GetTagArray()->GetTag(APP_TAG_SIZE_NAME);
    return tag ? tag->GetValue() : "(none)";
  }

  appVMEProsthesisComponent *m_Component = nullptr;
};
} // namespace

// Five inputs: the component's own phrase, the phrase written to the configuration under
// DefaultPassPhrase, a plain text encrypted with the default framework call, a foreign phrase, and
// a file that is never written.
TEST_F(appVMEProsthesisComponentTest, LoadsGeometryWithEitherPassPhrase)
{
  const std::filesystem::path own = DataBase() / "own.dat";
  WriteGeometry(own, 5, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
  {
    // The framework's phrase as it is configured.
    std::unique_ptr<wxConfigBase> config = qorOpenConfig();
    config->Write("DefaultPassPhrase", "a framework phrase");
  }
  WriteGeometry(DataBase() / "framework.dat", 6, "a framework phrase");
  const std::string plain = "# vtk DataFile Version 4.2\nplain text\n";
  // This one goes through qorDefaultEncryptToFile with no component phrase; its row expects an
  // error but, unlike the foreign phrase, no message box.
  ASSERT_TRUE(qorDefaultEncryptToFile(plain.data(), plain.size(), (DataBase() / "text.dat").c_str()));
  WriteGeometry(DataBase() / "foreign.dat", 7, "somebody else's phrase");

  struct Case
  {
    const char *File;
    qorResult Result;
    bool Message;
  };
  // Each row holds the file, the expected LoadData result, and whether exactly one new box reading
  // "Decryption Error!" must appear; a missing file is reported the same way as a wrong phrase.
  const Case cases[] = {
    { "own.dat", QOR_OK, false },
    { "framework.dat", QOR_OK, false },
    { "foreign.dat", QOR_ERROR, true },
    { "missing.dat", QOR_ERROR, true },
    { "text.dat", QOR_ERROR, false },
  };
  // Point count of the last successful load; failing rows must leave it unchanged, which is why
  // both OK rows come first in the table.
  int loaded = 0;
  for (const Case &c : cases)
  {
    // Clearing the tag first shows whether this LoadData call wrote it, since failing rows expect
    // it still absent.
    m_Component->GetTagArray()->DeleteTag(APP_TAG_SIZE_NAME);
    // Boxes are counted before the call so only those raised by this LoadData are compared.
    const size_t boxes = NewBoxes().size();
    EXPECT_EQ(m_Component->LoadData((DataBase() / c.File).c_str()), c.Result) << c.File;
    EXPECT_EQ(NewBoxes().size() - boxes, c.Message ? 1u : 0u) << c.File;
    if (c.Message)
    {
      EXPECT_EQ(NewBoxes().back(), "Decryption Error!");
    }
    if (c.Result == QOR_OK)
    {
      loaded = Points();
      EXPECT_GT(loaded, 0) << c.File;
      EXPECT_EQ(SizeTag(), "S") << c.File;
    }
    else
    {
      // The surface loaded before stays.
      EXPECT_EQ(Points(), loaded) << c.File;
      EXPECT_EQ(SizeTag(), "(none)") << c.File;
    }
  }
}

// A ProsthesisPassPhrase entry in the configuration replaces the built-in phrase:
// GetProsthesisPassPhrase returns it, a file written with it loads, and a file written with
// GetDefaultProsthesisPassPhrase is then refused.
TEST_F(appVMEProsthesisComponentTest, ReadsThePassPhraseFromTheConfiguration)
{
  {
    std::unique_ptr<wxConfigBase> config = qorOpenConfig();
    config->Write("ProsthesisPassPhrase", "the site's own phrase");
  }
  EXPECT_EQ(appVMEProsthesisComponent::GetProsthesisPassPhrase(), "the site's own phrase");
  WriteGeometry(DataBase() / "site.dat", 5, "the site's own phrase");
  EXPECT_EQ(m_Component->LoadData((DataBase() / "site.dat").c_str()), QOR_OK);
  WriteGeometry(DataBase() / "built-in.dat", 5, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
  EXPECT_EQ(m_Component->LoadData((DataBase() / "built-in.dat").c_str()), QOR_ERROR);
}

// The encrypted texts have valid headers but declare far more than follows: 300000000 points,
// 1000000000 polygons over 4000000000 values, or a polygon referring to point 2147483647 when only
// three points exist. Each must fail with exactly one box and leave the surface loaded before.
TEST_F(appVMEProsthesisComponentTest, RefusesGeometryThatDoesNotHoldWhatItDeclares)
{
  WriteGeometry(DataBase() / "own.dat", 5, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
  ASSERT_EQ(m_Component->LoadData((DataBase() / "own.dat").c_str()), QOR_OK);
  const int loaded = Points();
  const std::string header = "# vtk DataFile Version 4.2\nhostile\nASCII\nDATASET POLYDATA\n";
  const std::string triangle = "POINTS 3 float\n0 0 0 1 0 0 0 1 0\n";
  const struct
  {
    const char *Name;
    std::string Text;
  } cases[] = {
    { "points.dat", header + "POINTS 300000000 float\n0 0 0 1 0 0 0 1 0\n" },
    { "polygons.dat", header + triangle + "POLYGONS 1000000000 4000000000\n3 0 1 2\n" },
    { "ids.dat", header + triangle + "POLYGONS 1 4\n3 0 1 2147483647\n" },
  };
  for (const auto &c : cases)
  {
    const std::filesystem::path file = DataBase() / c.Name;
    ASSERT_TRUE(qorEncryptToFile(c.Text.data(), c.Text.size(), file.c_str(),
                                 appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase()));
    const size_t boxes = NewBoxes().size();
    EXPECT_EQ(m_Component->LoadData(file.c_str()), QOR_ERROR) << c.Name;
    ASSERT_EQ(NewBoxes().size(), boxes + 1) << c.Name;
    // rfind with position 0 checks that the message starts with the prefix, the file path and "
    // ("; the text after the parenthesis is not compared.
    EXPECT_EQ(NewBoxes().back().rfind("The prosthesis geometry cannot be read: " + file.string() + " (", 0), 0u)
      << NewBoxes().back();
    EXPECT_EQ(Points(), loaded) << c.Name;
  }
}

// Loading a folder path returns OK and replaces the surface with one of zero points, writes no
// size tag and raises no box.
TEST_F(appVMEProsthesisComponentTest, AFolderGivesAnEmptySurface)
{
  WriteGeometry(DataBase() / "own.dat", 5, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
  ASSERT_EQ(m_Component->LoadData((DataBase() / "own.dat").c_str()), QOR_OK);
  m_Component->GetTagArray()->DeleteTag(APP_TAG_SIZE_NAME);
  EXPECT_EQ(m_Component->LoadData(DataBase().c_str()), QOR_OK);
  EXPECT_EQ(Points(), 0);
  EXPECT_EQ(SizeTag(), "(none)");
  EXPECT_TRUE(NewBoxes().empty());
}

// No stored tag selects the first size A; a stored B that the list holds keeps B; a stored name
// the list lacks falls back to A. The tag is set before SetSizeList, so the selection is derived
// when the list is set.
TEST_F(appVMEProsthesisComponentTest, SelectsTheStoredSize)
{
  struct Case
  {
    const char *Stored;
    const char *Selected;
  };
  const Case cases[] = { { nullptr, "A" }, { "B", "B" }, { "gone", "A" } };
  for (const Case &c : cases)
  {
    m_Component->GetTagArray()->DeleteTag(APP_TAG_SIZE_NAME);
    if (c.Stored)
    {
      m_Component->GetTagArray()->SetTag(APP_TAG_SIZE_NAME, c.Stored, qorTagItem::STRING);
    }
    m_Component->SetSizeList({ "A", "B", "C" });
    EXPECT_EQ(m_Component->GetSelectedSize(), qorString(c.Selected));
    // The list box mirrors the model: three entries and the same selection as GetSelectedSize.
    auto lists = qorFindControls<wxListBox>(m_Component->GetGui(), appVMEProsthesisComponent::ID_SIZE_LIST);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->GetCount(), 3u);
    EXPECT_EQ(lists[0]->GetStringSelection(), c.Selected);
  }
  // With an empty list nothing can be selected and GetSelectedSize returns an empty qorString.
  m_Component->SetSizeList({});
  EXPECT_EQ(m_Component->GetSelectedSize(), qorString());
}

// SetHighlight(true) sends one on id, and each toggle of the box sends the current highlight
// again. The recorded sequence is therefore on (set), on (repeated), off (set), off (repeated).
TEST_F(appVMEProsthesisComponentTest, ShowBoxShowsTheNodeAndRepeatsItsHighlight)
{
  qorEventRecorder pipe;
  m_Component->AddObserver(&pipe);
  m_Component->SetHighlight(true);
  auto boxes = qorFindControls<wxCheckBox>(m_Component->GetGui(), appVMEProsthesisComponent::ID_SHOW);
  ASSERT_EQ(boxes.size(), 1u);
  // The box is labelled with the name given in SetUp and starts checked.
  EXPECT_EQ(boxes[0]->GetLabel(), "Shell");
  EXPECT_TRUE(boxes[0]->GetValue());

  boxes[0]->SetValue(false);
  qorSendCommand(boxes[0], wxEVT_CHECKBOX);
  EXPECT_FALSE(m_Component->GetShow());
  // A toggle is recorded in the fixture's m_Logic as a show request for this node with the new
  // state, plus one camera update.
  ASSERT_FALSE(m_Logic.Shows.empty());
  EXPECT_EQ(m_Logic.Shows.back(), std::make_pair(static_cast<qorVME *>(m_Component), false));
  EXPECT_EQ(m_Logic.CameraUpdates, 1);
  m_Component->SetHighlight(false);
  boxes[0]->SetValue(true);
  qorSendCommand(boxes[0], wxEVT_CHECKBOX);
  EXPECT_EQ(m_Logic.Shows.back(), std::make_pair(static_cast<qorVME *>(m_Component), true));
  EXPECT_EQ(pipe.Ids(),
            (std::vector<int>{ appVMEProsthesisComponent::GetHighlightOnId(),
                               appVMEProsthesisComponent::GetHighlightOnId(),
                               appVMEProsthesisComponent::GetHighlightOffId(),
                               appVMEProsthesisComponent::GetHighlightOffId() }));
  m_Component->RemoveObserver(&pipe);
}

// With no geometry, GetZRange reports the empty range min 1e299, max -1e299. After loading, the
// pose raises z by 10 and the range is expected at 5..15, so the surface's own z extent is -5..5.
TEST_F(appVMEProsthesisComponentTest, MeasuresItsZRangeThroughAPose)
{
  double min = 0;
  double max = 0;
  qorMatrix raised;
  // Element (2, 3) of the 4x4 matrix is its z translation.
  raised.GetVTKMatrix()->SetElement(2, 3, 10);
  m_Component->GetZRange(raised, min, max);
  EXPECT_EQ(min, 1e299);
  EXPECT_EQ(max, -1e299);
  WriteGeometry(DataBase() / "own.dat", 5, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
  ASSERT_EQ(m_Component->LoadData((DataBase() / "own.dat").c_str()), QOR_OK);
  m_Component->GetZRange(raised, min, max);
  EXPECT_NEAR(min, 5, 1e-6);
  EXPECT_NEAR(max, 15, 1e-6);
  EXPECT_TRUE(appVMEOutputProsthesis::SafeDownCast(m_Component->GetOutput()));
}

// MakeCopy keeps the ComponentInDB link, and Equals compares it: the copy equals the original
// until its link points to another group.
TEST_F(appVMEProsthesisComponentTest, EqualsAComponentOfTheSameModelNode)
{
  qorVMEGroup *inDB = qorVMEGroup::New();
  qorVMEGroup *other = qorVMEGroup::New();
  ASSERT_EQ(Root()->AddChild(inDB), QOR_OK);
  ASSERT_EQ(Root()->AddChild(other), QOR_OK);
  m_Component->SetComponentInDB(inDB);
  qorSmartPointer<qorVME> copy = qorVME::MakeCopy(m_Component);
  ASSERT_TRUE(appVMEProsthesisComponent::SafeDownCast(copy));
  EXPECT_EQ(appVMEProsthesisComponent::SafeDownCast(copy)->GetComponentInDB(), inDB);
  EXPECT_TRUE(m_Component->Equals(copy));
  appVMEProsthesisComponent::SafeDownCast(copy)->SetComponentInDB(other);
  EXPECT_FALSE(m_Component->Equals(copy));
}
