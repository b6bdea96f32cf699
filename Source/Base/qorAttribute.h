#ifndef qorAttribute_h
#define qorAttribute_h

#include "qorReferenceCounted.h"
#include "qorStorable.h"
#include "qorString.h"

/**
  A named object a node carries beside its data and stores with itself. Storage recreates
  attributes by their type name, so every concrete subclass answers `NewObjectInstance`;
  the base answers null and is never created by name.
*/
class qorAttribute
  : public qorReferenceCounted
  , public qorStorable
{
  qorAbstractTypeMacro(qorAttribute, qorReferenceCounted);

public:
  static qorAttribute *New();
  qorObject *NewObjectInstance() const override { return nullptr; }

  const char *GetName() const { return m_Name.GetCStr(); }
  void SetName(const char *name) { m_Name.Copy(name); }

  /**
    Copies the other attribute's state; the base copies the name. QOR_ERROR for none, or for
    one of another class, whose state a subclass cannot take.
  */
  virtual qorResult DeepCopy(const qorAttribute *other);
  /** True when `other` is of this attribute's class (or derived from it) and has its name. */
  virtual bool Equals(const qorAttribute *other) const;
  /** A new attribute of this class holding a deep copy; null when the class cannot be made. */
  qorAttribute *MakeCopy() const;

  /** "Name: " and the name. */
  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The name as the nested element "Name". */
  qorResult InternalStore(qorStorageElement *element) override;
  /** The name from the nested element "Name"; QOR_ERROR when it is missing. */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  qorAttribute() = default;

  qorString m_Name;
};

#endif
