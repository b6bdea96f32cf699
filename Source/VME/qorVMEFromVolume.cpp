/*
 * Gives nodes made from a volume a fixed pose and a link to that volume. The pose lives in one
 * transform, is stored as a matrix and is restored with the node. Data availability is delegated
 * to the linked volume.
 */
#include "qorVMEFromVolume.h"

#include "qorMatrix.h"
#include "qorStorageElement.h"
#include "qorTransform.h"

qorVMEFromVolume::qorVMEFromVolume(const char *volumeLink)
  : m_Transform(qorTransform::New())
  , m_VolumeLink(volumeLink)
{
}

qorVMEFromVolume::~qorVMEFromVolume() = default;

bool qorVMEFromVolume::Equals(qorVME *node)
{
  qorVMEFromVolume *other = SafeDownCast(node);
  // The link is looked up under this node's link name on both sides, so the nodes are equal only
  // when that name leads to the same volume in each.
  return qorVME::Equals(node) && other &&
         m_Transform->GetMatrix()->Equals(other->m_Transform->GetMatrix()) &&
         GetLink(m_VolumeLink) == other->GetLink(m_VolumeLink);
}

void qorVMEFromVolume::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMEFromVolume::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
}

bool qorVMEFromVolume::IsDataAvailable()
{
  qorVME *volume = GetLink(m_VolumeLink);
  return volume && volume->IsDataAvailable();
}

bool qorVMEFromVolume::VolumeAccept(qorVME *node)
{
  // Accepts any node whose type is qorVMEVolume or derives from it; null is refused.
  return node && node->IsATypeName("qorVMEVolume");
}

qorResult qorVMEFromVolume::InternalStore(qorStorageElement *element)
{
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult stored = QOR_OK;
  // The matrix store's result is what the method returns.
  stored |= element->StoreMatrix("Transform", m_Transform->GetMatrix());
  return stored;
}

qorResult qorVMEFromVolume::InternalRestore(qorStorageElement *element)
{
  // RestoreWithPose restores the node and the pose into m_Transform in one step.
  return RestoreWithPose(element, m_Transform);
}
