#ifndef qorDataPipeInterpolator_h
#define qorDataPipeInterpolator_h

#include "qorDataPipe.h"

class qorVMEItem;

/**
  The data pipe of time-varying nodes: for the pipe's time it chooses the node's item at that
  time, else the last one before it, else the first, and hands the item's data on. Items are
  not held: the node's data vector holds them, and its changes make the pipe choose again.
*/
class qorDataPipeInterpolator : public qorDataPipe
{
  qorAbstractTypeMacro(qorDataPipeInterpolator, qorDataPipe);

public:
  ~qorDataPipeInterpolator() override;

  /** Only time-varying nodes. */
  bool Accept(qorVME *node) override;
  /** Chooses the current item of the node's data vector for the pipe's time. */
  virtual void SelectItem();
  void SetCurrentItem(qorVMEItem *item);
  qorVMEItem *GetCurrentItem() const { return m_CurrentItem; }
  /** Includes the data vector's changes. */
  vtkMTimeType GetMTime() override;
  /** The bounds of the current item. */
  void UpdateBounds() override;
  /** Runs the pre-execution when the time, the vector or the item's data changed. */
  void OnEvent(qorEventBase *event) override;

protected:
  qorDataPipeInterpolator();

  /** The first step of every subclass's PreExecute: select the item when needed. */
  void PreExecute() override;

  qorVMEItem *m_CurrentItem = nullptr;
  qorVMEItem *m_LastItem = nullptr;
  double m_LastSelectionTime = -1;
  qorMTime m_InputTime;
};

#endif
