#ifndef qorDataPipe_h
#define qorDataPipe_h

#include "qorMTime.h"
#include "qorOBB.h"
#include "qorObserver.h"
#include "qorReferenceCounted.h"
#include "qorResult.h"
#include "qorTimeStamped.h"

class qorVME;
class vtkDataSet;

/**
  Produces a node's data at the pipe's time. Keeps the node, the time and the bounds, takes
  the node's (and optionally its poses') modification times into its own, and turns the two
  update notices of its VTK filter into its PreExecute and Execute steps, each followed by the
  node's pre-update or update step.
*/
class qorDataPipe
  : public qorReferenceCounted
  , public qorTimeStamped
  , public qorObserver
{
  qorTypeMacro(qorDataPipe, qorReferenceCounted);

public:
  /** Null, or a node `Accept` takes: stored, 0. Otherwise an error and 1. */
  qorResult SetVME(qorVME *node);
  qorVME *GetVME() const { return m_VME; }

  /** Marks the pipe modified when the time changes. */
  void SetTimeStamp(double t);
  double GetTimeStamp() const { return m_CurrentTime; }

  virtual void UpdateBounds() {}
  virtual void Update() {}
  virtual vtkDataSet *GetVTKData() { return nullptr; }
  virtual bool Accept(qorVME *node) { return node != nullptr; }
  /** Takes the other pipe's node when it is of this class; 1 otherwise. */
  virtual qorResult DeepCopy(qorDataPipe *pipe);
  /** A new pipe of the same class, deep-copied; the caller owns it. */
  qorDataPipe *NewCopy();

  qorOBB *GetBounds() { return &m_Bounds; }

  /** @name What the pipe's modification time follows (default: the node only) */
  ///@{
  void SetDependOnPose(bool flag) { m_DependOnPose = flag; }
  bool GetDependOnPose() const { return m_DependOnPose; }
  void SetDependOnAbsPose(bool flag) { m_DependOnAbsPose = flag; }
  bool GetDependOnAbsPose() const { return m_DependOnAbsPose; }
  void SetDependOnVMETime(bool flag) { m_DependOnVMETime = flag; }
  bool GetDependOnVMETime() const { return m_DependOnVMETime; }
  ///@}

  vtkMTimeType GetMTime() override;
  /** The notices of the VTK filter: VME_OUTPUT_DATA_PREUPDATE and VME_OUTPUT_DATA_UPDATE. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorDataPipe() = default;

  /** Whether a pre-update notice runs PreExecute: the pipe changed since the last run. */
  virtual bool IsPreExecuteDue();
  virtual void PreExecute() {}
  virtual void Execute() {}

  qorOBB m_Bounds;
  double m_CurrentTime = 0;
  qorVME *m_VME = nullptr;
  qorMTime m_UpdateTime;
  bool m_DependOnPose = false;
  bool m_DependOnAbsPose = false;
  bool m_DependOnVMETime = true;
};

#endif
