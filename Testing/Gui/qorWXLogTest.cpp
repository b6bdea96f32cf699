#include "qorLog.h"
#include "qorWXLog.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace
{
std::string ReadFile(const std::string &path)
{
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
} // namespace

TEST(qorWXLog, LinesAreTimeStamped)
{
  EXPECT_TRUE(std::regex_match(qorWXLog::FormatLine("Welcome"),
                               std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]:[0-9]{3} Welcome\n")));
  EXPECT_TRUE(std::regex_match(qorWXLog::FormatLine(nullptr),
                               std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} \n")));
}

TEST(qorWXLog, WritesToTheLogBarAndTheFile)
{
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "log");
  wxTextCtrl *bar = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE);
  const std::string path = wxFileName::CreateTempFileName("qorlog").utf8_string();

  qorWXLog *target = new qorWXLog(bar);
  ASSERT_EQ(target->SetFileName(path), 0);
  wxLog *previous = wxLog::SetActiveTarget(target);
  qorLogMessage("first %d", 1);
  target->LogToFile(true);
  qorLogMessage("second 50%%");
  wxLog::FlushActive();
  wxLog::SetActiveTarget(previous);
  delete target; // closes the file

  const std::string shown = bar->GetValue().utf8_string();
  EXPECT_NE(shown.find(" first 1\n"), std::string::npos);
  EXPECT_NE(shown.find(" second 50%\n"), std::string::npos);
  const std::string written = ReadFile(path);
  EXPECT_EQ(written.find("first"), std::string::npos); // logged before the file was switched on
  EXPECT_TRUE(std::regex_match(written, std::regex("[0-9:]{12} second 50%\n")));
  wxRemoveFile(wxString::FromUTF8(path));
  frame->Destroy();
}

TEST(qorWXLog, AnExistingFileIsAppendedTo)
{
  const std::string path = wxFileName::CreateTempFileName("qorlog").utf8_string();
  std::ofstream(path) << "earlier run\n";
  {
    qorWXLog target;
    ASSERT_EQ(target.SetFileName(path), 0);
    target.LogToFile(true);
    wxLog *previous = wxLog::SetActiveTarget(&target);
    qorLogMessage("later run");
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
  }
  EXPECT_TRUE(std::regex_match(ReadFile(path), std::regex("earlier run\n[0-9:]{12} later run\n")));
  wxRemoveFile(wxString::FromUTF8(path));
}

TEST(qorWXLog, UnwritableFileIsReported)
{
  qorWXLog target;
  EXPECT_EQ(target.SetFileName("/nonexistent-folder/x.log"), 1);
}
