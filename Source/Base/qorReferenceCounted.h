#ifndef qorReferenceCounted_h
#define qorReferenceCounted_h

#include "qorObject.h"

template<class T>
class qorSmartPointer;

/**
  Intrusive reference counting. An object made by `New` starts with count 0, so one
  `Delete` (or `UnRegister`) destroys it; holders keep what they hold in a `qorSmartPointer`,
  which registers it and releases it again.
  Counting is refused, with a logged error, on objects that were not made by `New`.
*/
class qorReferenceCounted : public qorObject
{
  qorAbstractTypeMacro(qorReferenceCounted, qorObject);

public:
  ~qorReferenceCounted() override;

  /** Same as `UnRegister(nullptr)`. */
  void Delete() override;

  void Register(void *owner);
  virtual void UnRegister(void *owner);

  int GetReferenceCount() const { return m_ReferenceCount; }

protected:
  qorReferenceCounted() = default;

  int m_ReferenceCount = 0;

private:
  template<class T>
  friend class qorSmartPointer;

  /** One reference fewer, never destroying the object: for `qorSmartPointer::Release`. */
  void UnRegisterKeepingObject();
};

#endif
