#ifndef qorStorable_h
#define qorStorable_h

#include "qorResult.h"

class qorStorageElement;

/**
  Interface of every object that writes its state into a storage element and reads it back.
  `Store` and `Restore` run the object's own `InternalStore` and `InternalRestore`. An object
  whose storable flag is cleared is left out when it is stored as part of another object
  (default: storable).
*/
class qorStorable
{
public:
  qorStorable() = default;
  virtual ~qorStorable() = default;

  /** Writes the object into `element`. */
  virtual qorResult InternalStore(qorStorageElement *element) = 0;
  /** Reads the object back from `element`. */
  virtual qorResult InternalRestore(qorStorageElement *element) = 0;

  qorResult Store(qorStorageElement *element) { return InternalStore(element); }
  qorResult Restore(qorStorageElement *element) { return InternalRestore(element); }

  ///@{
  /** Whether the object is written when stored inside another (default: true). */
  bool IsStorable() const { return m_Storable; }
  void SetStorable(bool storable) { m_Storable = storable; }
  ///@}

protected:
  bool m_Storable = true;
};

#endif
