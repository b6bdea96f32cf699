/*
 * Builds the three constraints and the pivot frame, passes the renderer and node both to the base
 * interactor and to each of their frames, and keeps the caller's result matrix behind a transform
 * so that reading it back brings it up to date first.
 */
#include "qorInteractorGenericInterface.h"

#include "qorInteractorConstraint.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorTransform.h"

qorInteractorGenericInterface::qorInteractorGenericInterface()
  : m_TranslationConstraint(std::make_unique<qorInteractorConstraint>())
  , m_RotationConstraint(std::make_unique<qorInteractorConstraint>())
  , m_ScaleConstraint(std::make_unique<qorInteractorConstraint>())
  , m_PivotRefSys(std::make_unique<qorRefSys>())
{
  // Translation and rotation start read in the view frame and the pivot at the node's local
  // origin; the scale constraint keeps the default type of its own frame.
  m_RotationConstraint->GetRefSys()->SetTypeToView(nullptr);
  m_TranslationConstraint->GetRefSys()->SetTypeToView(nullptr);
  m_PivotRefSys->SetTypeToLocal(nullptr);
}

qorInteractorGenericInterface::~qorInteractorGenericInterface() = default;

void qorInteractorGenericInterface::SetRenderer(vtkRenderer *renderer)
{
  m_TranslationConstraint->GetRefSys()->SetRenderer(renderer);
  m_RotationConstraint->GetRefSys()->SetRenderer(renderer);
  m_ScaleConstraint->GetRefSys()->SetRenderer(renderer);
  m_PivotRefSys->SetRenderer(renderer);
  qorInteractor::SetRenderer(renderer);
}

void qorInteractorGenericInterface::SetVME(qorVME *node)
{
  qorInteractor::SetVME(node);
  m_RotationConstraint->GetRefSys()->SetVME(node);
  m_TranslationConstraint->GetRefSys()->SetVME(node);
  m_ScaleConstraint->GetRefSys()->SetVME(node);
  m_PivotRefSys->SetVME(node);
}

void qorInteractorGenericInterface::SetResultMatrix(qorMatrix *matrix)
{
  if (!matrix)
  {
    // Null clears the transform, so GetResultMatrix returns null afterwards and the mouse
    // behaviour stops accumulating.
    m_ResultTransform.Reset();
    return;
  }
  qorSmartPointer<qorTransform> transform = qorTransform::New();
  transform->SetMatrixPointer(matrix);
  m_ResultTransform = transform;
}

qorMatrix *qorInteractorGenericInterface::GetResultMatrix()
{
  if (!m_ResultTransform)
  {
    return nullptr;
  }
  m_ResultTransform->Update();
  return m_ResultTransform->GetMatrix();
}
