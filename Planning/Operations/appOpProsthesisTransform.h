#ifndef appOpProsthesisTransform_h
#define appOpProsthesisTransform_h

#include "qorMatrix.h"
#include "qorOp.h"

/**
  One finished move of a prosthesis, made undoable: the prosthesis records its absolute pose
  when a move starts and when it ends, and has the operation manager run this operation on it
  (on no menu, without panel). Do sets the end pose, undo the start pose.
*/
class appOpProsthesisTransform : public qorOp
{
  qorTypeMacro(appOpProsthesisTransform, qorOp);

public:
  explicit appOpProsthesisTransform(const char *label = "ProsthesisTransform");

  /** A copy with the same label and poses. */
  std::unique_ptr<qorOp> Copy() override;
  /** Ends at once with OK. */
  void OpRun() override;
  void OpDo() override;
  void OpUndo() override;
  /** Prostheses only. */
  bool Accept(qorVME *node) override;

  ///@{
  /** The absolute pose before and after the move (identity, time 0, until set). */
  void SetStartPose(const qorMatrix &pose) { m_StartPose = pose; }
  const qorMatrix &GetStartPose() const { return m_StartPose; }
  void SetEndPose(const qorMatrix &pose) { m_EndPose = pose; }
  const qorMatrix &GetEndPose() const { return m_EndPose; }
  ///@}

private:
  void Pose(const qorMatrix &pose);

  qorMatrix m_StartPose;
  qorMatrix m_EndPose;
};

#endif
