#ifndef qorUser_h
#define qorUser_h

#include "qorString.h"

class qorGUIDialogLogin;

/**
  Who is working: the user name and, for remote storage, the proxy settings, with the
  password of the running session. With "remember me" they are kept between runs in the file
  ".usrInfo" of the user's data folder, encrypted and readable by the user only; the password
  is never written there. The pass phrase of that file is the configuration value
  "UserInfoPassPhrase", by default the framework's default pass phrase. Without a file the
  name is the system's name of the logged-in user. Loaded on first use. GUI thread only.
*/
class qorUser
{
public:
  qorUser();
  virtual ~qorUser();
  qorUser(const qorUser &) = delete;
  qorUser &operator=(const qorUser &) = delete;

  /** The user name, loaded on first use. */
  const qorString &GetName();
  /**
    Loads on first use and asks with the login dialog when neither name nor password is
    known; true when a name is known afterwards and the dialog, if shown, was not cancelled.
  */
  virtual bool IsAuthenticated();
  /**
    Shows the login dialog with the current values; on OK takes its values and saves them.
    Answers wxID_OK or wxID_CANCEL.
  */
  int ShowLoginDialog();

  /**
    Reads the file, or takes the system's user name when there is none. A file that cannot be
    decrypted is logged and nothing is marked loaded, so the next use tries again. A file that
    still holds a password is written again without it.
  */
  void LoadUserInfo();
  /** With "remember me" writes the file, else deletes it; a failure is logged. */
  void SaveUserInfo();
  /** Creates the user's data folder (for the user only) when missing and names the file. */
  void InitUserFolder();

  const qorString &GetPassword() const { return m_Password; }
  const qorString &GetProxyHost() const { return m_ProxyHost; }
  int GetProxyFlag() const { return m_ProxyFlag; }
  int GetProxyPort() const { return m_ProxyPort; }
  int GetRememberMe() const { return m_RememberMe; }
  /** The file's path; empty until the folder is prepared. */
  const qorString &GetUserInfoFile() const { return m_UserInfoFile; }

protected:
  /** Runs the prepared dialog modally and answers how it ended. */
  virtual int RunLoginDialog(qorGUIDialogLogin &dialog);

private:
  qorString m_Name;
  qorString m_Password;
  qorString m_ProxyHost;
  int m_ProxyFlag = 0;
  int m_ProxyPort = 0;
  qorString m_UserDataFolder;
  qorString m_UserInfoFile;
  int m_RememberMe = 0;
  bool m_Loaded = false;
};

#endif
