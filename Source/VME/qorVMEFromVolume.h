#ifndef qorVMEFromVolume_h
#define qorVMEFromVolume_h

#include "qorSmartPointer.h"
#include "qorVME.h"

class qorTransform;

/**
  A node made from a volume it links, with a pose of its own that does not vary with time: it
  has no time stamps, and the pose is stored with the node as "Transform".
*/
class qorVMEFromVolume : public qorVME
{
  qorAbstractTypeMacro(qorVMEFromVolume, qorVME);

public:
  ~qorVMEFromVolume() override;

  /** The node's state, the pose and the same linked volume. */
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: the node does not vary with time. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  /** Whether the linked volume has data; false without one. */
  bool IsDataAvailable() override;

  /** What the volume choosers offer: volume nodes. */
  static bool VolumeAccept(qorVME *node);

protected:
  /** `volumeLink`: the name the volume is linked under. */
  explicit qorVMEFromVolume(const char *volumeLink);

  /** The node, then the pose as "Transform". */
  qorResult InternalStore(qorStorageElement *element) override;
  /** The node, then the pose; 1 when either is missing. */
  qorResult InternalRestore(qorStorageElement *element) override;

  /** The pose, also the output's transform. */
  qorSmartPointer<qorTransform> m_Transform;

private:
  const char *m_VolumeLink;
};

#endif
