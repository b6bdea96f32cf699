/*
 * A surface node for editing, hidden from the tree and from traversal, with a surface-editor
 * output, that sends every data set through the poly-data SetData.
 */
#include "qorVMESurfaceEditor.h"

#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEOutputSurfaceEditor.h"

#include <vtkPolyData.h>

qorVMESurfaceEditor::qorVMESurfaceEditor()
{
  GetTagArray()->SetTag(qorTagItem("VISIBLE_IN_THE_TREE", 0.0));
  m_VisibleToTraverse = false;
}

qorVMEOutput *qorVMESurfaceEditor::GetOutput()
{
  if (!m_Output)
  {
    SetOutput(qorVMEOutputSurfaceEditor::New());
  }
  return m_Output;
}

qorResult qorVMESurfaceEditor::SetData(vtkDataSet *data, double t, int mode)
{
  // Data that is not poly data casts to null, which the surface check refuses.
  return qorVMESurface::SetData(vtkPolyData::SafeDownCast(data), t, mode);
}
