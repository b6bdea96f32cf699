#ifndef qorLogicStartUp_h
#define qorLogicStartUp_h

#include <set>
#include <string>

class qorLogicWithManagers;
class wxBitmap;

/**
  The logic's start-up steps of its own: the splash screen, and the project or operation named
  on the command line. The argument is only ever opened as a project; an operation runs only
  when named after `qorLogicWithManagers::COMMAND_LINE_OPERATION` and allowed.
*/
class qorLogicStartUp
{
public:
  explicit qorLogicStartUp(qorLogicWithManagers &logic);
  qorLogicStartUp(const qorLogicStartUp &) = delete;
  qorLogicStartUp &operator=(const qorLogicStartUp &) = delete;

  /** A splash screen with the picture, on top in the middle of the screen for 2 seconds. */
  static void ShowSplashScreen(const wxBitmap &picture);
  /**
    The BMP picture of the file for a splash screen; an empty bitmap when the file is missing,
    is not a regular file, or declares a picture that is not one or does not fit the screen.
  */
  static wxBitmap ReadSplashPicture(const std::string &file);
  /** Lets the command line run operations of this type name. [none] */
  void AllowOperation(const char *typeName) { m_AllowedOperations.insert(typeName); }
  /**
    Opens the project file named by the first argument, or starts a new project, then runs the
    operation named after the option, when allowed, with the words that follow, joined by
    single blanks, as its parameter text.
  */
  void OpenCommandLine(int argc, char **argv);

private:
  /** Runs an allowed operation; others are only logged. */
  void RunOperation(const char *typeName, int count, char **words);

  qorLogicWithManagers &m_Logic;
  std::set<std::string> m_AllowedOperations;
};

#endif
