/*
 * Keeps the node's data as (time stamp, value) pairs in a scalar vector and leaves the poses to
 * the generic base. Each value time is merged with the pose times for the time stamps, the time
 * bounds and the animation test. A new time, and every pre-update, makes the scalar output rebuild
 * its representation. Copying, comparing, storing and restoring each run the base's version first
 * and then handle the pairs, which are stored in a "ScalarVector" child.
 */
#include "qorVMEScalar.h"

#include "qorMatrixVector.h"
#include "qorScalarVector.h"
#include "qorStorageElement.h"
#include "qorVMEOutputScalar.h"

#include <algorithm>

#include "qorVMEScalar.xpm"

qorVMEScalar::qorVMEScalar()
  : m_ScalarVector(qorScalarVector::New())
{
  // Taking no pipe cannot fail.
  qorMayFail({ SetDataPipe(nullptr) });
}

qorVMEScalar::~qorVMEScalar() = default;

qorResult qorVMEScalar::SetData(double value, double t)
{
  m_ScalarVector->InsertItem(t, value);
  Modified();
  return QOR_OK;
}

void qorVMEScalar::GetDataTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
  m_ScalarVector->GetTimeStamps(stamps);
}

void qorVMEScalar::GetLocalTimeStamps(std::vector<double> &stamps)
{
  std::vector<double> values;
  m_ScalarVector->GetTimeStamps(values);
  // The base's times and the value times are merged and written back into the same vector.
  qorVMEGenericAbstract::GetLocalTimeStamps(stamps);
  MergeTimeStamps(stamps, values, stamps);
}

void qorVMEScalar::GetLocalTimeBounds(double tbounds[2])
{
  // Traced: with poses over [1, 3] and values at 2 and 5 the result is [1, 5]. With no poses and
  // values at 2 and 5 both ends are negative, so the result becomes [2, 5].
  qorVMEGenericAbstract::GetLocalTimeBounds(tbounds);
  if (m_MatrixVector->GetNumberOfItems() == 0)
  {
    // Without poses the base's bounds are no times of the node's.
    tbounds[0] = -1;
    tbounds[1] = -1;
  }
  double lo = -1;
  double hi = -1;
  if (m_ScalarVector->GetNumberOfItems() > 0)
  {
    lo = m_ScalarVector->Begin()->first;
    hi = std::prev(m_ScalarVector->End())->first;
  }
  // With no values, lo and hi stay 0 after the clamp, so poses over [1, 3] give [0, 3].
  lo = std::max(lo, 0.0);
  hi = std::max(hi, 0.0);
  if (tbounds[0] > lo || tbounds[0] < 0)
  {
    tbounds[0] = lo;
  }
  if (hi > tbounds[1] || tbounds[1] < 0)
  {
    tbounds[1] = hi;
  }
}

bool qorVMEScalar::IsAnimated()
{
  return qorVMEGenericAbstract::IsAnimated() || m_ScalarVector->GetNumberOfItems() > 1;
}

void qorVMEScalar::SetTimeStamp(double t)
{
  t = std::max(t, 0.0);
  // An unchanged time skips the representation rebuild.
  if (t == GetTimeStamp())
  {
    return;
  }
  qorVMEGenericAbstract::SetTimeStamp(t);
  UpdateRepresentation();
}

qorVMEOutput *qorVMEScalar::GetOutput()
{
  if (!m_Output)
  {
    SetOutput(qorVMEOutputScalar::New());
  }
  return m_Output;
}

void qorVMEScalar::UpdateRepresentation()
{
  qorVMEOutputScalar::SafeDownCast(GetOutput())->UpdateVTKRepresentation();
}

void qorVMEScalar::InternalPreUpdate()
{
  UpdateRepresentation();
}

qorResult qorVMEScalar::DeepCopy(qorVME *source)
{
  qorVMEScalar *other = SafeDownCast(source);
  if (!other || qorVMEGenericAbstract::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Clearing first makes the result hold only the source's pairs, appended in the source's order.
  m_ScalarVector->RemoveAllItems();
  for (auto it = other->m_ScalarVector->Begin(); it != other->m_ScalarVector->End(); ++it)
  {
    m_ScalarVector->AppendItem(it->first, it->second);
  }
  m_ScalarVector->Modified();
  return QOR_OK;
}

bool qorVMEScalar::Equals(qorVME *node)
{
  qorVMEScalar *other = SafeDownCast(node);
  if (!other || !qorVMEGenericAbstract::Equals(node) ||
      m_ScalarVector->GetNumberOfItems() != other->m_ScalarVector->GetNumberOfItems())
  {
    return false;
  }
  // Values at other time stamps are other data.
  return std::equal(m_ScalarVector->Begin(), m_ScalarVector->End(), other->m_ScalarVector->Begin());
}

qorResult qorVMEScalar::InternalStore(qorStorageElement *element)
{
  if (qorVMEGenericAbstract::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  return m_ScalarVector->Store(element->AppendChild("ScalarVector"));
}

qorResult qorVMEScalar::InternalRestore(qorStorageElement *element)
{
  if (qorVMEGenericAbstract::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorStorageElement *values = element->FindNestedElement("ScalarVector");
  // An element without "ScalarVector" keeps the current values and still succeeds.
  return values ? m_ScalarVector->Restore(values) : QOR_OK;
}

const char *const *qorVMEScalar::GetIcon()
{
  return qorVMEScalar_xpm;
}
