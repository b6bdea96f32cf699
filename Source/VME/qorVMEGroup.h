#ifndef qorVMEGroup_h
#define qorVMEGroup_h

#include "qorSmartPointer.h"
#include "qorVMEGenericAbstract.h"

class qorTransform;

/**
  A node without data that gathers other nodes under one pose, stored as the element
  "Transform" besides the poses over time. Events going down the tree pass through it to the
  children without changing it.
*/
class qorVMEGroup : public qorVMEGenericAbstract
{
  qorTypeMacro(qorVMEGroup, qorVMEGenericAbstract);

public:
  ~qorVMEGroup() override;

  /** Refuses nodes other than groups. */
  bool CanCopy(qorVME *node) override;
  qorResult DeepCopy(qorVME *source) override;
  /** Also the same pose. */
  bool Equals(qorVME *node) override;

  /** Stores the pose over time and keeps it as the group's pose. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** An output without data whose transform is the group's pose. */
  qorVMEOutput *GetOutput() override;

  /** The node's panel without the "crypt" row. */
  qorGUI *CreateGui() override;
  /** Requests and notices as every node; events going down only pass to the children. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of groups (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEGroup();

  qorResult InternalStore(qorStorageElement *element) override;
  /** A group stored without "Transform" gets the identity pose. */
  qorResult InternalRestore(qorStorageElement *element) override;

  qorSmartPointer<qorTransform> m_Transform;
};

#endif
