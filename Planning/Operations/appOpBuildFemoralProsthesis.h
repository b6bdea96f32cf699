#ifndef appOpBuildFemoralProsthesis_h
#define appOpBuildFemoralProsthesis_h

#include "qorOp.h"

class appVMEProsthesis;

/**
  Puts the femoral prosthesis (the stem) into the planning: a new prosthesis node below the
  patient's volume, whose model the user picks from the prosthesis database. Offered once the
  side is chosen and the acetabular prosthesis is placed, while there is no femoral one. A
  run that ends without a loaded model leaves no node behind. Undo takes the prosthesis out
  again.
*/
class appOpBuildFemoralProsthesis : public qorOp
{
  qorTypeMacro(appOpBuildFemoralProsthesis, qorOp);

public:
  explicit appOpBuildFemoralProsthesis(const char *label = "Build Femoral Prosthesis");
  ~appOpBuildFemoralProsthesis() override;

  /** A new operation of the same kind, label and undo flag. */
  std::unique_ptr<qorOp> Copy() override;
  /**
    Finds the volume (asking when there are several), builds the prosthesis under it and lets
    the user choose the model; OK once a model is loaded, else cancel.
  */
  void OpRun() override;
  /** The prosthesis under its volume, shown and selected. */
  void OpDo() override;
  /** Takes the prosthesis out and gives back the selection the run started from. */
  void OpUndo() override;
  /** The side is chosen and the tree holds what this kind needs (see the class). */
  bool Accept(qorVME *node) override;
  /** Sends the result to the listener; there is no panel. */
  void OpStop(int result) override;

  /** The kind of prosthesis built (appProsthesisDB::FEMORAL). */
  virtual int GetProsthesisType() const;

protected:
  /** What Accept asks of the tree beyond a volume. */
  virtual bool AcceptPlanning(bool acetabular, bool femoral) const { return acetabular && !femoral; }

private:
  /** The node while the run builds it. */
  qorSmartPointer<appVMEProsthesis> m_Prosthesis;
  /** The node selected when the run started. */
  qorSmartPointer<qorVME> m_Selected;
};

#endif
