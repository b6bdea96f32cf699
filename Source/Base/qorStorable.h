#ifndef qorStorable_h
#define qorStorable_h

class qorStorageElement;

/**
  Interface of every object that writes its state into a storage element and reads it back.
  `Store` and `Restore` run the object's own `InternalStore` and `InternalRestore`, which
  answer 0 on success and 1 on failure. An object whose storable flag is cleared is left
  out when it is stored as part of another object (default: storable).
*/
class qorStorable
{
public:
  qorStorable() = default;
  virtual ~qorStorable() = default;

  /** Writes the object into `element`; 0 on success. */
  virtual int InternalStore(qorStorageElement *element) = 0;
  /** Reads the object back from `element`; 0 on success. */
  virtual int InternalRestore(qorStorageElement *element) = 0;

  int Store(qorStorageElement *element) { return InternalStore(element); }
  int Restore(qorStorageElement *element) { return InternalRestore(element); }

  ///@{
  /** Whether the object is written when stored inside another (default: true). */
  bool IsStorable() const { return m_Storable; }
  void SetStorable(bool storable) { m_Storable = storable; }
  ///@}

protected:
  bool m_Storable = true;
};

#endif
