#ifndef qorMatrixInterpolator_h
#define qorMatrixInterpolator_h

#include "qorMatrixPipe.h"
#include "qorSmartPointer.h"

/**
  The local pose of a time-varying node: the entry of the node's matrix vector at the pipe's
  time, else the last one before it, else the first; the identity for an empty vector. Poses
  are never blended between entries.
*/
class qorMatrixInterpolator : public qorMatrixPipe
{
  qorTypeMacro(qorMatrixInterpolator, qorMatrixPipe);

public:
  ~qorMatrixInterpolator() override;

  /** Only time-varying nodes (qorVMEGenericAbstract). */
  bool Accept(qorVME *node) override;
  /** Nothing when t equals the stamp under qorEquals; otherwise stamps and marks modified. */
  void SetTimeStamp(double t) override;
  /** Includes the node's matrix vector. */
  vtkMTimeType GetMTime() override;
  /** Selects the entry again only when the time, the entry or the vector changed. */
  void Update() override;

  /** Takes the nearest entry of the node's matrix vector at the pipe's time. */
  virtual void SelectItem();
  void SetCurrentItem(qorMatrix *matrix);
  qorMatrix *GetCurrentItem() const { return m_CurrentItem; }

protected:
  qorMatrixInterpolator();

  void InternalUpdate() override;

  qorSmartPointer<qorMatrix> m_CurrentItem;
  double m_LastSelectionTime = -1;
};

#endif
