#ifndef qorLogicProjectFiles_h
#define qorLogicProjectFiles_h

#include "qorString.h"

class qorEvent;
class qorLogicWithManagers;
class qorVMEManager;

/**
  The logic's project files: new, open, recent, save and save as through the node manager,
  the project named on the command line, files imported by type, the storage the node manager
  asks for, and the recovery copy written after a fatal exception. The logic tells a running
  wizard how each step went and keeps the frame's title.
*/
class qorLogicProjectFiles
{
public:
  explicit qorLogicProjectFiles(qorLogicWithManagers &logic);
  qorLogicProjectFiles(const qorLogicProjectFiles &) = delete;
  qorLogicProjectFiles &operator=(const qorLogicProjectFiles &) = delete;

  /** Leaves the current project, when the user agrees, for a new one. */
  void New();
  /**
    Opens the file, or the file the user chooses when none is named, once the user agreed to
    leave the current project. False when the user did not, chose nothing or the file could
    not be opened.
  */
  bool Open(const char *fileName);
  /** Opens the recent file of the command `menuId` (5050 to 5058); false when the user stayed. */
  bool OpenRecent(int menuId);
  /**
    @name Saving; the node manager tells the user why a save failed. Its dialog proposes the
    project's own file, or starts in the last user folder for a project never saved.
  */
  ///@{
  bool Save();
  bool SaveAs();
  ///@}
  /** Reads a VTK or STL file into the tree; other kinds are refused with a warning. */
  void Import(const qorString &fileName);
  /**
    Opens the project named on the command line; one that cannot be opened is reported with
    the reason and leaves a new project without a file name.
  */
  void OpenCommandLine(const char *file);
  /** The storage of a new or opened project, asked for by the node manager. */
  void CreateStorage(qorEvent &event);
  /**
    Writes the project's tree as a new project next to the current one (in the user's data
    folder for a project without a name); the original files stay as they are. The document
    written, or the empty text when nothing could be written.
  */
  qorString WriteRecoveryCopy();

  /**
    The file the user opened or saved: a compressed project's archive rather than the document
    in its working folder. Empty for a project never saved.
  */
  static const char *ProjectFile(const qorVMEManager &manager);

private:
  /** The node manager with its save dialog's folder brought up to date; null without one. */
  qorVMEManager *PrepareSave();

  qorLogicWithManagers &m_Logic;
};

#endif
