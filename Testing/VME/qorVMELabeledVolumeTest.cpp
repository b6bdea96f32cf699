/*
 * Tests a labelled-volume node that takes the grey values of a linked volume and relabels them
 * using checked label entries of the form "name value min max". The fixture builds a project with
 * a ten-voxel volume "CT" whose grey values are 0 .. 9 and links the node to it. Every expected
 * result is therefore a ten-element vector built by qorLabeledExpected. The tests drive the node
 * directly through its entries, GenerateLabeledVolume and ResetDataset, and also through its panel
 * and modal label dialog by sending wx events by hand. They also cover copying, storing and
 * restoring.
 */
#include "qorVMELabeledVolume.h"

#include "jyaVolumeMaterial.h"
#include "qorDataPipe.h"
#include "qorEventRecorder.h"
#include "qorGUICheckListBox.h"
#include "qorGUIDialog.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorSegmentationTestHelpers.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestRecorders.h"
#include "qorVMEOutputVolume.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkLookupTable.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using qorLabeledEntries = std::vector<std::pair<const char *, bool>>;

// Reads the first component of each point scalar as an int. A null data set, or one without point
// scalars, gives an empty vector, which never equals a ten-value expectation.
std::vector<int> qorLabeledValuesOf(vtkDataSet *data)
{
  std::vector<int> values;
  vtkDataArray *scalars = data ? data->GetPointData()->GetScalars() : nullptr;
  for (vtkIdType i = 0; scalars && i < scalars->GetNumberOfTuples(); ++i)
  {
    values.push_back(static_cast<int>(scalars->GetComponent(i, 0)));
  }
  return values;
}

/** Ten grey values 0 .. 9 with `value` where `from` <= grey <= `to`, else the background. */
std::vector<int> qorLabeledExpected(std::initializer_list<std::pair<int, int>> spans,
                                    std::initializer_list<int> labels)
{
  // Every voxel starts as the node's background value, so an empty span list gives the
  // all-background result expected whenever no label is checked.
  std::vector<int> expected(10, qorVMELabeledVolume::BACKGROUND_VALUE);
  // Spans and labels are paired by position, and the label iterator is dereferenced unchecked, so
  // there must be at least as many labels as spans. Later spans overwrite earlier ones, for
  // example spans {{2,3},{4,8}} with labels {1,2} give bg,bg,1,1,2,2,2,2,2,bg. Each span bound
  // must lie in 0 .. 9.
  auto label = labels.begin();
  for (const std::pair<int, int> &span : spans)
  {
    for (int v = span.first; v <= span.second; ++v)
    {
      expected[static_cast<size_t>(v)] = *label;
    }
    ++label;
  }
  return expected;
}

/** The list control inside the panel's check list. */
wxCheckListBox *qorLabeledListControl(qorGUICheckListBox *list)
{
  // Searches only the direct children of the list and returns the first wxCheckListBox. It returns
  // nullptr when there is none, which callers assert against.
  for (wxWindow *child : list->GetChildren())
  {
    if (wxCheckListBox *control = dynamic_cast<wxCheckListBox *>(child))
    {
      return control;
    }
  }
  return nullptr;
}

/** A project with a grey volume "CT" of ten values 0 .. 9 and a labelled volume of it. */
class qorLabeledVolumeTest : public qorVMEProjectTest
{
protected:
  // The order matters: the storage needs the base set-up, the volume is added under the storage
  // root, and the node joins the root before its "VolumeLink" is set to the volume.
  void SetUp() override
  {
    qorVMEProjectTest::SetUp();
    m_Storage = NewStorage(m_URL);
    m_Volume = AddVolume(VTK_SHORT);
    m_Node = qorVMELabeledVolume::New();
    m_Node->SetName("labels");
    EXPECT_EQ(m_Storage->GetRoot()->AddChild(m_Node), QOR_OK);
    m_Node->SetLink("VolumeLink", m_Volume);
  }
  void TearDown() override
  {
    m_Storage->Delete();
    qorVMEProjectTest::TearDown();
  }

  // Builds a 10x1x1 image whose value at x is x, in the given scalar type, and adds it under the
  // root as "CT". Tests that vary the type replace the volume through this method.
  qorVMEVolumeGray *AddVolume(int type)
  {
    return qorTestAddGrayVolume(m_Storage->GetRoot(),
                                qorTestVolumeImage(
                                  10, 1, 1, [](int x, int, int) { return x; }, type),
                                "CT");
  }

  /** The node's output after an update. */
  std::vector<int> Labelled()
  {
    // Updates the output pipeline first so the values reflect the current entries. Other checks
    // instead read GetDataset right after GenerateLabeledVolume, without updating.
    m_Node->GetOutput()->Update();
    return qorLabeledValuesOf(m_Node->GetOutput()->GetVTKData());
  }

  void SetEntries(const qorLabeledEntries &entries)
  {
    // Removes at index 0 until none are left, so afterwards the node's entries are exactly
    // `entries` in order, each with its text and checked state.
    while (!m_Node->GetLabelEntries().empty())
    {
      m_Node->RemoveLabelEntry(0);
    }
    for (const auto &entry : entries)
    {
      m_Node->AddLabelEntry(entry.first, entry.second);
    }
  }

  void SetTag(std::initializer_list<const char *> labels)
  {
    // Builds a string tag "LABELS" with one component per label, in the given order, and puts it
    // on the node's tag array, where GetLabelsTag later finds it.
    qorTagItem tag;
    tag.SetName("LABELS");
    tag.SetType(qorTagItem::STRING);
    int c = 0;
    for (const char *label : labels)
    {
      tag.SetValue(label, c++);
    }
    m_Node->GetTagArray()->SetTag(tag);
  }

  std::vector<std::string> TagComponents()
  {
    std::vector<std::string> components;
    qorTagItem *tag = m_Node->GetLabelsTag();
    // Gives an empty vector when the node has no labels tag.
    for (int c = 0; tag && c < tag->GetNumberOfComponents(); ++c)
    {
      components.emplace_back(tag->GetValue(c));
    }
    return components;
  }

  qorVMEStorage *m_Storage = nullptr;
  qorVMEVolumeGray *m_Volume = nullptr;
  qorVMELabeledVolume *m_Node = nullptr;
};
} // namespace

TEST_F(qorLabeledVolumeTest, CheckedLabelsRelabelTheGreyValues)
{
  // Before any entry is checked, the output is all background, even though the link makes data
  // available and a labels tag already exists.
  ASSERT_EQ(Labelled(), qorLabeledExpected({}, {}));
  EXPECT_TRUE(m_Node->IsDataAvailable());
  EXPECT_NE(m_Node->GetLabelsTag(), nullptr);

  struct Case
  {
    const char *Name;
    qorLabeledEntries Entries;
    std::vector<int> Expected;
  };
  // Each case replaces all entries and regenerates. For instance, "bone 5 3 6" turns voxels 3 ..
  // 6, bounds included, into 5. With a (2..5 to 1) and then b (4..8 to 2), voxels 2 and 3 keep 1
  // and 4 .. 8 become 2. The bounds 1.9 .. 3.7 are expected to cover voxels 1 .. 3. Entries with a
  // non-numeric, empty or missing field are expected to be skipped while the valid one still
  // applies.
  const Case cases[] = {
    { "unchecked label", { { "bone 5 3 6", false } }, qorLabeledExpected({}, {}) },
    { "bounds included", { { "bone 5 3 6", true } }, qorLabeledExpected({ { 3, 6 } }, { 5 }) },
    { "overlap, the later label wins",
      { { "a 1 2 5", true }, { "b 2 4 8", true } },
      qorLabeledExpected({ { 2, 3 }, { 4, 8 } }, { 1, 2 }) },
    { "overlap, the other order",
      { { "b 2 4 8", true }, { "a 1 2 5", true } },
      qorLabeledExpected({ { 4, 8 }, { 2, 5 } }, { 2, 1 }) },
    { "range truncated", { { "c 4 1.9 3.7", true } }, qorLabeledExpected({ { 1, 3 } }, { 4 }) },
    { "negative label", { { "air -2 0 0", true } }, qorLabeledExpected({ { 0, 0 } }, { -2 }) },
    { "damaged labels are skipped",
      { { "x y 1 2", true }, { "z  3 0 0", true }, { "w 3 0", true }, { "ok 3 9 9", true } },
      qorLabeledExpected({ { 9, 9 } }, { 3 }) },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    SetEntries(c.Entries);
    m_Node->GenerateLabeledVolume();
    // GenerateLabeledVolume writes into the data set that GetDataset returns, so no output update
    // is needed here.
    EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), c.Expected);
  }

  // The grey values come back for the label dialog, and the material follows the result.
  m_Node->ResetDataset();
  // ResetDataset is expected to restore the plain grey values, which the label dialog's preview
  // shows.
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()),
            std::vector<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
  m_Node->GenerateLabeledVolume();
  jyaVolumeMaterial *material =
    qorVMEOutputVolume::SafeDownCast(m_Node->GetOutput())->GetMaterial();
  ASSERT_NE(material, nullptr);
  // The entries left from the last case produce only label 3, on voxel 9. The material's colour
  // table is then expected to span -1000 .. 3, with the upper end equal to that largest label.
  EXPECT_EQ(material->m_ColorLut->GetTableRange()[0], -1000);
  EXPECT_EQ(material->m_ColorLut->GetTableRange()[1], 3);

  // Without a link the copy holds the background only.
  m_Node->RemoveLink("VolumeLink");
  // Removing the link makes data unavailable, and ResetDataset then yields background only.
  EXPECT_FALSE(m_Node->IsDataAvailable());
  m_Node->ResetDataset();
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), qorLabeledExpected({}, {}));
}

TEST_F(qorLabeledVolumeTest, LabelsAreWrittenIntoASignedTypeWideEnough)
{
  struct Case
  {
    int Source;
    const char *Label;
    int Value;
    int Expected;
  };
  // The result's type is expected to depend on the source type and the label value. Unsigned char
  // with label 300 needs short. Unsigned short needs int even for label 7, since short cannot hold
  // all unsigned short values. Short with 40000 or -40000 needs int. Float with 123456789 needs
  // double, because float cannot hold that integer exactly.
  const Case cases[] = {
    { VTK_UNSIGNED_CHAR, "l 300 2 4", 300, VTK_SHORT },
    { VTK_CHAR, "l 100 2 4", 100, VTK_SHORT },
    { VTK_UNSIGNED_SHORT, "l 7 2 4", 7, VTK_INT },
    { VTK_SHORT, "l 7 2 4", 7, VTK_SHORT },
    { VTK_SHORT, "l 40000 2 4", 40000, VTK_INT },
    { VTK_SHORT, "l -40000 2 4", -40000, VTK_INT },
    { VTK_INT, "l 2000000000 2 4", 2000000000, VTK_INT },
    { VTK_FLOAT, "l 7 2 4", 7, VTK_FLOAT },
    { VTK_FLOAT, "l 123456789 2 4", 123456789, VTK_DOUBLE },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(vtkImageScalarTypeNameMacro(c.Source)) + " " + c.Label);
    // Replaces "CT" with a volume of the case's type and relinks the node to it.
    m_Storage->GetRoot()->RemoveChild(m_Volume);
    m_Volume = AddVolume(c.Source);
    m_Node->SetLink("VolumeLink", m_Volume);
    SetEntries({ { c.Label, true } });
    const std::vector<int> expected = qorLabeledExpected({ { 2, 4 } }, { c.Value });
    // Checks the values through the pipeline, then again after direct generation, together with
    // the scalar type of that data set.
    EXPECT_EQ(Labelled(), expected);
    m_Node->GenerateLabeledVolume();
    vtkDataArray *scalars = m_Node->GetDataset()->GetPointData()->GetScalars();
    EXPECT_EQ(scalars->GetDataType(), c.Expected);
    EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), expected);
  }
}

TEST_F(qorLabeledVolumeTest, ThePanelListsChecksAndRemovesLabels)
{
  // The tag holds a duplicate "a 1 0 2" and an empty fourth component. Three list items are
  // expected, so the empty one is not listed, though it stays in the tag, as the later
  // TagComponents checks show.
  SetTag({ "a 1 0 2", "a 1 0 2", "b 2 5 9", "" });
  qorTestFrame frame;
  // Building the panel lists the tag's labels as entries, all unchecked.
  qorGUI *gui = m_Node->GetGui();
  qorGUICheckListBox *list =
    qorFindControls<qorGUICheckListBox>(gui, qorVMELabeledVolume::ID_LABELS).at(0);
  wxCheckListBox *control = qorLabeledListControl(list);
  ASSERT_NE(control, nullptr);
  // One item per label of the tag, each unchecked.
  ASSERT_EQ(list->GetNumberOfItems(), 3);
  EXPECT_EQ(m_Node->GetLabelEntries().size(), 3u);
  EXPECT_EQ(m_Node->GetCheckedEntries(), std::vector<bool>({ false, false, false }));
  EXPECT_EQ(std::string(list->GetItemLabel(list->GetItemId(2))), "b 2 5 9");
  wxButton *remove = qorFindControls<wxButton>(gui, qorVMELabeledVolume::ID_REMOVE_LABEL).at(0);
  EXPECT_TRUE(remove->IsEnabled());

  qorEventRecorder recorder;
  m_Node->AddObserver(&recorder);
  // Check() raises no event, so the command is sent by hand. The handler is then expected to
  // record the check, turn voxels 5 .. 9 into 2 and notify observers with VME_OUTPUT_DATA_UPDATE.
  control->Check(2, true);
  qorSendCommand(control, wxEVT_CHECKLISTBOX, 2);
  EXPECT_EQ(m_Node->GetCheckedEntries(), std::vector<bool>({ false, false, true }));
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), qorLabeledExpected({ { 5, 9 } }, { 2 }));
  EXPECT_TRUE(std::any_of(recorder.Events.begin(),
                          recorder.Events.end(),
                          [](const qorEventRecorder::Record &r)
                          { return r.Id == VME_OUTPUT_DATA_UPDATE; }));
  m_Node->RemoveObserver(&recorder);

  // Removing the second "a" removes that item, its entries and its tag component only.
  control->Check(1, true);
  qorSendCommand(control, wxEVT_CHECKLISTBOX, 1);
  qorSendCommand(control, wxEVT_LISTBOX, 1);
  qorSendCommand(remove, wxEVT_BUTTON);
  EXPECT_EQ(list->GetNumberOfItems(), 2);
  ASSERT_EQ(m_Node->GetLabelEntries().size(), 2u);
  EXPECT_EQ(std::string(m_Node->GetLabelEntries()[0]), "a 1 0 2");
  EXPECT_EQ(m_Node->GetCheckedEntries(), std::vector<bool>({ false, true }));
  EXPECT_EQ(TagComponents(), std::vector<std::string>({ "a 1 0 2", "b 2 5 9", "" }));
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), qorLabeledExpected({ { 5, 9 } }, { 2 }));

  // Nothing is selected after a removal: pressing again removes nothing.
  qorSendCommand(remove, wxEVT_BUTTON);
  EXPECT_EQ(list->GetNumberOfItems(), 2);

  // Selecting index 1 ("b") and removing it leaves only the unchecked "a", so the output becomes
  // all background.
  qorSendCommand(control, wxEVT_LISTBOX, 1);
  qorSendCommand(remove, wxEVT_BUTTON);
  EXPECT_EQ(TagComponents(), std::vector<std::string>({ "a 1 0 2", "" }));
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), qorLabeledExpected({}, {}));

  // A new panel keeps the checks of the labels still listed and never reuses item ids.
  const int lastId = list->GetItemId(0);
  control->Check(0, true);
  qorSendCommand(control, wxEVT_CHECKLISTBOX, 0);
  gui = m_Node->CreateGui();
  list = qorFindControls<qorGUICheckListBox>(gui, qorVMELabeledVolume::ID_LABELS).at(0);
  ASSERT_EQ(list->GetNumberOfItems(), 1);
  EXPECT_GT(list->GetItemId(0), lastId);
  EXPECT_TRUE(list->IsItemChecked(0));
  EXPECT_EQ(m_Node->GetCheckedEntries(), std::vector<bool>({ true }));

  // Without a link nothing can be labelled.
  m_Node->RemoveLink("VolumeLink");
  m_Node->EnableWidgets(true);
  EXPECT_FALSE(
    qorFindControls<wxButton>(gui, qorVMELabeledVolume::ID_REMOVE_LABEL).at(0)->IsEnabled());
  EXPECT_TRUE(qorFindControls<wxButton>(gui, qorVMELabeledVolume::ID_ADD_LABEL).at(0)->IsEnabled());
}

TEST_F(qorLabeledVolumeTest, CopiesAndProjectsKeepLinkPoseAndLabels)
{
  // Labelled() updates the node's output before it is copied.
  SetTag({ "bone 5 3 6", "fat 1 0 1" });
  m_Node->SetPose(0, 0, 4, 10, 0, 0);
  Labelled();
  // The copy is expected to keep the link, the pose matrix, both label components and a data set,
  // and to equal the original until its pose changes.
  qorVMELabeledVolume *copy = qorVMELabeledVolume::SafeDownCast(qorVME::MakeCopy(m_Node));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(m_Storage->GetRoot()->AddChild(copy), QOR_OK);
  EXPECT_EQ(copy->GetLink("VolumeLink"), m_Volume);
  EXPECT_TRUE(copy->GetOutput()->GetMatrix()->Equals(m_Node->GetOutput()->GetMatrix()));
  EXPECT_EQ(TagComponents(), std::vector<std::string>({ "bone 5 3 6", "fat 1 0 1" }));
  ASSERT_NE(copy->GetLabelsTag(), nullptr);
  EXPECT_EQ(copy->GetLabelsTag()->GetNumberOfComponents(), 2);
  EXPECT_NE(copy->GetDataset(), nullptr);
  EXPECT_TRUE(copy->Equals(m_Node));
  copy->SetPose(0, 0, 5, 10, 0, 0);
  EXPECT_FALSE(copy->Equals(m_Node));
  // The copy's data follows its pose as the original's does.
  EXPECT_TRUE(copy->GetDataPipe()->GetDependOnAbsPose());

  // Stores to m_URL and restores into a fresh storage. The restored link must resolve to the
  // restored "CT". Checks are not kept, so the restored output is all background.
  ASSERT_EQ(m_Storage->Store(), 0);
  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMELabeledVolume *restored =
    qorVMELabeledVolume::SafeDownCast(reopened->GetRoot()->FindInTreeByName("labels"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetLink("VolumeLink"), reopened->GetRoot()->FindInTreeByName("CT"));
  EXPECT_TRUE(restored->GetOutput()->GetMatrix()->Equals(m_Node->GetOutput()->GetMatrix()));
  ASSERT_NE(restored->GetLabelsTag(), nullptr);
  EXPECT_EQ(std::string(restored->GetLabelsTag()->GetValue(1)), "fat 1 0 1");
  restored->GetOutput()->Update();
  // Restored labels are not checked.
  EXPECT_EQ(qorLabeledValuesOf(restored->GetOutput()->GetVTKData()), qorLabeledExpected({}, {}));
  reopened->Delete();
}

namespace
{
/** How many table entries the label dialog's preview marks in red. */
int qorLabeledRedEntries(vtkLookupTable *lut)
{
  // Counts table entries that are exactly opaque pure red, the colour the preview is expected to
  // give to grey values inside the dialog's current range.
  int red = 0;
  for (vtkIdType i = 0; lut && i < lut->GetNumberOfTableValues(); ++i)
  {
    double rgba[4];
    lut->GetTableValue(i, rgba);
    red += rgba[0] == 1 && rgba[1] == 0 && rgba[2] == 0 && rgba[3] == 1;
  }
  return red;
}

/** Presses a button of the panel. */
void qorLabeledPress(qorGUI *gui, int moduleId)
{
  qorSendCommand(qorFindControls<wxButton>(gui, moduleId).at(0), wxEVT_BUTTON);
}

/** Moves a slider of the panel, as the user drags it. */
void qorLabeledSlide(qorGUI *gui, int moduleId, int value)
{
  // SetValue alone sends no event, so a thumb-track scroll event is processed by the slider's
  // handler, as a drag would do.
  wxSlider *slider = qorFindControls<wxSlider>(gui, moduleId).at(0);
  slider->SetValue(value);
  wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), value);
  track.SetEventObject(slider);
  slider->GetEventHandler()->ProcessEvent(track);
}
} // namespace

/** The labelled volume with its panel, opening its label dialog. */
class qorLabeledDialogTest : public qorLabeledVolumeTest
{
protected:
  void SetUp() override
  {
    qorLabeledVolumeTest::SetUp();
    // The shared message recorder may hold boxes from an earlier test, so it is cleared. TearDown
    // also resets Answer to wxOK for the next test.
    m_Frame = std::make_unique<qorTestFrame>();
    m_Boxes.Boxes.clear();
  }
  void TearDown() override
  {
    m_Boxes.Boxes.clear();
    m_Boxes.Answer = wxOK;
    m_Frame.reset();
    qorLabeledVolumeTest::TearDown();
  }

  /**
    Presses "Add label" or "Edit label"; `inDialog` runs while the dialog is open. A dialog
    still open afterwards is closed, so a failing test never waits.
  */
  void RunDialog(int buttonId, const std::function<void(qorGUI *dialogGui)> &inDialog)
  {
    // Pressing the button blocks in the dialog's modal loop, so the checks are queued with
    // CallAfter to run inside that loop, and `ran` proves they ran. A dialog left open is ended
    // with wxID_CANCEL so that the press returns.
    bool ran = false;
    wxTheApp->CallAfter(
      [this, &inDialog, &ran]
      {
        ran = true;
        qorGUIDialog *dialog = m_Node->GetLabelDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsModal());
        inDialog(m_Node->GetLabelDialogGui());
        if (m_Node->GetLabelDialog() && m_Node->GetLabelDialog()->IsModal())
        {
          m_Node->GetLabelDialog()->EndModal(wxID_CANCEL);
        }
      });
    // Returns only once the dialog has closed. The node is then expected to have freed both the
    // dialog and its preview lookup table.
    qorLabeledPress(m_Node->GetGui(), buttonId);
    EXPECT_TRUE(ran);
    // Closing frees the dialog and its preview.
    EXPECT_EQ(m_Node->GetLabelDialog(), nullptr);
    EXPECT_EQ(m_Node->GetLabelLookupTable(), nullptr);
  }

  qorGUICheckListBox *List()
  {
    return qorFindControls<qorGUICheckListBox>(m_Node->GetGui(), qorVMELabeledVolume::ID_LABELS)
      .at(0);
  }

  // Captures message boxes instead of showing them. Answer is the reply handed back to the code
  // that asked.
  qorMessageRecorder &m_Boxes = qorMessageRecorder::Installed();
  std::unique_ptr<qorTestFrame> m_Frame;
};

TEST_F(qorLabeledDialogTest, AddingWithDefaultsGivesACheckedMiddleLabel)
{
  m_Node->GetGui();
  RunDialog(qorVMELabeledVolume::ID_ADD_LABEL,
            [this](qorGUI *gui)
            {
              // With the defaults, the dialog is titled "Insert Label" and its range is 4 .. 4, so
              // exactly one table entry is red. OK is expected to add "no_name 1 4 4" checked,
              // turn voxel 4 into 1, show no box and enable Edit.
              EXPECT_EQ(m_Node->GetLabelDialog()->GetTitle(), "Insert Label");
              ASSERT_NE(m_Node->GetLabelDialogRenderUnit(), nullptr);
              // The preview shows grey values, the label's range (4 .. 4) in red.
              EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()),
                        std::vector<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
              EXPECT_EQ(qorLabeledRedEntries(m_Node->GetLabelLookupTable()), 1);
              qorLabeledPress(gui, qorVMELabeledVolume::ID_OK);
              EXPECT_FALSE(m_Node->GetLabelDialog()->IsModal());
            });
  EXPECT_EQ(TagComponents(), std::vector<std::string>({ "no_name 1 4 4" }));
  ASSERT_EQ(List()->GetNumberOfItems(), 1);
  EXPECT_TRUE(List()->IsItemChecked(0));
  EXPECT_EQ(m_Node->GetCheckedEntries(), std::vector<bool>({ true }));
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), qorLabeledExpected({ { 4, 4 } }, { 1 }));
  EXPECT_TRUE(m_Boxes.Boxes.empty());
  EXPECT_TRUE(qorFindControls<wxButton>(m_Node->GetGui(), qorVMELabeledVolume::ID_EDIT_LABEL)
                .at(0)
                ->IsEnabled());
}

TEST_F(qorLabeledDialogTest, RefusesMinAboveMaxAndKeepsValuesBeyondTheGreyRange)
{
  m_Node->GetGui();
  RunDialog(qorVMELabeledVolume::ID_ADD_LABEL,
            [this](qorGUI *gui)
            {
              // Min 7 above max 2 marks no entries red, and OK raises an error box while the
              // dialog stays open.
              qorLabeledSlide(gui, qorVMELabeledVolume::ID_LABEL_MIN, 7);
              qorLabeledSlide(gui, qorVMELabeledVolume::ID_LABEL_MAX, 2);
              EXPECT_EQ(qorLabeledRedEntries(m_Node->GetLabelLookupTable()), 0);
              qorLabeledPress(gui, qorVMELabeledVolume::ID_OK);
              ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
              EXPECT_EQ(m_Boxes.Boxes[0].Message, "Wrong values for Min and Max parameters");
              EXPECT_EQ(m_Boxes.Boxes[0].Caption, "Error");
              EXPECT_TRUE(m_Node->GetLabelDialog()->IsModal());

              // Blanks become underscores; the value need not be a grey value.
              qorLabeledSlide(gui, qorVMELabeledVolume::ID_LABEL_MIN, 1);
              qorLabeledSlide(gui, qorVMELabeledVolume::ID_LABEL_MAX, 3);
              EXPECT_EQ(qorLabeledRedEntries(m_Node->GetLabelLookupTable()), 3);
              qorFindControls<wxTextCtrl>(gui, qorVMELabeledVolume::ID_LABEL_NAME)
                .at(0)
                ->ChangeValue("left femur");
              qorFindControls<wxTextCtrl>(gui, qorVMELabeledVolume::ID_LABEL_VALUE)
                .at(0)
                ->ChangeValue("5000");
              qorLabeledPress(gui, qorVMELabeledVolume::ID_OK);
            });
  EXPECT_EQ(TagComponents(), std::vector<std::string>({ "left_femur 5000 1 3" }));
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), qorLabeledExpected({ { 1, 3 } }, { 5000 }));

  // Cancel adds nothing and gives the labels back.
  RunDialog(qorVMELabeledVolume::ID_ADD_LABEL,
            [](qorGUI *gui) { qorLabeledPress(gui, qorVMELabeledVolume::ID_CANCEL); });
  EXPECT_EQ(TagComponents().size(), 1u);
  EXPECT_EQ(qorLabeledValuesOf(m_Node->GetDataset()), qorLabeledExpected({ { 1, 3 } }, { 5000 }));
}

TEST_F(qorLabeledDialogTest, AddingAsksAboutDuplicatesEditingDoesNot)
{
  // The tag already holds the name "bone" and the value 1 (in "fat"). Typing "bone" is expected to
  // raise only the name question, which is asked first. "skin" keeps the default value 1 and so
  // raises the value question.
  SetTag({ "bone 2 5 9", "fat 1 0 1" });
  m_Node->GetGui();
  struct Case
  {
    const char *Name;
    const char *Question;
  };
  const Case cases[] = { { "bone", "The name of this label already exists - Continue?" },
                         { "skin", "The value for this label already exists - Continue?" } };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    m_Boxes.Boxes.clear();
    m_Boxes.Answer = wxNO;
    RunDialog(qorVMELabeledVolume::ID_ADD_LABEL,
              [&c, this](qorGUI *gui)
              {
                wxTextCtrl *name =
                  qorFindControls<wxTextCtrl>(gui, qorVMELabeledVolume::ID_LABEL_NAME).at(0);
                name->ChangeValue(c.Name);
                qorLabeledPress(gui, qorVMELabeledVolume::ID_OK);
                ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
                EXPECT_EQ(m_Boxes.Boxes[0].Message, c.Question);
                EXPECT_EQ(m_Boxes.Boxes[0].Caption, "Warning");
                EXPECT_TRUE(m_Node->GetLabelDialog()->IsModal());
                // No clears the name, or sets the value back to 1.
                EXPECT_EQ(name->GetValue(), c.Name == std::string("bone") ? "" : c.Name);
                m_Boxes.Answer = wxYES;
                name->ChangeValue(c.Name);
                qorLabeledPress(gui, qorVMELabeledVolume::ID_OK);
              });
    EXPECT_EQ(TagComponents().back(), std::string(c.Name) + " 1 4 4");
  }

  // Editing "fat" keeps its place in the list and in the tag, without questions.
  wxCheckListBox *control = qorLabeledListControl(List());
  // Selects "fat" before pressing Edit. The dialog is prefilled with that label, and setting max
  // to 2 is expected to replace it in place as "fat 1 0 2" with no question, leaving its item
  // checked.
  qorSendCommand(control, wxEVT_LISTBOX, 1);
  m_Boxes.Boxes.clear();
  RunDialog(
    qorVMELabeledVolume::ID_EDIT_LABEL,
    [](qorGUI *gui)
    {
      EXPECT_EQ(
        qorFindControls<wxTextCtrl>(gui, qorVMELabeledVolume::ID_LABEL_NAME).at(0)->GetValue(),
        "fat");
      qorLabeledSlide(gui, qorVMELabeledVolume::ID_LABEL_MAX, 2);
      qorLabeledPress(gui, qorVMELabeledVolume::ID_OK);
    });
  EXPECT_TRUE(m_Boxes.Boxes.empty());
  EXPECT_EQ(TagComponents(),
            std::vector<std::string>({ "bone 2 5 9", "fat 1 0 2", "bone 1 4 4", "skin 1 4 4" }));
  EXPECT_EQ(std::string(List()->GetItemLabel(List()->GetItemId(1))), "fat 1 0 2");
  EXPECT_TRUE(List()->IsItemChecked(1));
}
