#ifndef qorGUIChooser_h
#define qorGUIChooser_h

class wxColour;
class wxPoint;
class wxString;
class wxWindow;

/**
  Opens the folder and colour choosers of the picker rows. The application uses the GUI
  library's dialogs; tests install their own chooser so that nothing waits for a click.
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

  /** The chooser in use; the GUI library's dialogs until another is installed. */
  static qorGUIChooser *GetChooser();
  /** Installs a chooser (not owned); null restores the default one. */
  static void SetChooser(qorGUIChooser *chooser);
};

#endif
