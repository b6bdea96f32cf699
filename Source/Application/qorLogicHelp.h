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
  /** The event's argument is set to 1 when the help has an entry for the operation of its text. */
  void AnswerHelpQuery(qorEvent &event);
  /** Opens the help at the entry of the operation named by the event's text. */
  void OpenHelpEntry(const qorEvent &event);
  /**
    Opens the address in the desktop's browser and logs it. The browser may drop the anchor
    of a local page ("#..."): such an address is reached through a small page in the user's
    data folder that leads the browser on to it.
  */
  static void OpenWebPage(const char *address);
  /** The page that leads the browser on to an address with an anchor. */
  static std::string GetRedirectPageName();

private:
  /** The operation type named by the event's text; null without one. */
  static const char *OperationOf(const qorEvent &event);

  qorLogicWithManagers &m_Logic;
};

#endif
