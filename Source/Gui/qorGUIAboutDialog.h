#ifndef qorGUIAboutDialog_h
#define qorGUIAboutDialog_h

#include "qorObserver.h"
#include "qorString.h"

#include <wx/weakref.h>

#include <memory>

class qorGUIDialog;
class wxImage;
class wxStaticText;
class wxWindow;

/**
  The application's about box: an optional picture, the name and version with a notice line,
  optional licence and web-site buttons that open their addresses in the browser, and "Ok".
  The application fills the texts; the dialog is built on the first showing and kept.
*/
class qorGUIAboutDialog : public qorObserver
{
public:
  /** The title argument is not used: the texts start empty. */
  explicit qorGUIAboutDialog(const qorString &title = "");
  ~qorGUIAboutDialog() override;

  /** @name The texts the application supplies (default: empty). */
  ///@{
  void SetTitle(const qorString &title) { m_Title = title; }
  /** The version shown when the build reports none. */
  void SetVersion(const qorString &version) { m_Version = version; }
  void SetImagePath(const qorString &path) { m_ImagePath = path; }
  /** No "Web Site" button while empty. */
  void SetWebSite(const qorString &url) { m_WebSiteURL = url; }
  /** No licence row while empty. */
  void SetLicenseUri(const qorString &uri) { m_LicenseURI = uri; }
  const qorString &GetVersion() const { return m_Version; }
  ///@}

  /** Builds the dialog on the first call and shows it; true for Ok and the close box. */
  bool ShowModal();

  /** The web-site (13233) and licence (13234) buttons; anything else is logged. */
  void OnEvent(qorEventBase *event) override;

  /** The dialog once built, and its text, for tests and the owner. */
  qorGUIDialog *GetDialog() const;
  const qorString &GetAboutText() const { return m_AboutText; }

  enum
  {
    ID_WEB_SITE = 13233,
    ID_LICENSE = 13234
  };

protected:
  /**
    The version the build reports, or null when it reports none; an empty text stands for a
    build that reports a version without a value.
  */
  virtual const char *GetBuildVersion() const;

private:
  void CreateDialog();
  void BuildDialog();
  wxStaticText *AddText(wxWindow *parent, const wxString &text, int width, long style = 0);

  wxWeakRef<qorGUIDialog> m_Dialog;
  std::unique_ptr<wxImage> m_Image;
  qorString m_Title;
  qorString m_Version;
  qorString m_ImagePath;
  qorString m_WebSiteURL;
  qorString m_LicenseURI;
  qorString m_AboutText;
};

#endif
