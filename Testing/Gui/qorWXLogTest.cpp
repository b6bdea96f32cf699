/*
 * Checks the log target that writes time-stamped lines to a multi-line text control and, once
 * switched on, to a file. Each test makes the target wxLog's active target, logs through
 * qorLogMessage, flushes, and puts the previous target back before the target goes away.
 * SetFileName opens the file, new lines are appended to it, and the file closes when the target is
 * deleted. The last test chains the target to the terminal target and checks that every text from
 * qorLoggedTexts reaches all three outputs in a form the toolkit takes.
 */
#include "qorWXLog.h"
#include "qorAssertRecorder.h"
#include "qorLog.h"
#include "qorTestFiles.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iconv.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadFile(const std::string &path)
{
  // Reads the whole file into one string; a missing file gives an empty string.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/** True when the C library's converter takes the bytes as UTF-8 to their end. */
bool IsUtf8(std::string bytes)
{
  const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  // Each UTF-8 byte yields at most one code point, four bytes long in UTF-32, so four bytes per
  // input byte plus four is enough room.
  std::vector<char> out(4 * bytes.size() + 4);
  // bytes is a copy because iconv needs a non-const pointer, which it moves through the input.
  char *in = bytes.data();
  char *to = out.data();
  size_t inLeft = bytes.size();
  size_t outLeft = out.size();
  // iconv returns (size_t)-1 on an invalid or incomplete sequence; input left over would also mean
  // that not all bytes were taken.
  const bool taken = iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
  iconv_close(converter);
  return taken && inLeft == 0;
}
} // namespace

TEST(qorWXLog, LinesAreTimeStamped)
{
  // FormatLine puts hours, minutes, seconds and milliseconds, separated by colons, and a space
  // before the message and ends the line with a newline; a null message gives the stamp alone.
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
  // SetFileName returns 0 when the file can be opened.
  ASSERT_EQ(target->SetFileName(path), 0);
  wxLog *previous = wxLog::SetActiveTarget(target);
  qorLogMessage("first %d", 1);
  target->LogToFile(true);
  // The doubled percent sign in the format reaches both outputs as a single percent sign.
  qorLogMessage("second 50%%");
  wxLog::FlushActive();
  // The previous target goes back before the delete, so wxLog never keeps a pointer to a deleted
  // target.
  wxLog::SetActiveTarget(previous);
  delete target; // closes the file

  const std::string shown = bar->GetValue().utf8_string();
  EXPECT_NE(shown.find(" first 1\n"), std::string::npos);
  EXPECT_NE(shown.find(" second 50%\n"), std::string::npos);
  const std::string written = ReadFile(path);
  // Only messages logged after LogToFile(true) reach the file, while the bar shows both.
  EXPECT_EQ(written.find("first"), std::string::npos); // logged before the file was switched on
  // Twelve characters of digits and colons match the hh:mm:ss:mmm stamp.
  EXPECT_TRUE(std::regex_match(written, std::regex("[0-9:]{12} second 50%\n")));
  wxRemoveFile(wxString::FromUTF8(path));
  frame->Destroy();
}

TEST(qorWXLog, AnExistingFileIsAppendedTo)
{
  const std::string path = wxFileName::CreateTempFileName("qorlog").utf8_string();
  // The earlier content must survive, so the target has to open the file for appending.
  std::ofstream(path) << "earlier run\n";
  {
    // A stack target: leaving the block closes its file, after the previous target is active
    // again.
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
  // A file in a folder that does not exist cannot be opened, and SetFileName returns 1.
  EXPECT_EQ(target.SetFileName("/nonexistent-folder/x.log"), 1);
}

// Text the toolkit cannot take reaches the log bar, the log file and the terminal with a
// stand-in for each such byte or control character; valid text stays as it is.
TEST(qorWXLog, ShowsEveryTextInAFormTheToolkitTakes)
{
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "log");
  wxTextCtrl *bar =
    new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
  const std::string path = wxFileName::CreateTempFileName("qorlog").utf8_string();
  qorWXLog *target = new qorWXLog(bar);
  ASSERT_EQ(target->SetFileName(path), 0);
  target->LogToFile(true);
  // Records any toolkit assertion raised while the texts are logged.
  const qorAssertRecorder asserts;
  // The chain passes every message on to the test's terminal target as well.
  wxLogChain *chain = new wxLogChain(target);

  // Each entry pairs raw bytes with the form they are expected to show in, plus a label for the
  // trace.
  const std::vector<qorLoggedText> texts = qorLoggedTexts();
  testing::internal::CaptureStderr();
  for (const qorLoggedText &text : texts)
  {
    // Angle brackets mark the ends of each text, so a byte dropped or added at either end is
    // caught.
    qorLogMessage("<%s>", text.Bytes.c_str());
  }
  wxLog::FlushActive();
  const std::string printed = testing::internal::GetCapturedStderr();
  delete chain; // puts the terminal target back and deletes the log target, closing its file

  // The message after << is only streamed when the check fails, so front() is never read from an
  // empty list.
  EXPECT_TRUE(asserts.Messages().empty()) << asserts.Messages().front();
  // No line marked CRITICAL may reach the terminal.
  EXPECT_EQ(printed.find("CRITICAL"), std::string::npos) << printed;
  const std::string shown = bar->GetValue().utf8_string();
  const std::string written = ReadFile(path);
  // The whole file must convert as UTF-8.
  EXPECT_TRUE(IsUtf8(written));
  for (const qorLoggedText &text : texts)
  {
    SCOPED_TRACE(text.What);
    const std::string line = " <" + text.Shown + ">\n";
    EXPECT_NE(shown.find(line), std::string::npos);
    EXPECT_NE(written.find(line), std::string::npos);
    EXPECT_NE(printed.find(line), std::string::npos);
  }
  wxRemoveFile(wxString::FromUTF8(path));
  frame->Destroy();
}
