#ifndef qorWebBrowser_h
#define qorWebBrowser_h

#include <functional>

/**
  Opens web pages and documents given by address in the desktop's browser. Tests install
  another launcher so that no browser is ever started.

  On Linux the desktop's opener is `xdg-open` found on `PATH`, as the toolkit finds it (it follows
  the desktop's settings, and `BROWSER` where the desktop has none), run with the address as its
  one argument, never through a shell; without it, or without an application object, the
  toolkit's launcher (`wxLaunchDefaultBrowser`). The opener is never waited for, since it may stay
  until the browser is closed: its end is watched from the event loop.
*/
class qorWebBrowser
{
public:
  using Launcher = bool (*)(const char *url);
  /** What is done when the desktop's opener ends with a failure after `Open` answered true. */
  using Failure = std::function<void()>;

  /**
    Opens the address; false when it is empty or the desktop could not open it. When the
    desktop's opener ends later with a failure (a non-zero status), the failure is logged and
    `failed`, if any, is called on the GUI thread from the event loop, never before `Open`
    returned. An installed launcher answers at once and never calls `failed`.
  */
  static bool Open(const char *url, Failure failed = {});
  /** Installs a launcher; null restores the desktop's browser. */
  static void SetLauncher(Launcher launcher);
};

#endif
