#ifndef qorAbsLogicManager_h
#define qorAbsLogicManager_h

class qorVME;

/**
  What framework objects ask of the application logic. The application sets the process-wide
  default once (`qorServiceClient::SetDefaultLogicManager`); without one nobody is told.
*/
class qorAbsLogicManager
{
public:
  virtual ~qorAbsLogicManager() = default;

  /** A node changed. */
  virtual void VmeModified(qorVME *node) = 0;
  /** Shows or hides a node in the selected view. */
  virtual void VmeShow(qorVME *node, bool show) = 0;
  /** Re-renders the views. */
  virtual void CameraUpdate() = 0;
  /** Re-evaluates which menu and tool bar commands are enabled. */
  virtual void EnableMenuAndToolbar() = 0;
  /** The project file extension, without dot. */
  virtual const char *GetFileExtension() = 0;
};

#endif
