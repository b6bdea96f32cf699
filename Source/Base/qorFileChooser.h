#ifndef qorFileChooser_h
#define qorFileChooser_h

#include <string>
#include <vector>

class wxWindow;

/**
  Shows the modal file choosers. The application uses the GUI library's dialogs;
  tests install a chooser that answers at once, so that nothing ever waits for a click.
*/
class qorFileChooser
{
public:
  enum Kind
  {
    OPEN_FILE,  ///< one existing file
    OPEN_FILES, ///< one or more existing files
    SAVE_FILE   ///< a file to write
  };

  struct Request
  {
    Kind Type = OPEN_FILE;
    /** The folder shown first. */
    std::string Folder;
    /** The file name preset in the name field. */
    std::string FileName;
    /** The GUI library's filter text ("description|pattern|..."). */
    std::string Filter;
    /** The dialog's title. */
    std::string Message;
    wxWindow *Parent = nullptr;
    /** Save only: ask before replacing an existing file. */
    bool AskOverwrite = false;
  };

  virtual ~qorFileChooser() = default;

  /** Shows the chooser and answers the chosen paths; none when it was cancelled. */
  virtual std::vector<std::string> Choose(const Request &request) = 0;

  /** The chooser in use; the GUI library's dialogs until another is installed. */
  static qorFileChooser *GetChooser();
  /** Installs a chooser (not owned); null restores the default one. */
  static void SetChooser(qorFileChooser *chooser);
};

#endif
