#ifndef KavorPlan_h
#define KavorPlan_h

#include <wx/app.h>

#include <memory>

class qorLogicWithManagers;

/**
  The planning program's application object. Its start-up wires the program together in a
  fixed order: the framework, the program's pictures, the configuration defaults, the logic
  with its managers (the default logic of every service client), the main frame "Kavor-Plan"
  as top window, then the main window and the start-up project. The logic lives until the
  program exits.
*/
class KavorPlan : public wxApp
{
public:
  KavorPlan();
  ~KavorPlan() override;

  /** The start-up routine; true. */
  bool OnInit() override;
  /** Deletes the logic; 0. */
  int OnExit() override;

  /** Adds the program's 27 pictures to the picture factory; the first four replace built-in ones.
   */
  static void AddPictures();
  /** Writes the configuration defaults of the group "Importer Dicom" that are missing. */
  static void WriteRegistryDefaults();

  qorLogicWithManagers *GetLogic() const { return m_Logic.get(); }

private:
  std::unique_ptr<qorLogicWithManagers> m_Logic;
};

#endif
