#ifndef qorMatrixPipe_h
#define qorMatrixPipe_h

#include "qorResult.h"
#include "qorTransformBase.h"

class qorVME;

/**
  Produces a node's pose at the pipe's own time, lazily: it recomputes only when its
  modification time (which includes its node's) is not older than its last update. The base
  computes nothing; it tells its node that the pose was asked for.
*/
class qorMatrixPipe : public qorTransformBase
{
  qorTypeMacro(qorMatrixPipe, qorTransformBase);

public:
  ~qorMatrixPipe() override;

  /** Null, or a node `Accept` takes: stored, 0. Otherwise an error and 1. */
  virtual qorResult SetVME(qorVME *node);
  qorVME *GetVME() const { return m_VME; }

  /** Marks the pipe modified when t differs exactly; the stamp follows unless equal under
   * qorEquals. */
  virtual void SetTimeStamp(double t);

  /** Updates, unless the pipe is recomputing, and answers the output matrix (owned). */
  qorMatrix *GetMatrix() override;
  /** The pipe's own time and the node's. */
  vtkMTimeType GetMTime() override;
  virtual bool Accept(qorVME *node) { return true; }
  /** 0 when the other pipe is of this class or derived from it. */
  virtual qorResult DeepCopy(qorMatrixPipe *pipe);
  /** A new pipe of the same class, deep-copied; the caller owns it. */
  qorMatrixPipe *NewCopy();

  /**
    When set (default) the pipe tells its node of every recomputed pose; cleared while a pose
    is evaluated at another time than the node's.
  */
  void SetNotifications(bool flag) { m_Notifications = flag; }
  bool GetNotifications() const { return m_Notifications; }
  bool IsUpdating() const { return m_Updating; }

protected:
  qorMatrixPipe() = default;

  /** Sends VME_MATRIX_UPDATE to the node (while notifications are on). */
  void InternalUpdate() override;

  bool m_Notifications = true;
  bool m_Updating = false;
  qorVME *m_VME = nullptr;
};

#endif
