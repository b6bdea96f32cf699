#ifndef qorWebBrowser_h
#define qorWebBrowser_h

/**
  Opens web pages and documents given by address in the desktop's browser. Tests install
  another launcher so that no browser is ever started.
*/
class qorWebBrowser
{
public:
  using Launcher = bool (*)(const char *url);

  /** Opens the address; false when it is empty or the desktop could not open it. */
  static bool Open(const char *url);
  /** Installs a launcher; null restores the desktop's browser. */
  static void SetLauncher(Launcher launcher);
};

#endif
