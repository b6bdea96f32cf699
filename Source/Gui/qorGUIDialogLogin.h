#ifndef qorGUIDialogLogin_h
#define qorGUIDialogLogin_h

#include "qorGUIDialog.h"
#include "qorIds.h"
#include "qorString.h"

class qorGUI;

/**
  The "User authentication" dialog: user name, password (hidden while typed), proxy host and
  port (editable only while "using proxy" is ticked) and "remember me". Cancelling a dialog
  whose user or password was set or edited puts both back to what they were when the dialog
  was made. GUI thread only.
*/
class qorGUIDialogLogin : public qorGUIDialog
{
public:
  /** Module ids of the panel's rows. */
  enum
  {
    ID_USER = MINID,
    ID_PASSWORD,
    ID_REMEMBER_ME,
    ID_PROXY_FLAG,
    ID_PROXY_HOST,
    ID_PROXY_PORT
  };

  /** The caller passes the translated "User authentication" and its style bits. */
  qorGUIDialogLogin(const wxString &title, long style);

  /** Edits mark the dialog modified; cancel puts user and password back; the rest is the base's. */
  void OnEvent(qorEventBase *event) override;
  void OnCancel(wxCommandEvent &event) override;

  /**
    With a user name, takes it with the password, the proxy host (when not empty), port and
    flag, and counts as modified; the remember flag is taken in any case.
  */
  void SetUserInfo(const qorString &user,
                   const qorString &password,
                   int proxyFlag,
                   const qorString &proxyHost,
                   int proxyPort,
                   int remember);

  const qorString &GetUser() const { return m_User; }
  const qorString &GetPassword() const { return m_Password; }
  const qorString &GetProxyHost() const { return m_ProxyHost; }
  int GetProxyFlag() const { return m_ProxyFlag; }
  int GetProxyPort() const { return m_ProxyPort; }
  int GetRememberMe() const { return m_RememberMe; }

  /** The dialog's panel. */
  qorGUI *GetGui() const { return m_Gui; }

private:
  /** "Host" and "Port" follow "using proxy". */
  void EnableProxyRows();
  /** A modified dialog gets its user and password back from the copies. */
  void RestoreIfModified();

  qorGUI *m_Gui = nullptr;
  qorString m_User;
  qorString m_Password;
  qorString m_InitialUser;
  qorString m_InitialPassword;
  qorString m_ProxyHost;
  int m_ProxyFlag = 0;
  int m_ProxyPort = 0;
  bool m_Modified = false;
  int m_RememberMe = 0;
};

#endif
