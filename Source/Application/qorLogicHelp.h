#ifndef qorLogicHelp_h
#define qorLogicHelp_h

#include <string>

class qorEvent;
class qorLogicWithManagers;

/**
  The logic's help: the help page and its entries through the help index, when the logic has
  one, and web pages opened in the desktop's browser.
*/
class qorLogicHelp
{
public:
  explicit qorLogicHelp(qorLogicWithManagers &logic);
  qorLogicHelp(const qorLogicHelp &) = delete;
  qorLogicHelp &operator=(const qorLogicHelp &) = delete;

  void ShowHelp();
  /** Whether the help has an entry for the operation type (null: none). */
  bool HasHelpEntry(const char *type);
  /** Opens the help at the entry of the operation type (null: nothing happens). */
  void OpenHelpEntry(const char *type);
  /**
    Opens the address in the desktop's browser and logs it. The browser may drop the anchor
    of a local page ("#..."): such an address is reached through a small page in the user's
    data folder that leads the browser on to it. When no browser can be started, or the
    desktop's opener ends with a failure later, a box names the page and where it lies.
  */
  static void OpenWebPage(const char *address);
  /** The page that leads the browser on to an address with an anchor. */
  static std::string GetRedirectPageName();

private:
  qorLogicWithManagers &m_Logic;
};

#endif
