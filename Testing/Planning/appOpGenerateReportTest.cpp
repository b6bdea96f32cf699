/*
 * Tests the report operation, which fills an RTF or CSV template with patient tags, implant data
 * and ticked pictures and writes the result where a file chooser points. The fixture replaces the
 * file chooser, the browser launcher and the message presenter with recorders, builds a right-side
 * volume with the demonstration cup and stem, and points the operation at a sandbox template
 * folder; TearDown hides the panel and puts the hooks back. Run sets the input and opens the
 * panel, and PressOk sends OK and reads the written file back. A small RTF reader checks that the
 * report parses as balanced groups with whole pictures, and an optional test converts the report
 * with an office suite.
 */
#include "appOpGenerateReport.h"

#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "appVMEProsthesisComponent.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorFileChooser.h"
#include "qorGUICheckListBox.h"
#include "qorGUIDialogPreview.h"
#include "qorGUIImageViewer.h"
#include "qorServiceClient.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestRecorders.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMERoot.h"
#include "qorWebBrowser.h"

#include <vtkImageData.h>
#include <vtkUnsignedCharArray.h>

#include <wx/defs.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
/** Answers every save question with the path set, or cancels when it is empty. */
class appReportChooser : public qorFileChooser
{
public:
  // Each request is kept for later checks, and an empty Answer returns no path, which the tests
  // expect to end the run as cancelled.
  std::vector<std::string> Choose(const Request &request) override
  {
    Requests.push_back(request);
    return Answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{ Answer };
  }
  std::string Answer;
  std::vector<Request> Requests;
};

// The list is a function-local static because RecordOpen is a plain function with no captures and
// still needs to reach it; SetUp clears it before each test.
std::vector<std::string> &Opened()
{
  static std::vector<std::string> opened;
  return opened;
}

// Records each URL the operation asks to open and reports the launch as successful.
bool RecordOpen(const char *url)
{
  Opened().push_back(url);
  return true;
}

/** An RGB picture of w x h whose pixel (x, y) holds x, y and 7. */
vtkSmartPointer<vtkImageData> Picture(int w, int h)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(w, h, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  for (int y = 0; y < h; ++y)
  {
    for (int x = 0; x < w; ++x)
    {
      // The channels hold the coordinates, so after a flip or a turn a pixel shows where it came
      // from; e.g. input pixel (1, 2) holds 1, 2, 7. Coordinates above 255 wrap.
      auto *pixel = static_cast<unsigned char *>(image->GetScalarPointer(x, y, 0));
      pixel[0] = static_cast<unsigned char>(x);
      pixel[1] = static_cast<unsigned char>(y);
      pixel[2] = 7;
    }
  }
  return image;
}

std::string ReadFile(const std::filesystem::path &path)
{
  // A file that cannot be opened yields an empty string, because the stream has nothing to read.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string &text, const std::string &part)
{
  size_t count = 0;
  // Searching again from at + 1 also counts overlapping matches, e.g. "aa" in "aaa" counts 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
  {
    ++count;
  }
  return count;
}

/** What an RTF reader makes of a document: whether it reads, and the bytes of each picture. */
struct appRTFDocument
{
  // Empty when the whole text was read; otherwise the reason followed by the byte offset.
  std::string Error;
  // Each picture group's bytes, in the order the groups close.
  std::vector<std::string> Pictures;
};

/**
  Reads the groups of an RTF text as a reader does: escapes, control words with their
  numbers, "\\binN" followed by N raw bytes, and the hexadecimal data of picture groups.
*/
appRTFDocument ReadRTF(const std::string &rtf)
{
  appRTFDocument document;
  // depth counts the open groups; pictureDepth is the depth at which a \pict word was read, or -1
  // while no picture is being read.
  int depth = 0;
  int pictureDepth = -1;
  // bytes receives raw \bin bytes as they appear; digits collects hexadecimal characters, which
  // are decoded and appended when the group closes.
  std::string digits;
  std::string bytes;
  // fail stores the reason and the offset and returns the document as read so far, so each caller
  // can return its result directly.
  const auto fail = [&document](const std::string &why, size_t at)
  {
    document.Error = why + " at byte " + std::to_string(at);
    return document;
  };
  for (size_t i = 0; i < rtf.size();)
  {
    const char c = rtf[i];
    if (c == '{' || c == '}')
    {
      depth += c == '{' ? 1 : -1;
      if (depth < 0)
      {
        return fail("a group closed that was not open", i);
      }
      // A picture ends when depth drops below the depth its \pict was read at: in "{\rtf1{\pict
      // ab}}" the word is read at depth 2, and the inner '}' lowers depth to 1.
      if (c == '}' && depth < pictureDepth)
      {
        if (digits.size() % 2 != 0)
        {
          return fail("an odd number of hexadecimal digits", i);
        }
        for (size_t k = 0; k < digits.size(); k += 2)
        {
          // Each pair of digits becomes one byte, e.g. "ff" gives 0xFF.
          bytes += static_cast<char>(std::stoi(digits.substr(k, 2), nullptr, 16));
        }
        document.Pictures.push_back(bytes);
        digits.clear();
        bytes.clear();
        pictureDepth = -1;
      }
      ++i;
      continue;
    }
    if (c != '\\')
    {
      // Only text directly in the picture group counts as data; whitespace between digits is
      // skipped, and text in nested groups or outside pictures is ignored.
      if (pictureDepth == depth && !std::isspace(static_cast<unsigned char>(c)))
      {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
        {
          return fail("picture data that is no hexadecimal digit", i);
        }
        digits += c;
      }
      ++i;
      continue;
    }
    // A control word is the run of letters after the backslash; a backslash followed by a
    // non-letter, as in \{, is an escape and is skipped together with its character.
    size_t end = i + 1;
    while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])))
    {
      ++end;
    }
    const std::string word = rtf.substr(i + 1, end - i - 1);
    if (word.empty())
    {
      i += 2;
      continue;
    }
    // An optional minus sign and digits form the parameter, and one following space is the
    // delimiter, consumed with the word.
    const size_t numberStart = end;
    if (end < rtf.size() && rtf[end] == '-')
    {
      ++end;
    }
    while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])))
    {
      ++end;
    }
    const std::string number = rtf.substr(numberStart, end - numberStart);
    if (end < rtf.size() && rtf[end] == ' ')
    {
      ++end;
    }
    // \bin's parameter is the number of raw bytes that follow; these may contain braces or
    // backslashes, so they are taken unparsed.
    if (word == "bin")
    {
      if (number.empty() || number[0] == '-')
      {
        return fail("\\bin without a count of bytes", i);
      }
      const size_t count = std::stoul(number);
      // A count that runs past the end of the text is refused instead of being read short.
      if (end + count > rtf.size())
      {
        return fail("\\bin" + number + " beyond the end", i);
      }
      if (pictureDepth == depth)
      {
        bytes += rtf.substr(end, count);
      }
      end += count;
    }
    // Later digits and \bin bytes at this depth belong to this picture.
    if (word == "pict")
    {
      pictureDepth = depth;
    }
    i = end;
  }
  // Groups still open at the end fail, with their count.
  if (depth != 0)
  {
    return fail(std::to_string(depth) + " groups left open", rtf.size());
  }
  return document;
}

/**
  A planning with a volume carrying the patient's tags, the demonstration cup and stem, and
  the picture groups; templates in a folder of the sandbox; the report goes to the sandbox.
*/
class appOpGenerateReportTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    InstallDemoDatabase();
    // The chooser, launcher and presenter are global hooks, and TearDown resets each one.
    qorFileChooser::SetChooser(&m_Chooser);
    qorWebBrowser::SetLauncher(&RecordOpen);
    qorMessagePresenter::SetPresenter(&m_Boxes);
    Opened().clear();
    m_Volume = AddVolume(APP_SIDE_RIGHT);
    m_Cup = AddProsthesis(appProsthesisDB::ACETABULAR);
    ASSERT_EQ(Load(m_Cup, "Demo Implants", "Demo Cup"), QOR_OK);
    m_Stem = AddProsthesis(appProsthesisDB::FEMORAL);
    ASSERT_EQ(Load(m_Stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
    m_Templates = m_Sandbox->Root() / "Templates";
    std::filesystem::create_directories(m_Templates);
    // Tests write their templates here; the tests for the shipped templates point the operation at
    // another folder.
    m_Op.SetTemplateDirectory(m_Templates.string());
    m_Op.SetListener(&m_Heard);
  }

  void TearDown() override
  {
    m_Op.HideGui();
    qorFileChooser::SetChooser(nullptr);
    qorWebBrowser::SetLauncher(nullptr);
    // The presenter goes back to the installed recorder instead of null.
    qorMessagePresenter::SetPresenter(&qorMessageRecorder::Installed());
    appPlanningTest::TearDown();
  }

  void Tag(qorVME *node, const char *name, const char *value)
  {
    node->GetTagArray()->SetTag(name, value, qorTagItem::STRING);
  }

  qorVMEGroup *Group(const char *name)
  {
    qorVMEGroup *group = qorVMEGroup::New();
    group->SetName(name);
    EXPECT_EQ(Root()->AddChild(group), QOR_OK);
    return group;
  }

  void AddPicture(qorVMEGroup *group, const char *name, int w, int h)
  {
    qorVMEImage *image = qorVMEImage::New();
    image->SetName(name);
    ASSERT_EQ(image->SetData(Picture(w, h).Get(), 0), QOR_OK);
    ASSERT_EQ(group->AddChild(image), QOR_OK);
  }

  void WriteTemplate(const char *format, const std::string &text)
  {
    // The operation reads ReportTemplate.<format> from the template folder; for example, a .csv
    // report file uses ReportTemplate.csv.
    std::ofstream(m_Templates / (std::string("ReportTemplate.") + format)) << text;
  }

  void Run()
  {
    m_Op.SetInput(m_Volume);
    m_Op.OpRun();
  }

  /** Presses OK; the report's text when one was written. */
  std::string PressOk(const char *fileName)
  {
    // A null fileName leaves Answer empty, so the chooser returns no path and nothing is read
    // back.
    m_Chooser.Answer = fileName ? (m_Sandbox->Root() / fileName).string() : std::string();
    // wxOK as the event id stands for the panel's OK button.
    qorEvent ok(this, wxOK);
    m_Op.OnEvent(&ok);
    return fileName ? ReadFile(m_Sandbox->Root() / fileName) : std::string();
  }

  /** The report of the shipped template with two measures and a snapshot ticked. */
  std::string PicturedReport(const char *fileName)
  {
    m_Op.SetTemplateDirectory(
      (std::filesystem::path(APP_DEMO_DATABASE_FOLDER).parent_path() / "Templates").string());
    qorVMEGroup *measures = Group(APP_NODE_MEASURES);
    // Names give the value and then the label; the caption puts the label first, e.g.
    // "12.35mm_Resection" becomes "Resection 12.35mm". This 40 x 30 picture is a landscape and
    // gets turned.
    AddPicture(measures, "12.35mm_Resection", 40, 30);
    AddPicture(measures, "20\xC2\xB0_Anteversion", 30, 40);
    AddPicture(Group(APP_NODE_SNAPSHOTS), "Snapshot_1", 20, 40);
    Run();
    return PressOk(fileName);
  }

  appReportChooser m_Chooser;
  qorMessageRecorder m_Boxes;
  qorEventRecorder m_Heard;
  appOpGenerateReport m_Op;
  qorVME *m_Volume = nullptr;
  appVMEProsthesis *m_Cup = nullptr;
  appVMEProsthesis *m_Stem = nullptr;
  std::filesystem::path m_Templates;
};
} // namespace

TEST(appOpGenerateReportText, TagsAndDatesAsTheReportShowsThem)
{
  const struct
  {
    const char *Tag;
    const char *Text;
  } tags[] = {
    { "DOE^JOHN", "DOE JOHN" },
    { "ROSSI_MARIO^", "ROSSI MARIO " },
    { "", "" },
  };
  for (const auto &c : tags)
  {
    // Carets become spaces, including a trailing one, and an empty tag stays empty.
    EXPECT_STREQ(appOpGenerateReport::TagText(c.Tag).GetCStr(), c.Text) << c.Tag;
  }
  const struct
  {
    const char *Date;
    const char *Text;
  } dates[] = {
    { "19650312", "12/03/1965" },
    { "", "" },
    { "1965031", "" },
    { "1965-3-12", "" },
    { "196503121", "" },
  };
  for (const auto &c : dates)
  {
    // Only exactly eight digits are read, as year, month and day, and written day/month/year:
    // "19650312" gives "12/03/1965". Shorter, longer or punctuated dates give empty text.
    EXPECT_STREQ(appOpGenerateReport::BirthDateText(c.Date).GetCStr(), c.Text) << c.Date;
  }
}

TEST(appOpGenerateReportText, PicturesAreTurnedUprightAndLandscapesAQuarter)
{
  // Portrait 2 x 3: only flipped, so the top row comes first.
  vtkSmartPointer<vtkImageData> portrait = appOpGenerateReport::PreparePicture(Picture(2, 3));
  int dims[3];
  portrait->GetDimensions(dims);
  EXPECT_EQ(dims[0], 2);
  EXPECT_EQ(dims[1], 3);
  auto *first = static_cast<unsigned char *>(portrait->GetScalarPointer(0, 0, 0));
  EXPECT_EQ(first[1], 2) << "the last row of the input is the first one now";

  // Landscape 3 x 2 becomes 2 x 3.
  vtkSmartPointer<vtkImageData> landscape = appOpGenerateReport::PreparePicture(Picture(3, 2));
  landscape->GetDimensions(dims);
  EXPECT_EQ(dims[0], 2);
  EXPECT_EQ(dims[1], 3);
  // The extent is read so that pixels are addressed from the turned image's first index.
  int extent[6];
  landscape->GetExtent(extent);
  // E.g. out(1, 2) = flipped(2, 0) = input(2, 1), which holds x = 2 and y = 1, so pixel[0] equals
  // y and pixel[1] equals x.
  for (int y = 0; y < 3; ++y)
  {
    for (int x = 0; x < 2; ++x)
    {
      auto *pixel =
        static_cast<unsigned char *>(landscape->GetScalarPointer(extent[0] + x, extent[2] + y, 0));
      // Flipped input (x, 1 - y), then turned: out(X, Y) = flipped(Y, 1 - X).
      EXPECT_EQ(pixel[0], y) << x << "," << y;
      EXPECT_EQ(pixel[1], x) << x << "," << y;
    }
  }
}

TEST_F(appOpGenerateReportTest, AcceptsAPlanningWithBothProsthesesAndASide)
{
  EXPECT_TRUE(m_Op.Accept(m_Volume));
  // The root is accepted as input too; without the side tag on the root, the volume is refused.
  EXPECT_TRUE(m_Op.Accept(Root()));
  Root()->GetTagArray()->DeleteTag(APP_TAG_SIDE_PROSTHESIS);
  EXPECT_FALSE(m_Op.Accept(m_Volume));
  EXPECT_FALSE(m_Op.Accept(nullptr));
}

TEST_F(appOpGenerateReportTest, RunSavesFirstReadsThePatientAndListsThePictures)
{
  Tag(m_Volume, APP_TAG_PATIENTS_NAME, "DOE^JANE");
  Tag(m_Volume, APP_TAG_PATIENTS_SEX, "female");
  // Name and sex are set on the volume, weight and birth date on the root, and the operation finds
  // all four.
  Tag(Root(), APP_TAG_PATIENTS_WEIGHT, "61");
  Tag(Root(), APP_TAG_PATIENTS_BIRTH_DATE, "19700102");
  qorVMEGroup *measures = Group(APP_NODE_MEASURES);
  AddPicture(measures, "12.35mm_Resection", 4, 3);
  AddPicture(measures, "3mm_Sinking", 4, 3);
  Run();
  ASSERT_FALSE(m_Heard.Events.empty());
  EXPECT_EQ(m_Heard.Events.front().Id, MENU_FILE_SAVE) << "the project is saved first";
  EXPECT_EQ(m_Op.PatientName(), "DOE JANE");
  EXPECT_EQ(m_Op.GetPatientSex(), appOpGenerateReport::SEX_FEMALE);
  EXPECT_EQ(m_Op.PatientWeight(), "61") << "found on the root";
  EXPECT_EQ(m_Op.PatientBirthdate(), "02/01/1970");
  EXPECT_EQ(m_Op.GetSide(), appOpGenerateReport::SIDE_RIGHT);
  ASSERT_NE(m_Op.GetMeasuresList(), nullptr);
  EXPECT_EQ(m_Op.GetMeasuresList()->GetNumberOfItems(), 2);
  // Measures are listed ticked.
  EXPECT_TRUE(m_Op.GetMeasuresList()->IsItemChecked(1));
  EXPECT_EQ(m_Op.GetImagesList()->GetNumberOfItems(), 0) << "no snapshots group";
}

TEST_F(appOpGenerateReportTest, TheRTFReportHoldsPatientImplantsAndTickedPictures)
{
  Tag(m_Volume, APP_TAG_PATIENTS_NAME, "M{\xC3\xBC}ller\\A");
  Tag(m_Volume, APP_TAG_PATIENTS_SEX, "F");
  qorVMEGroup *measures = Group(APP_NODE_MEASURES);
  AddPicture(measures, "12.35mm_Resection", 4, 3);
  AddPicture(measures, "20\xC2\xB0_Anteversion", 3, 4);
  AddPicture(measures, "3mm_Sinking", 3, 4);
  qorVMEGroup *snapshots = Group(APP_NODE_SNAPSHOTS);
  AddPicture(snapshots, "Snapshot_1", 3, 4);
  // [QORIf X]…[QORElse X]…[/QORIf X] picks text by a condition, [QORLoop] repeats per implant and
  // per component, and [QORVariable] inserts a value; '|' separates the fields checked below.
  WriteTemplate("rtf",
                "{\\rtf1 [QORVariable PatientName]|"
                "[QORIf HasPatientSex]sex [QORVariable PatientSex][/QORIf HasPatientSex]|"
                "[QORIf HasLaterality][QORVariable Laterality][/QORIf HasLaterality]|"
                "[QORIf HasPatientBirthdate]born[QORElse HasPatientBirthdate]no date"
                "[/QORIf HasPatientBirthdate]|"
                "[QORVariable Comments]|"
                "[QORIf HasImplants][QORLoop ImplantLoop]<[QORVariable ImplantType]:"
                "[QORVariable ImplantBrand]/[QORVariable ImplantModel]"
                "[QORLoop ImplantComponentsLoop] ([QORVariable ImplantComponent])"
                "[/QORLoop ImplantComponentsLoop]>[/QORLoop ImplantLoop][/QORIf HasImplants]|"
                "[QORIf HasImages][QORLoop ImagesLoop]#[QORVariable Image][/QORLoop ImagesLoop]"
                "[/QORIf HasImages]}");
  Run();
  // Comment() is written through its reference, and its newline must come out as \line.
  m_Op.Comment() = "first\nsecond";
  // Item 2, 3mm_Sinking, is unticked, so it must not appear.
  m_Op.GetMeasuresList()->CheckItem(m_Op.GetMeasuresList()->GetItemId(2), false);
  const std::string report = PressOk("My Plan.rtf");

  // Sex "F" appears as "f", and with no birth date the else branch prints "no date".
  EXPECT_NE(report.find("{\\rtf1 M\\{\\u252?\\}ller\\\\A|sex f|Right|no date|first\\line second|"),
            std::string::npos)
    << report.substr(0, 200);
  EXPECT_NE(report.find("<Acetabular:Demo Implants/Demo Cup (Demo Cup : "), std::string::npos);
  EXPECT_NE(report.find("<Femoral:Demo Implants/Demo Stem Right (Stem : "), std::string::npos);
  EXPECT_EQ(CountOf(report, "\\pict\\jpegblip"), 3u) << "two ticked measures and the snapshot";
  EXPECT_NE(report.find("\n}\\line Resection 12.35mm#"), std::string::npos)
    << "the caption follows its picture";
  EXPECT_NE(report.find("Anteversion 20\\u176?"), std::string::npos);
  EXPECT_EQ(report.find("Sinking"), std::string::npos) << "unticked";
  // The landscape measure is turned (4 x 3 becomes 3 x 4): both measures fill the measure box's
  // height, the snapshot its width.
  EXPECT_EQ(CountOf(report, "\\picwgoal8250\\pichgoal11000"), 2u);
  // 8250 : 11000 and 8640 : 11520 are both 3 : 4, the shape of every picture after the turn.
  EXPECT_EQ(CountOf(report, "\\picwgoal8640\\pichgoal11520"), 1u);
  ASSERT_EQ(Opened().size(), 1u);
  // The opened URL escapes the file name's space as %20.
  EXPECT_EQ(Opened()[0], "file://" + m_Sandbox->Root().string() + "/My%20Plan.rtf");
  EXPECT_EQ(m_Heard.Events.back().Id, OP_RUN_OK);
  ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
  EXPECT_NE(m_Boxes.Boxes[0].Message.find((m_Sandbox->Root() / "My Plan.rtf").string()),
            std::string::npos)
    << "the user is told where the report went: " << m_Boxes.Boxes[0].Message;
}

TEST_F(appOpGenerateReportTest, ACSVFileNameReadsTheCSVTemplateAndQuotesEveryValue)
{
  // A value starting with '=' gets a leading apostrophe inside its quotes, and inner quotes are
  // doubled, as the expected text shows.
  Tag(m_Volume, APP_TAG_PATIENTS_NAME, "=HYPERLINK(\"x\")");
  WriteTemplate("rtf", "wrong template");
  WriteTemplate("csv",
                "name,[QORVariable PatientName]\n"
                "[QORIf HasPatientSex]sex[QORElse HasPatientSex]no sex[/QORIf HasPatientSex]\n"
                "note,[QORVariable Comments]\n");
  Run();
  // The comma and the newline stay inside the quoted value.
  m_Op.Comment() = "a,b\nc";
  // The upper-case extension still selects the CSV template.
  const std::string report = PressOk("Plan.CSV");
  EXPECT_EQ(report, "name,\"'=HYPERLINK(\"\"x\"\")\"\nno sex\nnote,\"a,b\nc\"\n");
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(appOpGenerateReportTest, NoReportIsOpenedWhenNoneWasWritten)
{
  WriteTemplate("rtf", "[QORVariable PatientName]");
  const struct
  {
    const char *Case;
    const char *FileName;
  } cases[] = {
    { "save cancelled", nullptr },
    { "no template", "Plan.csv" },
    { "unwritable", "missing/Plan.rtf" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Case);
    // The recorders are cleared for each case, so the counts belong to that case alone.
    m_Boxes.Boxes.clear();
    m_Heard.Events.clear();
    Run();
    PressOk(c.FileName);
    EXPECT_TRUE(Opened().empty());
    // Each failure is reported in exactly one message box.
    EXPECT_EQ(m_Boxes.Boxes.size(), 1u);
    ASSERT_FALSE(m_Heard.Events.empty());
    EXPECT_EQ(m_Heard.Events.back().Id, OP_RUN_CANCEL);
    if (c.FileName)
    {
      EXPECT_FALSE(std::filesystem::exists(m_Sandbox->Root() / c.FileName));
    }
  }
}

TEST_F(appOpGenerateReportTest, TheReportIsProposedBesideTheProject)
{
  const std::filesystem::path cases = m_Sandbox->Root() / "cases";
  const struct
  {
    std::string Project;
    std::string Folder;
  } rows[] = {
    { "", qorGetDocumentsDirectory() },
    { (cases / "hip.zhip").string(), cases.string() },
    { (cases / "plain" / "plain.hip").string(), (cases / "plain").string() },
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.Project);
    m_Logic.ProjectFileName = row.Project;
    Run();
    // Cancelling the save is enough, since only the chooser request is checked.
    PressOk(nullptr);
    ASSERT_FALSE(m_Chooser.Requests.empty());
    EXPECT_EQ(m_Chooser.Requests.back().Folder, row.Folder);
    EXPECT_EQ(m_Chooser.Requests.back().FileName, "NewReport.rtf");
  }
}

TEST_F(appOpGenerateReportTest, TheViewerKeepsTheListInStep)
{
  qorVMEGroup *measures = Group(APP_NODE_MEASURES);
  AddPicture(measures, "1mm_Resection", 3, 4);
  AddPicture(measures, "2mm_Sinking", 3, 4);
  Run();
  qorGUICheckListBox *list = m_Op.GetMeasuresList();
  // Item 1 is unticked before the viewer opens.
  list->CheckItem(1, false);
  qorGUIImageViewer *viewer = m_Op.GetViewer();
  wxTimer timer;
  bool done = false;
  // Showing the measures runs a modal dialog, so the checks run from a timer that fires every 10
  // ms inside that loop; done limits them to one pass, and EndModal lets OnEvent return.
  timer.Bind(wxEVT_TIMER,
             [&](wxTimerEvent &)
             {
               if (done || !viewer->GetDialog() || !viewer->GetDialog()->IsModal())
               {
                 return;
               }
               done = true;
               EXPECT_EQ(viewer->GetDialog()->GetTitle(), "Measures - 1mm_Resection [1/2]");
               EXPECT_EQ(viewer->GetSelect(), 1);
               qorEvent next(nullptr, qorGUIImageViewer::ID_NEXT);
               viewer->OnEvent(&next);
               EXPECT_EQ(list->GetSelection(), 1);
               // Next moves the list's selection to item 1, while the viewer reports 0 because
               // that item is unticked.
               EXPECT_EQ(viewer->GetSelect(), 0) << "the second measure is not ticked";
               viewer->SetSelect(1);
               // ID_SELECT from the viewer ticks the list item the viewer shows.
               qorEvent select(viewer, qorGUIImageViewer::ID_SELECT);
               m_Op.OnEvent(&select);
               EXPECT_TRUE(list->IsItemChecked(1));
               viewer->GetDialog()->EndModal(wxID_CANCEL);
             });
  timer.Start(10);
  qorEvent show(this, appOpGenerateReport::ID_SHOW_MEASURES);
  m_Op.OnEvent(&show);
  timer.Stop();
  EXPECT_TRUE(done);
  // The panel's own entry with the viewer's "Next" id is no step.
  qorEvent typed(this, appOpGenerateReport::ID_DOCTOR_NAME);
  m_Op.OnEvent(&typed);
  // The selection stays at 1.
  EXPECT_EQ(list->GetSelection(), 1);
}

TEST_F(appOpGenerateReportTest, TheShippedTemplatesFillWithoutComplaint)
{
  m_Op.SetTemplateDirectory(
    (std::filesystem::path(APP_DEMO_DATABASE_FOLDER).parent_path() / "Templates").string());
  Tag(m_Volume, APP_TAG_PATIENTS_NAME, "DOE^JANE");
  AddPicture(Group(APP_NODE_SNAPSHOTS), "Snapshot_1", 3, 4);
  for (const char *file : { "Plan.rtf", "Plan.csv" })
  {
    SCOPED_TRACE(file);
    Run();
    // The log is captured only around PressOk, so only messages from filling the template are
    // checked.
    qorLogCapture log;
    const std::string report = PressOk(file);
    EXPECT_NE(report.find("DOE JANE"), std::string::npos);
    EXPECT_NE(report.find("Demo Stem Right"), std::string::npos);
    // The fragments without their first letter match both its upper-case and lower-case forms.
    for (const char *complaint : { "ERROR", "rror", "arning", "Invalid", "Expected" })
    {
      EXPECT_EQ(log.Text().find(complaint), std::string::npos) << log.Text();
    }
  }
}

TEST_F(appOpGenerateReportTest, AReportAfterAReopenNamesEveryComponent)
{
  WriteTemplate("rtf",
                "[QORIf HasImplants][QORLoop ImplantLoop][QORLoop ImplantComponentsLoop]"
                "([QORVariable ImplantComponent])[/QORLoop ImplantComponentsLoop]"
                "[/QORLoop ImplantLoop][/QORIf HasImplants]");
  // The project is stored so it can be reopened from the same URL.
  ASSERT_EQ(m_Storage->Store(), 0);
  // Opened without a logic, so that nothing brings the prostheses up to date.
  qorServiceClient::SetDefaultLogicManager(nullptr);
  const std::unique_ptr<qorVMEStorage> opened(qorVMEStorage::New());
  opened->SetURL(m_Storage->GetURL());
  ASSERT_EQ(opened->Restore(), 0);
  m_Volume = opened->GetRoot()->GetFirstChild();
  ASSERT_NE(m_Volume, nullptr);
  // The reopened root's children are the volume, then the cup with one component, then the stem
  // with three.
  for (int i = 1; i <= 2; ++i)
  {
    appVMEProsthesis *prosthesis = appVMEProsthesis::SafeDownCast(opened->GetRoot()->GetChild(i));
    ASSERT_NE(prosthesis, nullptr);
    EXPECT_EQ(prosthesis->GetNumberOfComponents(), i == 1 ? 1 : 3);
  }
  Run();
  // Four components, in order: the cup's one, then the stem's three.
  EXPECT_EQ(PressOk("Reopened.rtf"),
            "(Demo Cup : 44 mm)(Stem : Size 1)(Neck : Short)(Head : 28 mm)");
  // The fixture's logic manager is reinstalled for the steps that follow.
  qorServiceClient::SetDefaultLogicManager(&m_Logic);
}

TEST_F(appOpGenerateReportTest, TheRTFReportReadsAsOneDocumentWithWholePictures)
{
  const std::string report = PicturedReport("Plan.rtf");
  const appRTFDocument document = ReadRTF(report);
  // The report must read with no error.
  ASSERT_EQ(document.Error, "");
  ASSERT_EQ(document.Pictures.size(), 3u) << "two measures and a snapshot";
  for (const std::string &picture : document.Pictures)
  {
    ASSERT_GT(picture.size(), 4u);
    EXPECT_EQ(picture.substr(0, 2), "\xFF\xD8") << "a JPEG stream starts here";
    EXPECT_EQ(picture.substr(picture.size() - 2), "\xFF\xD9") << "and ends here";
  }
  // The reader itself: a count of raw bytes is read as such, a missing count is refused.
  EXPECT_EQ(ReadRTF("{\\rtf1{\\pict\\jpegblip\\bin4 \xFF\xD8\xFF\xD9}}").Pictures.size(), 1u);
  // A newline right after \bin leaves no count, so the reader refuses it.
  EXPECT_NE(ReadRTF("{\\rtf1{\\pict\\jpegblip\\bin\nffd8ffd9}}").Error, "");
}

TEST_F(appOpGenerateReportTest, AnOfficeSuiteOpensTheRTFReportWithItsPictures)
{
  wxPathList folders;
  // soffice is searched for on PATH, and the test is skipped when it is not found.
  folders.AddEnvList("PATH");
  const wxString office = folders.FindAbsoluteValidPath("soffice");
  if (office.empty())
  {
    GTEST_SKIP() << "soffice is not installed: whether an office suite opens the report is "
                    "not checked";
  }
  PicturedReport("Plan.rtf");
  const std::filesystem::path converted = m_Sandbox->Root() / "converted";
  // A profile folder inside the sandbox, passed as a file URL, keeps the conversion inside the
  // test's own folders.
  const std::string profile =
    wxFileSystem::FileNameToURL(wxFileName::DirName(
                                  wxString::FromUTF8((m_Sandbox->Root() / "office").string())))
      .utf8_string();
  const std::vector<std::string> words = { office.utf8_string(),
                                           "-env:UserInstallation=" + profile,
                                           "--headless",
                                           "--convert-to",
                                           "odt",
                                           "--outdir",
                                           converted.string(),
                                           (m_Sandbox->Root() / "Plan.rtf").string() };
  std::vector<const char *> argv;
  for (const std::string &word : words)
  {
    argv.push_back(word.c_str());
  }
  // wxExecute takes a null-terminated argument array.
  argv.push_back(nullptr);
  // The conversion runs synchronously and without processing events, so the output exists when the
  // call returns.
  const long status = wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS);
  ASSERT_EQ(status, 0);
  const std::filesystem::path document = converted / "Plan.odt";
  ASSERT_TRUE(std::filesystem::exists(document)) << "the office suite could not load the report";
  wxFFileInputStream file(wxString::FromUTF8(document.string()));
  // The .odt is a zip archive, and the entries under Pictures/ are the pictures the suite kept.
  wxZipInputStream zip(file);
  int pictures = 0;
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
  {
    pictures += entry->GetName().StartsWith("Pictures/") ? 1 : 0;
  }
  EXPECT_EQ(pictures, 3) << "two measures and a snapshot";
}
