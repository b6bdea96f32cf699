#ifndef qorAbsLogicManager_h
#define qorAbsLogicManager_h

class qorVME;

/**
  What framework objects ask of the application logic. They reach it through their
  `qorServiceClient` base; the application sets the process-wide default once at start-up.
*/
class qorAbsLogicManager
{
public:
  virtual ~qorAbsLogicManager() = default;

  /** The node changed: the project is marked modified and the views are told. */
  virtual void VmeModified(qorVME *vme) = 0;
  /** Shows or hides the node in the selected view; nothing for a null node. */
  virtual void VmeShow(qorVME *vme, bool show) = 0;
  /** Re-renders the views. */
  virtual void CameraUpdate() = 0;
  /** Resets the camera of the selected view, without fitting it to a node. */
  virtual void CameraReset() = 0;
  /** Re-evaluates which menu and tool-bar commands are enabled. */
  virtual void EnableMenuAndToolbar() = 0;
  /** The project file extension, without the dot ("xdl" unless the application sets its own). */
  virtual const char *GetFileExtension() = 0;
};

#endif
