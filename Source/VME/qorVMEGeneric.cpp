/*
 * Sets up a generic node with a vector of VTK items, an interpolating data pipe and a VTK output
 * made on demand. Each SetData call adds one item at the given time.
 */
#include "qorVMEGeneric.h"

#include "qorDataPipeInterpolatorVTK.h"
#include "qorDataVector.h"
#include "qorSmartPointer.h"
#include "qorVMEItemVTK.h"
#include "qorVMEOutputVTK.h"

#include <vtkDataSet.h>
#include <vtkSmartPointer.h>

#include "qorVMEGeneric.xpm"

qorVMEGeneric::qorVMEGeneric()
{
  qorDataVector *vector = qorDataVector::New();
  vector->SetItemTypeName(qorVMEItemVTK::GetStaticTypeName());
  SetDataVector(vector);
  // Its own interpolator accepts every generic node.
  qorMayFail({ SetDataPipe(qorDataPipeInterpolatorVTK::New()) });
}

qorVMEOutput *qorVMEGeneric::GetOutput()
{
  if (!m_Output)
  {
    SetOutput(qorVMEOutputVTK::New());
  }
  return m_Output;
}

qorResult qorVMEGeneric::SetData(vtkDataSet *data, double t, int mode)
{
  const qorSmartPointer<qorVMEItemVTK> item = qorVMEItemVTK::New();
  // DATA_COPY makes a new data set of the same class and deep-copies into it, so later changes to
  // the caller's data do not reach the node.
  if (data && mode == DATA_COPY)
  {
    vtkSmartPointer<vtkDataSet> copy;
    copy.TakeReference(data->NewInstance());
    copy->DeepCopy(data);
    item->SetData(copy);
  }
  else if (data && mode == DATA_REFERENCE)
  {
    // DATA_REFERENCE shares the caller's data set with the node.
    item->SetData(data);
  }
  else if (data && mode == DATA_DETACH)
  {
    // Data objects have no producer link of their own any more: a shallow copy detaches.
    vtkSmartPointer<vtkDataSet> detached;
    detached.TakeReference(data->NewInstance());
    detached->ShallowCopy(data);
    item->SetData(detached);
  }
  // An unknown mode or a null data set still inserts an item at t, without data.
  item->SetTimeStamp(t);
  m_DataVector->InsertItem(item);
  Modified();
  return QOR_OK;
}

const char *const *qorVMEGeneric::GetIcon()
{
  return qorVMEGeneric_xpm;
}
