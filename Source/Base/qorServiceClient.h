#ifndef qorServiceClient_h
#define qorServiceClient_h

class qorAbsLogicManager;

/** Secondary base through which nodes, operations, views and pipes reach the application logic. */
class qorServiceClient
{
public:
  /** The client's logic; when none was set, the process-wide default is taken and kept. */
  qorAbsLogicManager *GetLogicManager();
  void SetLogicManager(qorAbsLogicManager *logic) { m_LogicManager = logic; }

  static void SetDefaultLogicManager(qorAbsLogicManager *logic);
  static qorAbsLogicManager *GetDefaultLogicManager();

protected:
  qorAbsLogicManager *m_LogicManager = nullptr;
};

#endif
