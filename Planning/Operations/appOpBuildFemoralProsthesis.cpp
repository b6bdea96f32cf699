/*
 * Builds a prosthesis node under the patient's volume and lets the user pick its model. The run
 * holds the node in m_Prosthesis until a model is chosen, then hands it over as the output. On
 * failure it is detached again, so a cancelled run leaves nothing behind. OpDo shows and selects
 * the output, and OpUndo restores the earlier selection. Subclasses change only GetProsthesisType
 * and AcceptPlanning.
 */
#include "appOpBuildFemoralProsthesis.h"

#include "appPlanningLookups.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"

#include <vtkNew.h>
#include <vtkPolyData.h>

appOpBuildFemoralProsthesis::appOpBuildFemoralProsthesis(const char *label)
  : qorOp(label)
{
}

appOpBuildFemoralProsthesis::~appOpBuildFemoralProsthesis() = default;

std::unique_ptr<qorOp> appOpBuildFemoralProsthesis::Copy()
{
  return CopyAs<appOpBuildFemoralProsthesis>();
}

int appOpBuildFemoralProsthesis::GetProsthesisType() const
{
  return appProsthesisDB::FEMORAL;
}

bool appOpBuildFemoralProsthesis::Accept(qorVME *node)
{
  appPlanningContents planning;
  // Requires a readable planning with a volume, then leaves the acetabular and femoral flags to
  // AcceptPlanning.
  return appReadPlanning(node, planning) && planning.Volume &&
         AcceptPlanning(planning.Acetabular, planning.Femoral);
}

void appOpBuildFemoralProsthesis::OpRun()
{
  // Remembered before SetInput switches the input to the volume, so that undo can restore this
  // selection.
  m_Selected = m_Input;
  qorVME *volume = m_Input;
  if (appSelectVolume(m_Listener, m_Input, APP_LOOKUP_REQUIRED, volume) != QOR_OK || !volume)
  {
    OpStop(OP_RUN_CANCEL);
    return;
  }
  SetInput(volume);
  m_Prosthesis = appVMEProsthesis::New();
  vtkNew<vtkPolyData> empty;
  // Each later step runs only while the earlier ones succeeded, but the volume, type and name are
  // set regardless.
  bool built = m_Prosthesis->SetData(empty, 0) == QOR_OK;
  m_Prosthesis->SetVolume(volume);
  m_Prosthesis->SetProsthesisType(GetProsthesisType());
  built = built && m_Prosthesis->ReparentTo(volume) == QOR_OK;
  m_Prosthesis->SetName(APP_NODE_PROSTHESIS);
  if (built && m_Prosthesis->ChooseModel() == QOR_OK)
  {
    SetOutput(m_Prosthesis);
    m_Prosthesis = nullptr;
    OpStop(OP_RUN_OK);
    return;
  }
  // Detaches the half-built node so that a cancelled run leaves the tree as it was.
  static_cast<void>(m_Prosthesis->ReparentTo(nullptr));
  m_Prosthesis = nullptr;
  OpStop(OP_RUN_CANCEL);
}

void appOpBuildFemoralProsthesis::OpDo()
{
  qorOp::OpDo();
  qorAbsLogicManager *logic = GetLogicManager();
  if (logic && m_Output)
  {
    // Within this step, so that a redo brings the prosthesis back as the run left it: a
    // selection step of its own, run inside a redo, would clear the redo list.
    logic->VmeShow(m_Output, true);
    logic->VmeSelected(m_Output);
  }
}

void appOpBuildFemoralProsthesis::OpUndo()
{
  qorOp::OpUndo();
  qorAbsLogicManager *logic = GetLogicManager();
  if (logic && m_Output && m_Input)
  {
    qorVME *root = m_Input->GetRoot();
    // Falls back to the root when the earlier selection has since left the tree.
    logic->VmeSelected(m_Selected && root->IsInTree(m_Selected) ? m_Selected.Get() : root);
  }
}

void appOpBuildFemoralProsthesis::OpStop(int result)
{
  qorEvent end(this, result);
  Send(end);
}
