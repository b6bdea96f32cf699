#ifndef qorAbsMatrixPipe_h
#define qorAbsMatrixPipe_h

#include "qorMatrixPipe.h"
#include "qorSmartPointer.h"

class qorTransformFrame;

/**
  A node's pose in world space: its parent's absolute pose times its local pose, evaluated at
  the pipe's time. The local pipe and the parent's pipe are left at their own times.
*/
class qorAbsMatrixPipe : public qorMatrixPipe
{
  qorTypeMacro(qorAbsMatrixPipe, qorMatrixPipe);

public:
  ~qorAbsMatrixPipe() override;

  /** Binds the frame to the node's local pose and to the parent's absolute pipe. */
  qorResult SetVME(qorVME *node) override;
  /** Includes the frame's inputs: the local pose and every ancestor's pose. */
  vtkMTimeType GetMTime() override;

protected:
  qorAbsMatrixPipe();

  void InternalUpdate() override;

  qorSmartPointer<qorTransformFrame> m_Frame;
};

#endif
