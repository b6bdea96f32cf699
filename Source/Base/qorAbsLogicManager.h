#ifndef qorAbsLogicManager_h
#define qorAbsLogicManager_h

class qorOp;
class qorVME;
class qorVMEImage;

/**
  What framework objects ask of the application logic. They reach it through their
  `qorServiceClient` base; the application sets the process-wide default once at start-up.
*/
class qorAbsLogicManager
{
public:
  virtual ~qorAbsLogicManager() = default;

  /** Selects the node through the operation manager, so the selection can be undone. */
  virtual void VmeSelect(qorVME *vme) = 0;
  /** The node has become the selected node: views, panels and managers are told. */
  virtual void VmeSelected(qorVME *vme) = 0;
  /** Shows or hides the node in the selected view; nothing for a null node. */
  virtual void VmeShow(qorVME *vme, bool show) = 0;
  /** Puts a new node into the project's tree (under the root when it has no parent). */
  virtual void VmeAdd(qorVME *vme) = 0;
  /** Takes the node out of the project's tree and re-renders. */
  virtual void VmeRemove(qorVME *vme) = 0;
  /** Re-evaluates which menu and tool-bar commands are enabled. */
  virtual void EnableMenuAndToolbar() = 0;
  /** The node changed: the project is marked modified and the views are told. */
  virtual void VmeModified(qorVME *vme) = 0;
  /** Hides the node and shows it again, so its pipes are rebuilt; nothing for null. */
  virtual void VmeReshow(qorVME *vme) = 0;
  /** Re-renders the views. */
  virtual void CameraUpdate() = 0;
  /** Resets the camera of the selected view, without fitting it to a node. */
  virtual void CameraReset() = 0;
  /** True while an operation runs. */
  virtual bool IsOperationRunning() = 0;
  /**
    Hands the operation to the operation manager, which runs a copy of it on the selected
    node, so that it is undone and redone with the others.
  */
  virtual void RunOperation(qorOp *op) = 0;
  /** The project file extension, without the dot ("xdl" unless the application sets its own). */
  virtual const char *GetFileExtension() = 0;
  /**
    The file the project was opened from or saved to (a compressed project's archive); empty
    for a project never saved and in a logic without projects.
  */
  virtual const char *GetProjectFileName() { return ""; }
  /** Prints the image node; nothing in a logic without printing. */
  virtual void PrintImage(qorVMEImage *image) {}
  /** Opens the page in the desktop's browser; nothing in a logic without one. */
  virtual void OpenWebPage(const char *address) {}
};

#endif
