#ifndef KavorPlan_h
#define KavorPlan_h

#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

class KavorCTLogic;
class wxKeyEvent;
class wxWindow;

/**
  The planning program's application object. Its start-up wires the program together in a
  fixed order: the framework, the program's pictures, the configuration defaults, the logic
  with its managers (the default logic of every service client), the main frame "Kavor-Plan"
  as top window, the splash picture for two seconds, then the main window and the start-up
  project. The logic lives until the
  program exits. The object also watches every key of the program for the planning hot keys.
  Its command line is the bytes the program was started with, not the toolkit's converted
  copy, so a file is found by its name whatever the locale.
*/
class KavorPlan : public wxApp
{
public:
  /** `arguments`: the program's name, then its arguments, as the bytes it was started with. */
  explicit KavorPlan(std::vector<std::string> arguments = {});
  ~KavorPlan() override;

  /** The start-up routine; true. */
  bool OnInit() override;
  /** Deletes the logic; 0. */
  int OnExit() override;

  /**
    The planning hot keys, for every key event of the program: 1 when the event was used,
    -1 to let it go on. Keys typed into a text field are never taken.
  */
  int FilterEvent(wxEvent &event) override;
  /**
    The hot keys of a key-down or key-up event (Ctrl+A, Ctrl+F, Ctrl+R and O) while `focus`
    has the keyboard focus.
  */
  int FilterKey(const wxKeyEvent &event, wxWindow *focus);
  /** After a crash signal: the logic writes a recovery copy; no window may open here. */
  void OnFatalException() override;
  /** An exception escaped an event handler: the logic offers to keep the work and quits. */
  bool OnExceptionInMainLoop() override;

  /** Adds the program's 27 pictures to the picture factory; the first four replace built-in ones.
   */
  static void AddPictures();
  /** Writes the configuration defaults of the group "Importer Dicom" that are missing. */
  static void WriteRegistryDefaults();
  /** Plugs the planning operations, in the order of the planning steps: first the DICOM
      importer, which only starts on a tree without grey volume, with its page "DICOM". */
  static void PlugOperations(KavorCTLogic &logic);
  /** Plugs the planning view, the template the logic opens at the start. */
  static void PlugViews(KavorCTLogic &logic);
  /** The splash picture: "KavorCTSplash.bmp" in the configuration folder. */
  static std::string GetSplashFileName();

  KavorCTLogic *GetLogic() const { return m_Logic.get(); }

private:
  std::vector<std::string> m_Arguments;
  std::unique_ptr<KavorCTLogic> m_Logic;
};

#endif
