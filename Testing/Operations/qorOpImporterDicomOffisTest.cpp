#include "qorOpImporterDicomOffis.h"

#include "qorConfig.h"
#include "qorDesktopHelpers.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDicomImporter.h"
#include "qorDicomSeries.h"
#include "qorDicomStudy.h"
#include "qorDicomTestSeries.h"
#include "qorDicomTestSlices.h"
#include "qorGUIDicomSettings.h"
#include "qorGUILutSlider.h"
#include "qorGUIRenderUnit.h"
#include "qorGUITestHelpers.h"
#include "qorGUIWizard.h"
#include "qorGUIWizardPageNew.h"
#include "qorInteractorDICOMImporter.h"
#include "qorOpTestHelpers.h"
#include "qorPumpEventsUntil.h"
#include "qorRWI.h"
#include "qorRWIBase.h"
#include "qorRWIRenderUnit.h"
#include "qorRenderTestHelpers.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"
#include "qorVMEVolumeGray.h"
#include "qorWizardTestHelpers.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkDataSet.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkRectilinearGrid.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

/**
  The importer plugged into a manager in test mode, with its settings page; the folder
  chooser answers with the sandbox's series folder.
*/
class qorOpImporterDicomOffisTest : public qorOpManagerFixture
{
protected:
  void SetUp() override
  {
    qorOpManagerFixture::SetUp();
    Chooser.Folder = wxString::FromUTF8(SeriesFolder());
  }

  std::string SeriesFolder() const { return (Sandbox.Root() / "series").string(); }

  /** Writes the small test series, changed by `change`, into the series folder. */
  void WriteSeries(const std::function<void(qorDicomSeriesWriter::Settings &)> &change = {})
  {
    qorDicomSeriesWriter writer;
    qorDicomTestSettings(writer);
    writer.GetSettings().PatientName = "DOE^JOHN";
    if (change)
    {
      change(writer.GetSettings());
    }
    ASSERT_TRUE(qorWriteTestSeries(writer, SeriesFolder())) << writer.GetError();
  }

  /** Plugs the importer with settings that have `settings` in their configuration file. */
  qorOpImporterDicomOffis *PlugImporter(const std::string &settings = "",
                                        bool testMode = true,
                                        bool restrict = true)
  {
    if (!settings.empty())
    {
      fs::create_directories(Sandbox.ConfigHome());
      qorWriteFile(Sandbox.ConfigHome() / (qorGetApplicationName() + ".conf"),
                   "[Importer Dicom]\n" + settings);
    }
    auto op = std::make_unique<qorOpImporterDicomOffis>("DICOM", restrict);
    op->SetTestMode(testMode);
    qorOpImporterDicomOffis *plugged = op.get();
    auto page = std::make_unique<qorGUIDicomSettings>(nullptr, "DICOM");
    Settings = page.get();
    EXPECT_EQ(Manager->OpAdd(std::move(op), "", true, std::move(page)), QOR_OK);
    return plugged;
  }

  /** Runs the importer on the root; the new child of the root, or null. */
  qorVME *Import(qorOpImporterDicomOffis *op)
  {
    Select(Root);
    const int children = Root->GetNumberOfChildren();
    Manager->OpRun(op);
    EXPECT_EQ(Manager->GetRunningOp(), nullptr);
    return Root->GetNumberOfChildren() > children ? Root->GetChild(children) : nullptr;
  }

  /**
    Runs the importer with its wizard on the root; `drive` works the wizard once it shows
    and must end it. A wizard still open afterwards is cancelled, so no test hangs.
  */
  qorVME *ImportWithWizard(const std::function<void(qorOpImporterDicomOffis *)> &drive)
  {
    qorOpImporterDicomOffis *op = PlugImporter("", false);
    wxTheApp->CallAfter(
      [this, &drive]()
      {
        auto *running = dynamic_cast<qorOpImporterDicomOffis *>(Manager->GetRunningOp());
        ASSERT_TRUE(running && running->GetWizard());
        drive(running);
        if (running->GetWizard() && running->GetWizard()->IsModal())
        {
          ADD_FAILURE() << "the wizard is still open";
          running->GetWizard()->EndModal(wxID_CANCEL);
        }
      });
    return Import(op);
  }

  /** Presses a button of the wizard. */
  static void Press(qorOpImporterDicomOffis *op, int button)
  {
    qorSendCommand(op->GetWizard()->FindWindow(button), wxEVT_BUTTON);
  }

  static std::vector<std::string> Items(wxListBox *list)
  {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list->GetCount(); ++i)
    {
      items.push_back(list->GetString(i).utf8_string());
    }
    return items;
  }

  qorTestFrame Frame;
  qorTestSandbox Sandbox;
  qorFakeChooser Chooser;
  qorGUIDicomSettings *Settings = nullptr;
};

/** The node's data at the current time. */
vtkDataSet *DataOf(qorVME *node)
{
  node->GetOutput()->Update();
  return node->GetOutput()->GetVTKData();
}

std::string TagValue(qorVME *node, const char *name)
{
  qorTagItem *item = node->GetTagArray()->GetTag(name);
  return item ? item->GetValue() : "(missing)";
}

/** The page's preview, rendered afresh. */
vtkSmartPointer<vtkImageData> RenderPreview(qorGUIWizardPageNew *page)
{
  auto *unit = dynamic_cast<qorRWIRenderUnit *>(page->GetRWI());
  return qorCaptureRendering(unit->GetRWI()->GetRenderWindow(), [unit] { unit->CameraUpdate(); });
}

/** Pixels of the page's preview that are not its background. */
int DrawnPixels(qorGUIWizardPageNew *page)
{
  vtkSmartPointer<vtkImageData> image = RenderPreview(page);
  auto *unit = dynamic_cast<qorRWIRenderUnit *>(page->GetRWI());
  const double *background =
    unit->GetRWI()->GetRenderWindow()->GetRenderers()->GetFirstRenderer()->GetBackground();
  const auto *p = static_cast<const unsigned char *>(image->GetScalarPointer());
  int drawn = 0;
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    bool other = false;
    for (int c = 0; c < 3; ++c)
    {
      other = other || std::abs(p[3 * i + c] - background[c] * 255) > 3;
    }
    drawn += other;
  }
  return drawn;
}

/** The grey at the centre of the page's preview. */
int CentreGrey(qorGUIWizardPageNew *page)
{
  vtkSmartPointer<vtkImageData> image = RenderPreview(page);
  int dims[3];
  image->GetDimensions(dims);
  return qorPixel(image, dims[0] / 2, dims[1] / 2)[0];
}

/** Pixels of the page's preview in the crop rectangle's red. */
int RedPixels(qorGUIWizardPageNew *page)
{
  vtkSmartPointer<vtkImageData> image = RenderPreview(page);
  const auto *p = static_cast<const unsigned char *>(image->GetScalarPointer());
  int red = 0;
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    red += p[3 * i] > 150 && p[3 * i + 1] < 60 && p[3 * i + 2] < 60;
  }
  return red;
}

/** The window's place and size: x, y, width and height. */
std::array<int, 4> Placement(const wxWindow *window)
{
  const wxRect r = window->GetRect();
  return { r.x, r.y, r.width, r.height };
}

/** The label shown on the window, or under it, that reads `text` once unwrapped; or null. */
wxStaticText *ShownLabel(wxWindow *window, const std::string &text)
{
  auto *label = dynamic_cast<wxStaticText *>(window);
  if (label && label->IsShownOnScreen() &&
      qorUnwrapped(label->GetLabel()) == qorUnwrapped(wxString::FromUTF8(text)))
  {
    return label;
  }
  for (wxWindow *child : window->GetChildren())
  {
    if (wxStaticText *found = ShownLabel(child, text))
    {
      return found;
    }
  }
  return nullptr;
}

/** A mouse event of `type` at the fraction (fx, fy) of the window, the left button held. */
void SendMouse(wxWindow *window, wxEventType type, double fx, double fy)
{
  wxMouseEvent e(type);
  const wxSize size = window->GetClientSize();
  e.SetPosition(wxPoint(static_cast<int>(fx * size.x), static_cast<int>(fy * size.y)));
  e.SetLeftDown(type != wxEVT_LEFT_UP);
  e.SetEventObject(window);
  e.SetId(window->GetId());
  window->GetEventHandler()->ProcessEvent(e);
}
} // namespace

// A test-mode run asks the chooser for the folder, remembers it, builds the first series as
// a grey volume with the DICOM tags under the root, and undo takes it out again.
TEST_F(qorOpImporterDicomOffisTest, ImportsTheFirstSeriesAndUndoTakesItOut)
{
  WriteSeries();
  qorOpImporterDicomOffis *op = PlugImporter();
  qorVME *imported = Import(op);
  ASSERT_TRUE(imported);
  ASSERT_TRUE(qorVMEVolumeGray::SafeDownCast(imported));
  EXPECT_STREQ(imported->GetName(), "CT HIP PLANNING DOE JOHN 8x6x5");
  EXPECT_EQ(TagValue(imported, "PatientsName"), "DOE^JOHN");
  EXPECT_EQ(TagValue(imported, "VME_NATURE"), "NATURAL");
  EXPECT_EQ(TagValue(imported, "PixelData"), "(missing)");
  double bounds[6];
  DataOf(imported)->GetBounds(bounds);
  EXPECT_DOUBLE_EQ(bounds[5] - bounds[4], 8.0);

  ASSERT_EQ(Chooser.Starts.size(), 1u);
  // A new user's documents folder is not there yet: the chooser starts above it.
  EXPECT_EQ(Chooser.Starts[0].utf8_string(),
            std::filesystem::path(qorGetLastUserFolder()).parent_path().string());
  EXPECT_EQ(Settings->GetLastDicomDir(), SeriesFolder());

  Manager->OpUndo();
  EXPECT_EQ(imported->GetParent(), nullptr);
  EXPECT_EQ(Root->GetNumberOfChildren(), 2);
  Manager->OpRedo();
  EXPECT_EQ(imported->GetParent(), Root.Get());

  // While the tree holds a grey volume no run starts; the next one starts where the last
  // one chose.
  EXPECT_FALSE(op->Accept(Root));
  Manager->OpRun(op);
  EXPECT_EQ(Chooser.Starts.size(), 1u);
  Manager->OpUndo();
  Manager->OpRun(op);
  ASSERT_EQ(Chooser.Starts.size(), 2u);
  EXPECT_EQ(Chooser.Starts[1].utf8_string(), SeriesFolder());
}

// The chooser never starts in a folder that is not there: the desktop's would show its recent
// files instead, where typing a path upsets it.
TEST_F(qorOpImporterDicomOffisTest, TheChooserStartsInTheNearestFolderThatIsThere)
{
  WriteSeries();
  const std::filesystem::path series(SeriesFolder());
  const std::string gone = (series / "removed" / "since").string();
  const std::string documents = qorGetLastUserFolder();
  ASSERT_FALSE(std::filesystem::exists(documents)) << "a new user has no " << documents;
  const struct
  {
    std::string Last;
    std::string Start;
  } cases[] = {
    { gone, series.string() },
    { series.string(), series.string() },
    { qorGUIDicomSettings::UndefinedFolder, std::filesystem::path(documents).parent_path().string() },
  };
  qorOpImporterDicomOffis *op = PlugImporter();
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Last);
    Settings->SetLastDicomDir(c.Last.c_str());
    Chooser.Starts.clear();
    qorVME *imported = Import(op);
    ASSERT_EQ(Chooser.Starts.size(), 1u);
    EXPECT_EQ(Chooser.Starts[0].utf8_string(), c.Start);
    if (imported)
    {
      Manager->OpUndo();
    }
  }
}

// The output type of a test-mode run follows the settings; a single slice always gives images.
TEST_F(qorOpImporterDicomOffisTest, OutputTypeFollowsTheSettings)
{
  struct Case
  {
    const char *Settings;
    int Slices;
    bool Images;
    int Nodes;
    bool Restrict = true;
  };
  const Case cases[] = {
    { "AutoVMEType=0\nVMEType=1\n", 5, false, 5 },
    { "AutoVMEType=1\nVMEType=0\n", 5, false, 5 },
    { "AutoVMEType=1\nVMEType=1\n", 5, true, 5 },
    { "AutoVMEType=1\nVMEType=1\nStepOfBuild=1\n", 5, true, 3 },
    // Under test a volume takes every slice whatever the settings skip.
    { "AutoVMEType=1\nVMEType=0\nStepOfBuild=3\n", 5, false, 5 },
    { "AutoVMEType=0\nVMEType=0\n", 1, true, 1, false },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Settings);
    fs::remove_all(SeriesFolder());
    WriteSeries([&c](qorDicomSeriesWriter::Settings &s) { s.Slices = c.Slices; });
    qorVME *imported = Import(PlugImporter(c.Settings, true, c.Restrict));
    ASSERT_TRUE(imported);
    if (c.Images)
    {
      EXPECT_EQ(std::string(imported->GetName()),
                "CT HIP PLANNING DOE JOHN 8x6x" + std::to_string(c.Slices) + " images");
      ASSERT_EQ(imported->GetNumberOfChildren(), c.Nodes);
      EXPECT_TRUE(qorVMEImage::SafeDownCast(imported->GetChild(0)));
      EXPECT_EQ(TagValue(imported->GetChild(0), "PatientsName"), "DOE^JOHN");
    }
    else
    {
      ASSERT_TRUE(qorVMEVolumeGray::SafeDownCast(imported));
      vtkDataSet *data = DataOf(imported);
      ASSERT_TRUE(data);
      EXPECT_EQ(data->GetNumberOfPoints(), 8 * 6 * c.Nodes);
    }
    ASSERT_EQ(imported->ReparentTo(nullptr), QOR_OK);
  }
}

// Nothing is added when the chooser is cancelled or the folder holds no DICOM; outside test
// mode the user is told that no study was found.
TEST_F(qorOpImporterDicomOffisTest, CancelsWithoutStudies)
{
  fs::create_directories(SeriesFolder());
  qorWriteFile(fs::path(SeriesFolder()) / "notes.txt", "no DICOM here");
  struct Case
  {
    bool ChooserOk;
    bool TestMode;
    size_t Boxes;
  };
  for (const Case &c : { Case{ false, true, 0 }, Case{ true, true, 0 }, Case{ true, false, 1 } })
  {
    SCOPED_TRACE(testing::Message() << c.ChooserOk << c.TestMode);
    Boxes().Boxes.clear();
    Chooser.Ok = c.ChooserOk;
    const int cancels = Listener.Count(OP_RUN_TERMINATED);
    EXPECT_EQ(Import(PlugImporter("", c.TestMode)), nullptr);
    EXPECT_EQ(Listener.Count(OP_RUN_TERMINATED), cancels + 1);
    ASSERT_EQ(Boxes().Boxes.size(), c.Boxes);
    if (c.Boxes)
    {
      EXPECT_EQ(Boxes().Boxes[0].Message,
                "No study found!\n\nFile <" + SeriesFolder() + "/notes.txt> can not be opened\n");
      EXPECT_EQ(Boxes().Boxes[0].Caption, "Confirm");
    }
  }
}

// The wizard's lists say whose study of which day and what it is, and what each series shows
// and how big it is; what the files leave out is left out.
TEST_F(qorOpImporterDicomOffisTest, ListsNameStudiesAndSeriesFromTheirFirstSlice)
{
  struct Case
  {
    std::string Name, Date, StudyDescription, SeriesDescription;
    int Frames;
    std::string Study, Series;
  };
  // Yamada Tarou in ideographs.
  const std::string kanji = "\xe5\xb1\xb1\xe7\x94\xb0^\xe5\xa4\xaa\xe9\x83\x8e";
  const std::string kanjiShown = "\xe5\xb1\xb1\xe7\x94\xb0 \xe5\xa4\xaa\xe9\x83\x8e";
  const Case cases[] = {
    { "DOE^JOHN", "20240611", "PELVIS", "HIP PLANNING", 1, "DOE JOHN, 2024-06-11, PELVIS", "HIP PLANNING, 4x3x2" },
    { "DOE^JOHN^^^", "", " PELVIS ", "", 1, "DOE JOHN, PELVIS", "Series 4x3x2" },
    { "Yamada^Tarou=" + kanji, "2024.06.11", "", "AX", 1, "Yamada Tarou, 2024.06.11", "AX, 4x3x2" },
    { "=" + kanji, "", "", "", 2, kanjiShown, "Series 4x3x2 f2" },
    { "^^", "", "", "", 1, "Study 3", "Series 4x3x2" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Study);
    qorDicomSlice::Header header;
    header.PatientName = c.Name;
    header.StudyDate = c.Date;
    header.StudyDescription = c.StudyDescription;
    header.SeriesDescription = c.SeriesDescription;
    header.NumberOfFrames = c.Frames;
    qorDicomStudy study("1.2");
    for (double z : { 0.0, 1.0 })
    {
      const double position[3] = { 0, 0, z };
      ASSERT_TRUE(study.AddSlice(qorMakeTestSlice("slice", header, position)));
    }
    EXPECT_EQ(qorOpImporterDicomOffis::StudyLabel(study, 3), c.Study);
    EXPECT_EQ(qorOpImporterDicomOffis::SeriesLabel(*study.GetSeries(0)), c.Series);
  }
}

// With the restriction on, no node of a tree holding a grey volume anywhere is accepted.
TEST_F(qorOpImporterDicomOffisTest, RestrictionRefusesATreeWithAGreyVolume)
{
  qorOpImporterDicomOffis restricted("DICOM", true);
  qorOpImporterDicomOffis free;
  EXPECT_STREQ(free.GetLabel().GetCStr(), "Importer DICOM");
  EXPECT_FALSE(free.GetRestriction());
  EXPECT_EQ(free.GetOpKind(), qorOp::OPTYPE_IMPORTER);
  EXPECT_TRUE(restricted.Accept(A1));
  EXPECT_TRUE(restricted.Accept(nullptr));

  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  ASSERT_EQ(A1->AddChild(volume), QOR_OK);
  EXPECT_FALSE(restricted.Accept(B));
  EXPECT_TRUE(restricted.Accept(nullptr));
  EXPECT_TRUE(free.Accept(B));

  std::unique_ptr<qorOp> copy = restricted.Copy();
  EXPECT_STREQ(copy->GetLabel().GetCStr(), "DICOM");
  EXPECT_FALSE(copy->Accept(B));
  EXPECT_TRUE(copy->CanUndo());
}

// The wizard lists the studies and the series of the selected one; the chosen series is
// cropped to a slice range on the crop page and built under the name composed there.
TEST_F(qorOpImporterDicomOffisTest, WizardBuildsTheChosenSeriesAndRange)
{
  qorDicomSeriesWriter first;
  qorDicomTestSettings(first);
  first.GetSettings().PatientName = "DOE^JOHN";
  ASSERT_TRUE(qorWriteTestSeries(first, SeriesFolder() + "/a")) << first.GetError();
  qorDicomSeriesWriter second;
  qorDicomTestSettings(second);
  second.GetSettings().StudyUid = first.GetStudyUid();
  second.GetSettings().Slices = 4;
  second.GetSettings().PatientName = "DOE^JOHN";
  ASSERT_TRUE(qorWriteTestSeries(second, SeriesFolder() + "/b")) << second.GetError();
  // Latin-1 in the file, UTF-8 in the list.
  qorDicomSeriesWriter other;
  qorDicomTestSettings(other);
  other.GetSettings().Slices = 2;
  other.GetSettings().CharacterSet = "ISO_IR 100";
  other.GetSettings().PatientName = "M\xfcller^J\xf6rg";
  ASSERT_TRUE(qorWriteTestSeries(other, SeriesFolder() + "/c")) << other.GetError();

  // With a mouse the crop page has its rectangle, at first the whole slice.
  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  Manager->SetMouse(mouse);
  qorSmartPointer<qorInteractorDICOMImporter> crop;
  qorVME *imported = ImportWithWizard(
    [&crop](qorOpImporterDicomOffis *op)
    {
      crop = op->GetCropInteractor();
      ASSERT_TRUE(crop);
      EXPECT_FALSE(op->GetCropInteractor()->IsCropEnabled());
      EXPECT_EQ(op->GetWizard()->GetTitle(), "DICOM Importer");
      // The preview shows the slice.
      ASSERT_TRUE(op->GetSeriesPage()->GetRWI());
      vtkRenderer *preview = op->GetSeriesPage()->GetRWI()->GetFrontRenderer();
      EXPECT_EQ(preview->GetActors()->GetLastActor()->GetVisibility(), 1);
      EXPECT_EQ(op->GetWizard()->FindWindow(wxID_FORWARD)->GetLabel(), "Crop >");
      EXPECT_EQ(Items(op->GetStudyListBox()),
                (std::vector<std::string>{ "DOE JOHN, 2024-06-11, PELVIS",
                                           "M\xc3\xbcller J\xc3\xb6rg, 2024-06-11, PELVIS" }));
      EXPECT_EQ(Items(op->GetSeriesListBox()),
                (std::vector<std::string>{ "HIP PLANNING, 8x6x5", "HIP PLANNING, 8x6x4" }));
      op->GetSeriesListBox()->SetSelection(1);
      qorSendCommand(op->GetSeriesListBox(), wxEVT_LISTBOX, 1);
      EXPECT_EQ(op->GetImporter()->GetSeries()->GetNumberOfSlices(), 4);

      Press(op, wxID_FORWARD);
      EXPECT_EQ(op->GetWizard()->GetCurrentPage(), op->GetCropPage());
      EXPECT_TRUE(op->GetCropInteractor()->IsCropEnabled());
      EXPECT_STREQ(op->GetOutputName().GetCStr(), "CT HIP PLANNING DOE JOHN 8x6x4");
      double range[2] = { 0, 0 };
      op->GetCropPage()->GetZCropBounds(range);
      EXPECT_EQ(range[1], 3.0);
      // The slider's sub-range rounds half away from zero to slice indices.
      op->GetCropPage()->GetZCropSlider()->SetSubRange(0.5, 2.4);
      qorEvent zCrop(op->GetCropPage()->GetZCropSlider(), ID_SUBRANGE_CHANGED);
      op->OnEvent(&zCrop);
      EXPECT_EQ(op->GetImporter()->GetFirstSlice(), 1);
      EXPECT_EQ(op->GetImporter()->GetLastSlice(), 2);

      Press(op, wxID_BACKWARD);
      EXPECT_EQ(op->GetWizard()->GetCurrentPage(), op->GetSeriesPage());
      EXPECT_FALSE(op->GetCropInteractor()->IsCropEnabled());
      EXPECT_EQ(op->GetWizard()->FindWindow(wxID_FORWARD)->GetLabel(), "Crop >");
      Press(op, wxID_FORWARD);
      Press(op, wxID_FORWARD);
    });
  ASSERT_TRUE(imported);
  ASSERT_TRUE(qorVMEVolumeGray::SafeDownCast(imported));
  EXPECT_STREQ(imported->GetName(), "CT HIP PLANNING DOE JOHN 8x6x4");
  EXPECT_EQ(DataOf(imported)->GetNumberOfPoints(), 8 * 6 * 2);
  // The rectangle left the mouse with the wizard.
  EXPECT_FALSE(mouse->RemoveObserver(crop));
  Manager->SetMouse(nullptr);
}

// Cancelling the wizard adds nothing and ends the run.
TEST_F(qorOpImporterDicomOffisTest, CancelledWizardAddsNothing)
{
  WriteSeries();
  const int ends = Listener.Count(OP_RUN_TERMINATED);
  EXPECT_EQ(ImportWithWizard([](qorOpImporterDicomOffis *op) { Press(op, wxID_CANCEL); }), nullptr);
  EXPECT_EQ(Listener.Count(OP_RUN_TERMINATED), ends + 1);
  EXPECT_EQ(Root->GetNumberOfChildren(), 2);
}

// On both pages, also after going back and at a small and a large size, the wizard shows its
// buttons beside the page and a preview that draws the slice through the windowing chosen; a
// drag on the crop page's preview draws the crop rectangle, and the build is cropped to it.
// It reads the display's screen and drags on it, which other windows on it disturb: it runs
// alone.
TEST_F(qorOpImporterDicomOffisTest, RealInputWizardPagesKeepButtonsAndPreviewAndTakeACropDrag)
{
  // Slice 0 holds -600 .. -391; its centre -490.
  WriteSeries([](qorDicomSeriesWriter::Settings &s) { s.Columns = s.Rows = 20; });
  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  Manager->SetMouse(mouse);
  double crop[6] = { 0, 0, 0, 0, 0, 0 };
  qorVME *imported = ImportWithWizard(
    [&crop](qorOpImporterDicomOffis *op)
    {
      qorGUIWizard *wizard = op->GetWizard();
      ASSERT_TRUE(qorPumpEventsUntil([wizard] { return wizard->IsShownOnScreen(); }));
      auto check = [wizard](const char *step)
      {
        SCOPED_TRACE(step);
        auto *page = dynamic_cast<qorGUIWizardPageNew *>(wizard->GetCurrentPage());
        for (const wxSize &size : { wxSize(200, 150), wxSize(1100, 950) })
        {
          SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
          wizard->SetSize(size);
          // A window manager grants the size some time later, and never below the least size.
          EXPECT_TRUE(qorPumpEventsUntil(
            [wizard, size]
            {
              const wxSize least = wizard->GetMinSize();
              const wxSize granted(std::max(size.x, least.x), std::max(size.y, least.y));
              return wizard->GetSize() == granted && qorWizardLayoutFaults(wizard).empty();
            }));
          EXPECT_EQ(qorWizardLayoutFaults(wizard), "");
          // The slice is square: at least half its side, a quarter of the square of the
          // preview's smaller side, is drawn.
          const wxSize preview = page->GetRWI()->GetRenderWindow()->GetSize();
          const int side = std::min(preview.x, preview.y);
          EXPECT_GT(DrawnPixels(page), side * side / 4);
        }
        double range[2], window[2];
        page->GetWindowing(range, window);
        struct Case
        {
          double Low, High;
          int Grey;
        };
        for (const Case &c : { Case{ range[0], -500, 255 }, Case{ -480, range[1], 0 } })
        {
          page->GetWindowingSlider()->SetSubRange(c.Low, c.High);
          page->GetWindowingSlider()->OnButtonReleased();
          EXPECT_NEAR(CentreGrey(page), c.Grey, 3) << c.Low << ".." << c.High;
        }
        page->SetWindowing(range, window);
      };
      check("first page");
      Press(op, wxID_FORWARD);
      check("crop page");
      Press(op, wxID_BACKWARD);
      check("first page again");
      Press(op, wxID_FORWARD);

      wxWindow *canvas = op->GetCropPage()->GetRWI()->GetRenderWindow();
      // The canvas takes its size after the page change: drag once it has settled and draws
      // the slice, or the drag's pixels map onto another size.
      wxSize last;
      EXPECT_TRUE(qorPumpEventsUntil(
        [&]
        {
          const wxSize now = canvas->GetClientSize();
          const bool settled = now == last && qorWizardLayoutFaults(wizard).empty();
          last = now;
          const int side = std::min(now.x, now.y);
          return settled && DrawnPixels(op->GetCropPage()) > side * side / 4;
        }));
      SendMouse(canvas, wxEVT_MOTION, 0.35, 0.35);
      SendMouse(canvas, wxEVT_LEFT_DOWN, 0.35, 0.35);
      for (double f : { 0.45, 0.55, 0.65 })
      {
        SendMouse(canvas, wxEVT_MOTION, f, f);
      }
      SendMouse(canvas, wxEVT_LEFT_UP, 0.65, 0.65);
      op->GetCropInteractor()->GetPlaneBounds(crop);
      // Drawn over the slice: about its outline's length in pixels, a third of the window.
      const wxSize size = canvas->GetClientSize();
      EXPECT_GT(RedPixels(op->GetCropPage()), (size.x + size.y) * 2 * 0.3 * 0.8);
      Press(op, wxID_FORWARD);
    });
  Manager->SetMouse(nullptr);
  // The rectangle lies inside the 10 x 10 mm slice, with its origin at the lower left.
  EXPECT_GT(crop[0], 0.5);
  EXPECT_LT(crop[0] + 1, crop[1]);
  EXPECT_LT(crop[1], 9.5);
  EXPECT_GT(crop[2], 0.5);
  EXPECT_LT(crop[2] + 1, crop[3]);
  EXPECT_LT(crop[3], 9.5);
  ASSERT_TRUE(imported);
  auto *grid = vtkRectilinearGrid::SafeDownCast(DataOf(imported));
  ASSERT_TRUE(grid);
  int dims[3];
  grid->GetDimensions(dims);
  EXPECT_EQ(dims[0], std::lround(crop[1] / 0.5) - std::lround(crop[0] / 0.5) + 1);
  EXPECT_EQ(dims[1], std::lround(crop[3] / 0.5) - std::lround(crop[2] / 0.5) + 1);
  EXPECT_EQ(dims[2], 5);
}

// "No study found!" names the files refused and why, a few of them, and the setting that reads
// files without image position; with that setting the same folder imports.
TEST_F(qorOpImporterDicomOffisTest, NoStudyMessageSaysWhyAndWhatHelps)
{
  WriteSeries(
    [](qorDicomSeriesWriter::Settings &s)
    {
      s.Slices = 7;
      s.WriteImagePosition = false;
    });
  EXPECT_EQ(Import(PlugImporter("", false)), nullptr);
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  std::string expected = "No study found!\n\n";
  for (int n = 1; n <= 5; ++n)
  {
    expected += "Cannot read Dicom tag ImagePositionPatient on " + SeriesFolder() + "/IM0000" +
                std::to_string(n) + ".dcm Skip Slice.\n";
  }
  expected += "and 2 more.\n\nFiles without Image Position (Patient) are read with the setting "
              "\"Set Default position\" of the DICOM settings, which puts them all at (0, 0, 0).";
  EXPECT_EQ(Boxes().Boxes[0].Message, expected);

  // All at one place, the slices make images; none is taken for a repeat of another.
  qorVME *imported = Import(
    PlugImporter("DCM_ImagePositionPatientchoice=1\nAutoVMEType=1\nVMEType=1\n", true, false));
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->GetNumberOfChildren(), 7);
}

// An import for a program that plans on a grey volume refuses a single slice, saying which: on
// the first page, where Next stays off while such a series is chosen, and at Finish for a range
// of one slice; the tree stays as it was. The framework's import builds it as an image.
TEST_F(qorOpImporterDicomOffisTest, RestrictedImportRefusesASingleSlice)
{
  qorDicomSeriesWriter single;
  qorDicomTestSettings(single);
  single.GetSettings().Slices = 1;
  ASSERT_TRUE(qorWriteTestSeries(single, SeriesFolder() + "/a")) << single.GetError();
  qorDicomSeriesWriter five;
  qorDicomTestSettings(five);
  five.GetSettings().StudyUid = single.GetStudyUid();
  ASSERT_TRUE(qorWriteTestSeries(five, SeriesFolder() + "/b")) << five.GetError();
  const auto refusal = [this](const std::string &file)
  {
    return SeriesFolder() + file +
           " is the only slice to build: a grey volume needs two slices or more. Nothing was "
           "imported.";
  };
  const int children = Root->GetNumberOfChildren();
  EXPECT_EQ(
    ImportWithWizard(
      [&refusal](qorOpImporterDicomOffis *op)
      {
        wxWindow *next = op->GetWizard()->FindWindow(wxID_FORWARD);
        const std::string single = refusal("/a/IM00001.dcm");
        ASSERT_EQ(op->GetImporter()->GetSeries()->GetNumberOfSlices(), 1);
        EXPECT_FALSE(next->IsEnabled());
        EXPECT_TRUE(ShownLabel(op->GetSeriesPage(), single));
        for (int series : { 1, 0, 1 })
        {
          op->GetSeriesListBox()->SetSelection(series);
          qorSendCommand(op->GetSeriesListBox(), wxEVT_LISTBOX, series);
          EXPECT_EQ(next->IsEnabled(), series == 1) << series;
          EXPECT_EQ(ShownLabel(op->GetSeriesPage(), single) == nullptr, series == 1) << series;
        }
        Press(op, wxID_FORWARD);
        op->GetCropPage()->GetZCropSlider()->SetSubRange(1.6, 2.4);
        qorEvent zCrop(op->GetCropPage()->GetZCropSlider(), ID_SUBRANGE_CHANGED);
        op->OnEvent(&zCrop);
        Press(op, wxID_FORWARD);
      }),
    nullptr);
  EXPECT_EQ(Root->GetNumberOfChildren(), children);
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Message, refusal("/b/IM00003.dcm"));

  qorVME *imported = Import(PlugImporter("", true, false));
  ASSERT_TRUE(imported);
  EXPECT_TRUE(qorVMEImage::SafeDownCast(imported->GetChild(0)));
}

// The refusal wraps inside the first page, a path wider than the page included, so choosing
// the single slice leaves the wizard as large and where it was.
TEST_F(qorOpImporterDicomOffisTest, SingleSliceRefusalWrapsInsideTheFirstPage)
{
  qorDicomSeriesWriter five;
  qorDicomTestSettings(five);
  ASSERT_TRUE(qorWriteTestSeries(five, SeriesFolder() + "/a")) << five.GetError();
  const std::string file =
    SeriesFolder() + "/b/a-folder-whose-name-alone-is-wider-than-the-first-page-of-the-wizard/"
                     "IM00001.dcm";
  qorDicomSeriesWriter single;
  qorDicomTestSettings(single);
  single.GetSettings().StudyUid = five.GetStudyUid();
  single.GetSettings().Slices = 1;
  ASSERT_TRUE(qorWriteTestSeries(single, fs::path(file).parent_path().string()))
    << single.GetError();
  const std::string refusal =
    file + " is the only slice to build: a grey volume needs two slices or more. Nothing was "
           "imported.";
  const auto drive = [&refusal](qorOpImporterDicomOffis *op)
  {
    qorGUIWizard *wizard = op->GetWizard();
    ASSERT_TRUE(qorPumpEventsUntil([wizard] { return wizard->IsShownOnScreen(); }));
    ASSERT_EQ(op->GetSeriesListBox()->GetCount(), 2u);
    const std::array<int, 4> opened = Placement(wizard);
    for (int series : { 1, 0, 1 })
    {
      SCOPED_TRACE(testing::Message() << "series " << series);
      op->GetSeriesListBox()->SetSelection(series);
      qorSendCommand(op->GetSeriesListBox(), wxEVT_LISTBOX, series);
      wxTheApp->ProcessIdle();
      EXPECT_EQ(Placement(wizard), opened);
      wxStaticText *label = ShownLabel(op->GetSeriesPage(), refusal);
      if (series == 0)
      {
        EXPECT_FALSE(label);
        continue;
      }
      ASSERT_TRUE(label);
      // Every line lies inside the label, and the label inside the dialog.
      const wxRect client(wizard->GetClientSize());
      const wxRect shown = qorRectIn(label, wizard);
      EXPECT_TRUE(client.Contains(shown))
        << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
      wxClientDC dc(label);
      dc.SetFont(label->GetFont());
      for (const wxString &line : wxSplit(label->GetLabel(), '\n', '\0'))
      {
        EXPECT_LE(dc.GetTextExtent(line).x, shown.width) << line;
      }
      const wxSize all = dc.GetMultiLineTextExtent(label->GetLabel());
      EXPECT_GE(label->GetBestSize().y, all.y);
      EXPECT_GE(shown.height, all.y);
    }
    Press(op, wxID_CANCEL);
  };
  EXPECT_EQ(ImportWithWizard(drive), nullptr);
}

// After an import that left files out the user learns which and why.
TEST_F(qorOpImporterDicomOffisTest, TellsWhichFilesTheImportLeftOut)
{
  WriteSeries();
  fs::copy_file(SeriesFolder() + "/IM00003.dcm", SeriesFolder() + "/IM00003 copy.dcm");
  qorVME *imported = ImportWithWizard(
    [](qorOpImporterDicomOffis *op)
    {
      Press(op, wxID_FORWARD);
      Press(op, wxID_FORWARD);
    });
  ASSERT_TRUE(imported);
  EXPECT_STREQ(imported->GetName(), "CT HIP PLANNING DOE JOHN 8x6x5");
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Message,
            "CT HIP PLANNING DOE JOHN 8x6x5 was imported without these files:\n\nImage :" +
              SeriesFolder() + "/IM00003.dcm lies at the position of " + SeriesFolder() +
              "/IM00003 copy.dcm and will be skipped\n");
}
