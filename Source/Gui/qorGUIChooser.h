#ifndef qorGUIChooser_h
#define qorGUIChooser_h

class wxColour;
class wxPoint;
class wxString;
class wxWindow;

/**
  Opens the folder and colour choosers of the picker rows and asks for short texts. The
  application uses the GUI library's dialogs; tests install their own chooser so that nothing
  waits for a click.
*/
class qorGUIChooser
{
public:
  virtual ~qorGUIChooser() = default;

  /**
    Lets the user pick a folder, starting in `start`, the dialog placed at `position`.
    True and `folder` set when the user confirmed.
  */
  virtual bool ChooseFolder(wxWindow *parent,
                            const wxString &start,
                            const wxPoint &position,
                            wxString &folder) = 0;
  /** Lets the user pick a colour; true and `colour` set when the user confirmed. */
  virtual bool ChooseColour(wxWindow *parent, wxColour &colour) = 0;
  /**
    Asks for a text in a centred entry dialog with "OK" and "Cancel", preset with `text`; a
    multi-line entry grows with its resizable dialog. True and `text` set to the entry when
    the user confirmed; `text` unchanged otherwise.
  */
  virtual bool AskText(wxWindow *parent,
                       const wxString &message,
                       const wxString &caption,
                       wxString &text,
                       bool multiline = false) = 0;

  /** The chooser in use; the GUI library's dialogs until another is installed. */
  static qorGUIChooser *GetChooser();
  /** Installs a chooser (not owned); null restores the default one. */
  static void SetChooser(qorGUIChooser *chooser);
};

#endif
