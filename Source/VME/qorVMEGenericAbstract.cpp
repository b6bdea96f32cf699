/*
 * Implements time-varying nodes that keep poses in a matrix vector and, optionally, data items in
 * a data vector that the node listens to. Time queries merge both vectors, and copies and
 * comparisons go through both. Store writes the data vector before the matrix vector under fixed
 * element names, which restore looks for. Moving a node into another tree resets the ids and URLs
 * of items that have data, so their data files are written anew.
 */
#include "qorVMEGenericAbstract.h"

#include "qorDataPipeInterpolatorVTK.h"
#include "qorDataVector.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorMatrixInterpolator.h"
#include "qorMatrixVector.h"
#include "qorStorageElement.h"
#include "qorVMEIterator.h"
#include "qorVMEOutput.h"
#include "qorVMEStorage.h"

#include <memory>

qorVMEGenericAbstract::qorVMEGenericAbstract() : m_MatrixVector(qorMatrixVector::New())
{
  // The interpolator accepts every generic node.
  qorMayFail({ SetMatrixPipe(qorMatrixInterpolator::New()) });
}

qorVMEGenericAbstract::~qorVMEGenericAbstract()
{
  // Taking no pipe cannot fail.
  qorMayFail({ SetMatrixPipe(nullptr) });
  m_MatrixVector.Reset();
  SetDataVector(nullptr);
}

void qorVMEGenericAbstract::SetDataVector(qorDataVector *vector)
{
  // The listener is set on the new vector before the old one is released; passing the same vector
  // keeps it listening.
  if (vector)
  {
    vector->SetListener(this);
  }
  if (m_DataVector && m_DataVector != vector)
  {
    m_DataVector->SetListener(nullptr);
  }
  m_DataVector = vector;
}

void qorVMEGenericAbstract::SetMatrix(const qorMatrix &matrix)
{
  m_MatrixVector->SetMatrix(matrix);
  if (qorVMEOutput *output = GetOutput())
  {
    output->GetAbsMatrix();
  }
  Modified();
}

void qorVMEGenericAbstract::GetDataTimeStamps(std::vector<double> &stamps)
{
  if (m_DataVector)
  {
    m_DataVector->GetTimeStamps(stamps);
  }
}

void qorVMEGenericAbstract::GetLocalTimeStamps(std::vector<double> &stamps)
{
  std::vector<double> poses;
  m_MatrixVector->GetTimeStamps(poses);
  stamps.clear();
  if (m_DataVector)
  {
    m_DataVector->GetTimeStamps(stamps);
  }
  // Data stamps and pose stamps are merged into one list, which is written back into stamps.
  MergeTimeStamps(stamps, poses, stamps);
}

void qorVMEGenericAbstract::GetLocalTimeBounds(double tbounds[2])
{
  tbounds[0] = 0;
  tbounds[1] = 0;
  if (m_DataVector)
  {
    m_DataVector->GetTimeBounds(tbounds);
  }
  double poses[2];
  m_MatrixVector->GetTimeBounds(poses);
  // Pose bounds are clamped at 0 before the comparison.
  poses[0] = std::max(poses[0], 0.0);
  poses[1] = std::max(poses[1], 0.0);
  // The earlier start and the later end win, and a negative data bound takes the pose bound. For
  // example, data 2 to 5 with poses 0 to 3 gives 0 to 5.
  if (tbounds[0] > poses[0] || tbounds[0] < 0)
  {
    tbounds[0] = poses[0];
  }
  if (tbounds[1] < poses[1] || tbounds[1] < 0)
  {
    tbounds[1] = poses[1];
  }
}

bool qorVMEGenericAbstract::IsAnimated()
{
  // The node is animated when either vector holds more than one item, so a single item with a
  // single pose is static.
  return (m_DataVector && m_DataVector->GetNumberOfItems() > 1) ||
    m_MatrixVector->GetNumberOfItems() > 1;
}

bool qorVMEGenericAbstract::IsDataAvailable()
{
  if (!m_DataVector)
  {
    // A node without a data vector counts as having data.
    return true;
  }
  // The same entry the interpolating data pipe shows at this time.
  qorVMEItem *item = m_DataVector->GetNearestItem(GetTimeStamp());
  // When no item is near that time, the data also counts as available.
  return item ? item->IsDataPresent() : true;
}

qorResult qorVMEGenericAbstract::CopyData(qorVMEGenericAbstract *source, bool throughFile)
{
  // Poses are always deep-copied; data is copied only when the source has a data vector.
  m_MatrixVector->DeepCopy(source->m_MatrixVector);
  if (source->m_DataVector)
  {
    if (!m_DataVector)
    {
      // A missing data vector is made as a new instance of the source vector's class.
      qorDataVector *vector =
        qorDataVector::SafeDownCast(source->m_DataVector->NewObjectInstance());
      SetDataVector(vector);
    }
    m_DataVector->SetItemTypeName(source->m_DataVector->GetItemTypeName());
    if (throughFile)
    {
      // The throughFile path is the one DeepCopyItemByItem takes, after releasing the source
      // pipe's data.
      m_DataVector->DeepCopyThroughFile(source->m_DataVector);
    }
    else
    {
      m_DataVector->DeepCopy(source->m_DataVector);
    }
  }
  return QOR_OK;
}

qorResult qorVMEGenericAbstract::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEGenericAbstract *other = SafeDownCast(source);
  return other ? CopyData(other, false) : QOR_ERROR;
}

qorResult qorVMEGenericAbstract::DeepCopyItemByItem(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEGenericAbstract *other = SafeDownCast(source);
  if (!other)
  {
    return QOR_ERROR;
  }
  if (auto *pipe = qorDataPipeInterpolatorVTK::SafeDownCast(other->GetDataPipe()))
  {
    // The source's VTK pipe lets go of the data sets that are about to be released.
    pipe->ReleaseVTKData();
  }
  return CopyData(other, true);
}

qorResult qorVMEGenericAbstract::ShallowCopy(qorVME *source)
{
  if (qorVME::ShallowCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEGenericAbstract *other = SafeDownCast(source);
  if (!other)
  {
    return QOR_ERROR;
  }
  // Even a shallow copy deep-copies the poses; data vectors are shallow-copied only when both
  // nodes have one.
  m_MatrixVector->DeepCopy(other->m_MatrixVector);
  if (m_DataVector && other->m_DataVector)
  {
    m_DataVector->ShallowCopy(other->m_DataVector);
  }
  return QOR_OK;
}

bool qorVMEGenericAbstract::Equals(qorVME *node)
{
  if (!qorVME::Equals(node))
  {
    return false;
  }
  qorVMEGenericAbstract *other = SafeDownCast(node);
  if (!other || !m_MatrixVector->Equals(other->m_MatrixVector))
  {
    return false;
  }
  // A node without a data vector ignores the other node's data.
  return !m_DataVector || m_DataVector->Equals(other->m_DataVector);
}

qorResult qorVMEGenericAbstract::ReparentTo(qorVME *newParent)
{
  // The move is refused when CanReparentTo rejects the parent or IsInTree(newParent) holds; a null
  // parent skips both checks.
  if ((newParent && !CanReparentTo(newParent)) || (newParent && IsInTree(newParent)))
  {
    return QOR_ERROR;
  }
  // The walk below holds the node while it runs: a fresh one (count 0) would go with it.
  Register(this);
  // Only a move into a tree with another root touches the items; a move within the same tree keeps
  // ids and URLs.
  if (newParent && newParent->GetRoot() != GetRoot())
  {
    const std::unique_ptr<qorVMEIterator> iterator = NewIterator();
    for (iterator->GoToFirstNode(); qorVME *node = iterator->GetCurrentNode();
         iterator->GoToNextNode())
    {
      qorVMEGenericAbstract *generic = SafeDownCast(node);
      qorDataVector *vector = generic ? generic->m_DataVector : nullptr;
      if (!vector)
      {
        continue;
      }
      for (int i = 0; i < vector->GetNumberOfItems(); ++i)
      {
        qorVMEItem *item = vector->GetItemByIndex(i);
        if (!item)
        {
          qorErrorMacro("found a NULL item in the node!!!!");
          continue;
        }
        // The data is updated before its presence is checked, and items without data are left as
        // they are.
        item->UpdateData();
        if (item->IsDataPresent())
        {
          // Items with their data get ids and data files in the new tree.
          item->SetId(-1);
          item->Modified();
          item->SetURL("");
          vector->Modified();
        }
      }
    }
    if (m_DataVector)
    {
      m_DataVector->Modified();
    }
  }
  // Given back without deleting the node: the move takes a reference of its own.
  --m_ReferenceCount;
  return qorVME::ReparentTo(newParent);
}

qorGUI *qorVMEGenericAbstract::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Bool(ID_CRYPT, "crypt", &m_GuiCrypting, false, "");
  m_Gui->Divider(0);
  return m_Gui;
}

void qorVMEGenericAbstract::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  // Only the crypt checkbox of this node's own panel changes the crypting, and every event still
  // goes on to the base class below.
  if (event->GetId() == ID_CRYPT && m_Gui && event->GetSender() == m_Gui &&
      qorEvent::SafeDownCast(event))
  {
    SetCrypting(m_GuiCrypting);
  }
  else if (event->GetChannel() == MCH_DOWN &&
           event->GetId() == qorVMEStorage::GetFileNameChangedId() && m_DataVector)
  {
    m_DataVector->Modified();
  }
  qorVME::OnEvent(event);
}

qorResult qorVMEGenericAbstract::InternalStore(qorStorageElement *element)
{
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // When m_StoreDataVector is off, the data vector is left out; the matrix vector is stored in
  // every case.
  if (m_StoreDataVector && m_DataVector)
  {
    // Crypting is passed to the data vector just before it is stored.
    m_DataVector->SetCrypting(m_Crypting != 0);
    if (m_DataVector->Store(element->AppendChild("DataVector")) != QOR_OK)
    {
      return QOR_ERROR;
    }
  }
  return m_MatrixVector->Store(element->AppendChild("MatrixVector"));
}

qorResult qorVMEGenericAbstract::InternalRestore(qorStorageElement *element)
{
  if (qorVME::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult result = QOR_OK;
  if (m_DataVector)
  {
    // A missing DataVector or MatrixVector element is no error, and that vector keeps what it
    // held.
    if (qorStorageElement *data = element->FindNestedElement("DataVector"))
    {
      result = m_DataVector->Restore(data);
    }
  }
  // Poses are restored only after the data restored without error.
  if (result == QOR_OK)
  {
    if (qorStorageElement *poses = element->FindNestedElement("MatrixVector"))
    {
      result = m_MatrixVector->Restore(poses);
    }
  }
  return result;
}

void qorVMEGenericAbstract::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  const qorIndent indent(tabs);
  const int next = indent.GetNextIndent().GetLevel();
  // The crypting flag is printed as 1 or 0, whatever nonzero value it holds.
  os << indent << "Encryption: " << (m_Crypting ? 1 : 0) << "\n";
  os << indent << "DataVector:";
  if (m_DataVector)
  {
    os << "\n";
    m_DataVector->Print(os, next);
  }
  else
  {
    os << "(NULL)\n";
  }
  os << indent << "MatrixVector:\n";
  m_MatrixVector->Print(os, next);
}
