/*
 * Checks how a user is identified at start-up and how remembered login details are kept in an
 * encrypted file under the sandboxed data folder. qorTestUser answers the login dialog in place of
 * a person and records each showing and the user name the dialog opened with. The file holds five
 * newline-separated fields: name, a password line written empty, proxy host, port and proxy flag.
 * The tests read it back through the framework's own decryption and cover a missing file, saving,
 * forgetting, cancelling, an older file with a password, a configured pass phrase and a file that
 * cannot be decrypted.
 */
#include "qorUser.h"
#include "qorConfig.h"
#include "qorCrypt.h"
#include "qorGUIDialogLogin.h"
#include "qorGUITestHelpers.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
/** A user whose login dialog is answered by the test instead of a person. */
class qorTestUser : public qorUser
{
public:
  // Replaces the modal run: it counts the showing, keeps the dialog's preset user name, lets Fill
  // set the fields and returns Answer as if that button had been pressed.
  int RunLoginDialog(qorGUIDialogLogin &dialog) override
  {
    ++Shown;
    PresetUser = dialog.GetUser().GetCStr();
    if (Fill)
    {
      Fill(dialog);
    }
    return Answer;
  }

  int Shown = 0;
  std::string PresetUser;
  std::function<void(qorGUIDialogLogin &)> Fill;
  // Defaults to OK, so LogIn only needs to set Fill.
  int Answer = wxID_OK;
};

class qorUserTest : public ::testing::Test
{
protected:
  fs::path InfoFile() const
  {
    // The per-application folder under the sandbox's data home; the file name begins with a dot.
    return Sandbox.DataHome() / qorGetApplicationName() / ".usrInfo";
  }

  /** The file's plain text under the framework's default pass phrase. */
  std::string PlainText() const
  {
    std::string text;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed decryption leaves the text empty and fails the test.
    EXPECT_TRUE(qorDefaultDecryptFile(InfoFile().c_str(), text));
    return text;
  }

  /** Logs in through the dialog with these values. */
  static void LogIn(qorTestUser &user, const char *name, const char *password, int proxy,
                    const char *host, int port, int remember)
  {
    // Captured by value, because the lambda stays in Fill after LogIn returns and runs again on
    // any later showing.
    user.Fill = [=](qorGUIDialogLogin &dialog)
    { dialog.SetUserInfo(name, password, proxy, host, port, remember); };
    EXPECT_EQ(user.ShowLoginDialog(), wxID_OK);
  }

  static std::string SystemUser()
  {
    const wxString name = wxGetUserName();
    // Falls back to "Unknown User" when the system gives no name; this is the name the user is
    // expected to take.
    return name.empty() ? "Unknown User" : name.utf8_string();
  }

  qorTestSandbox Sandbox;
  qorTestFrame Frame;
};
} // namespace

TEST_F(qorUserTest, WithoutAFileTheSystemUserWorksWithoutAsking)
{
  qorTestUser user;
  // With no file the user takes the system name and counts as authenticated without the dialog,
  // and nothing is written.
  EXPECT_EQ(std::string(user.GetName().GetCStr()), SystemUser());
  EXPECT_TRUE(user.IsAuthenticated());
  EXPECT_EQ(user.Shown, 0);
  EXPECT_EQ(user.GetRememberMe(), 0);
  EXPECT_FALSE(fs::exists(InfoFile()));
  EXPECT_EQ(std::string(user.GetUserInfoFile().GetCStr()), InfoFile().string());
}

TEST_F(qorUserTest, RememberedInformationIsKeptWithoutThePasswordForTheUserOnly)
{
  {
    qorTestUser user;
    LogIn(user, "alice", "secret", 1, "proxy.local", 3128, 1);
    // The dialog opened with the system user's name before Fill replaced it.
    EXPECT_EQ(user.PresetUser, SystemUser());
    EXPECT_EQ(user.GetPassword(), "secret");
  }
  ASSERT_TRUE(fs::exists(InfoFile()));
  // The file is readable and writable by its owner only.
  EXPECT_EQ(fs::status(InfoFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The password stays in memory, but its line in the file is empty; the last field is the proxy
  // flag.
  EXPECT_EQ(PlainText(), "alice\n\nproxy.local\n3128\n1");

  // A fresh user reads the file when it is made and is authenticated without the dialog; the
  // remember flag reads 1 although the file holds no such field.
  qorTestUser again;
  EXPECT_EQ(again.GetName(), "alice");
  EXPECT_EQ(again.GetPassword(), "");
  EXPECT_EQ(again.GetProxyHost(), "proxy.local");
  EXPECT_EQ(again.GetProxyPort(), 3128);
  EXPECT_EQ(again.GetProxyFlag(), 1);
  EXPECT_EQ(again.GetRememberMe(), 1);
  EXPECT_TRUE(again.IsAuthenticated());
  EXPECT_EQ(again.Shown, 0);

  // The dialog keeps the host it shows when none is given.
  LogIn(again, "bob", "", 0, "", 80, 1);
  // With an empty host given, the file keeps the earlier host while the name, port and flag
  // change.
  EXPECT_EQ(PlainText(), "bob\n\nproxy.local\n80\n0");
  qorTestUser third;
  EXPECT_EQ(third.GetName(), "bob");
  EXPECT_EQ(third.GetProxyFlag(), 0);
}

TEST_F(qorUserTest, ForgettingDeletesTheFileAndCancelChangesNothing)
{
  qorTestUser user;
  LogIn(user, "alice", "secret", 0, "", 21, 1);
  // Empty password and host keep the later fields in their places.
  const std::string before = PlainText();
  EXPECT_EQ(before, "alice\n\n\n21\n0");

  user.Fill = [](qorGUIDialogLogin &dialog) { dialog.SetUserInfo("mallory", "x", 1, "h", 1, 0); };
  user.Answer = wxID_CANCEL;
  // Cancel leaves the name, the password and the file untouched, even though Fill changed the
  // dialog's fields.
  EXPECT_EQ(user.ShowLoginDialog(), wxID_CANCEL);
  EXPECT_EQ(user.GetName(), "alice");
  EXPECT_EQ(user.GetPassword(), "secret");
  EXPECT_EQ(PlainText(), before);

  user.Answer = wxID_OK;
  // Logging in again with remember off deletes the file, so the next user falls back to the system
  // name.
  LogIn(user, "alice", "secret", 0, "", 21, 0);
  EXPECT_FALSE(fs::exists(InfoFile()));
  qorTestUser next;
  EXPECT_EQ(std::string(next.GetName().GetCStr()), SystemUser());
}

TEST_F(qorUserTest, AnOlderFileWithAPasswordIsWrittenAgainWithoutIt)
{
  fs::create_directories(InfoFile().parent_path());
  const std::string old = "carol\nhunter2\ngate\n8080\n1";
  // Writes a file in the older layout, with the password on its second line, and loosens the
  // permissions so that group and others can read it.
  ASSERT_TRUE(qorDefaultEncryptToFile(old.data(), old.size(), InfoFile().c_str()));
  fs::permissions(InfoFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
  // Loading it keeps the password in memory, rewrites the file with the password line empty and
  // narrows the permissions to the owner.
  qorTestUser user;
  EXPECT_EQ(user.GetName(), "carol");
  EXPECT_EQ(user.GetPassword(), "hunter2");
  EXPECT_EQ(PlainText(), "carol\n\ngate\n8080\n1");
  EXPECT_EQ(fs::status(InfoFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(qorUserTest, TheFileUsesTheConfiguredPassPhrase)
{
  // A pass phrase in the configuration replaces the default for this file.
  qorOpenConfig()->Write("UserInfoPassPhrase", "our own phrase");
  {
    qorTestUser user;
    LogIn(user, "dave", "", 0, "", 3128, 1);
  }
  std::string text;
  EXPECT_FALSE(qorDefaultDecryptFile(InfoFile().c_str(), text));
  EXPECT_TRUE(qorDecryptFile(InfoFile().c_str(), text, "our own phrase"));
  EXPECT_EQ(text, "dave\n\n\n3128\n0");
  qorTestUser again;
  EXPECT_EQ(again.GetName(), "dave");
}

TEST_F(qorUserTest, AFileThatCannotBeDecryptedAsksAgain)
{
  fs::create_directories(InfoFile().parent_path());
  // A file encrypted with a phrase that is neither configured nor the default cannot be read: the
  // user gets an empty name and the error is logged.
  ASSERT_TRUE(qorEncryptToFile("eve", 3, InfoFile().c_str(), "another phrase"));
  qorLogCapture log;
  qorTestUser user;
  EXPECT_EQ(user.GetName(), "");
  EXPECT_NE(log.Text().find("Error on Decryption!!"), std::string::npos);
  // Neither name nor password: the dialog asks, and cancelling it fails the check.
  user.Answer = wxID_CANCEL;
  EXPECT_FALSE(user.IsAuthenticated());
  EXPECT_GE(user.Shown, 1);
}
