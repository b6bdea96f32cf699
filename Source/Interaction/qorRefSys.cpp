/*
 * Holds a frame type together with the data each type reads: a custom transform, a renderer and a
 * node. `GetTransform` chooses among them by type at call time and falls back to an identity
 * transform. `GetMatrix` updates that transform and returns its matrix. Setting data and setting
 * the type are separate: `SetTransform`, `SetMatrix`, `SetRenderer` and `SetVME` keep the type,
 * while each `SetTypeTo...` sets the data and then the type.
 */
#include "qorRefSys.h"

#include "qorAbsMatrixPipe.h"
#include "qorIndent.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVME.h"

#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>

qorRefSys::qorRefSys()
{
  Reset();
}

qorRefSys::~qorRefSys() = default;

void qorRefSys::Reset()
{
  // Each reset makes a new identity transform.
  m_Identity = qorTransform::New();
  m_Type = GLOBAL;
  m_CustomTransform.Reset();
  m_Renderer = nullptr;
  m_VME.Reset();
}

void qorRefSys::SetTransform(qorMatrix *matrix)
{
  if (!matrix)
  {
    m_CustomTransform.Reset();
    return;
  }
  qorSmartPointer<qorTransform> transform = qorTransform::New();
  // The transform points at the matrix instead of copying it, so the frame follows later edits to
  // that matrix.
  transform->SetMatrixPointer(matrix);
  m_CustomTransform = transform;
}

void qorRefSys::SetMatrix(vtkMatrix4x4 *matrix)
{
  if (!matrix)
  {
    m_CustomTransform.Reset();
    return;
  }
  qorSmartPointer<qorMatrix> adopted = qorMatrix::New();
  adopted->SetVTKMatrix(matrix, 0);
  SetTransform(adopted.Get());
}

void qorRefSys::SetTypeToCustom(qorMatrix *matrix)
{
  SetTransform(matrix);
  m_Type = CUSTOM;
}

void qorRefSys::SetTypeToCustomMatrix(vtkMatrix4x4 *matrix)
{
  SetMatrix(matrix);
  m_Type = CUSTOM;
}

void qorRefSys::SetRenderer(vtkRenderer *renderer)
{
  if (m_Renderer != renderer)
  {
    m_Renderer = renderer;
  }
}

vtkRenderer *qorRefSys::GetRenderer() const
{
  return m_Renderer;
}

void qorRefSys::SetTypeToView(vtkRenderer *renderer)
{
  SetRenderer(renderer);
  m_Type = VIEW;
}

void qorRefSys::SetVME(qorVME *node)
{
  m_VME = node;
}

void qorRefSys::SetTypeToLocal(qorVME *node)
{
  SetVME(node);
  m_Type = LOCAL;
}

// A VIEW frame reads the custom transform, not the renderer, so a VIEW frame without one is the
// identity. GLOBAL and unknown types always give the identity.
qorTransformBase *qorRefSys::GetTransform()
{
  switch (m_Type)
  {
    case CUSTOM:
    case VIEW:
      if (m_CustomTransform)
      {
        return m_CustomTransform.Get();
      }
      break;
    case PARENT:
      if (m_VME && m_VME->GetParent() && m_VME->GetParent()->GetAbsMatrixPipe())
      {
        return m_VME->GetParent()->GetAbsMatrixPipe();
      }
      break;
    case LOCAL:
      if (m_VME && m_VME->GetAbsMatrixPipe())
      {
        return m_VME->GetAbsMatrixPipe();
      }
      break;
    default:
      break;
  }
  return m_Identity.Get();
}

qorMatrix *qorRefSys::GetMatrix()
{
  qorTransformBase *transform = GetTransform();
  if (!transform)
  {
    return nullptr;
  }
  // The update comes first, so a node's absolute pipe gives its current matrix.
  transform->Update();
  return transform->GetMatrix();
}

void qorRefSys::Print(std::ostream &os, const int tabs)
{
  const qorIndent indent(tabs);
  os << indent << "m_Type: ";
  // LOCAL has no case of its own and prints the default label.
  switch (m_Type)
  {
    case CUSTOM:
      os << "CUSTOM\n";
      break;
    case GLOBAL:
      os << "GLOBAL\n";
      break;
    case PARENT:
      os << "PARENT\n";
      break;
    case VIEW:
      os << "VIEW\n";
      break;
    default:
      os << "UNKONOWN\n";
      break;
  }
  os << indent << "Reference System Matrix:\n";
  if (qorMatrix *matrix = GetMatrix())
  {
    matrix->Print(os, indent.GetNextIndent().GetLevel());
  }
  os << indent << "m_Renderer used as Reference System: " << static_cast<void *>(m_Renderer.Get())
     << "\n";
  os << indent << "m_VME: \"" << (m_VME ? m_VME->GetName() : "") << "\"\n";
}
