#ifndef qorStorageElement_h
#define qorStorageElement_h

#include "qorResult.h"
#include "qorString.h"

#include <vector>

class qorMatrix;
class qorObject;
class qorStorable;
class qorStorage;

/**
  One element of a stored document: a name, text attributes, a text body and nested
  elements in document order. Persistent objects write their state into the element they
  are given and read it back through the typed operations below. Numbers are written in the
  C locale with "%.16g" (integers as doubles, so 5 is "5") and read back with the
  leading-number rule, integers truncated toward zero.
  Elements belong to their storage and live only while it writes or reads a document.
  A failed restore keeps what it read.
*/
class qorStorageElement
{
public:
  using ChildrenVector = std::vector<qorStorageElement *>;

  /** `parent` is null for the document's root element; `storage` may be null. */
  qorStorageElement(qorStorageElement *parent, qorStorage *storage);
  /** Deletes the child elements. */
  virtual ~qorStorageElement();
  qorStorageElement(const qorStorageElement &) = delete;
  qorStorageElement &operator=(const qorStorageElement &) = delete;

  virtual const char *GetName() = 0;

  /** Adds or replaces a text attribute. */
  virtual void SetAttribute(const char *name, const char *value) = 0;
  /** False, and `value` untouched, when the attribute is absent. */
  virtual bool GetAttribute(const char *name, qorString &value) = 0;

  /** Appends a nested element holding the text. */
  virtual qorResult StoreText(const char *name, const char *text) = 0;
  /** Appends a nested element holding the 16 elements row by row and the time stamp. */
  virtual qorResult StoreMatrix(const char *name, const qorMatrix *matrix) = 0;
  /** Appends a nested element with one `itemName` element per string of the first n. */
  virtual qorResult StoreStringVector(const char *name, const std::vector<qorString> &strings,
    int n, const char *itemName) = 0;
  ///@{
  /** Append a nested element whose text holds the first n numbers. */
  virtual qorResult StoreIntVector(const char *name, const std::vector<int> &values, int n) = 0;
  virtual qorResult StoreDoubleVector(const char *name, const std::vector<double> &values,
    int n) = 0;
  virtual qorResult StoreIntArray(const char *name, const int *values, int n) = 0;
  virtual qorResult StoreDoubleArray(const char *name, const double *values, int n) = 0;
  ///@}

  /** Reads this element's 16 elements and time stamp; elements not read are 0. */
  virtual qorResult RestoreMatrix(qorMatrix *matrix) = 0;
  /** Reads the texts of this element's `itemName` children into entries 0.. n-1. */
  virtual qorResult RestoreStringVector(std::vector<qorString> &strings, int n,
    const char *itemName) = 0;
  ///@{
  /** Read n numbers of this element's text; lists shorter than n are grown to n. */
  virtual qorResult RestoreIntVector(std::vector<int> &values, int n) = 0;
  virtual qorResult RestoreDoubleVector(std::vector<double> &values, int n) = 0;
  virtual qorResult RestoreIntArray(int *values, int n) = 0;
  virtual qorResult RestoreDoubleArray(double *values, int n) = 0;
  ///@}

  /** This element's text as a new copy that the caller releases with delete[]. */
  virtual qorResult RestoreTextCopy(char *&text);
  /** This element's text content. */
  virtual qorResult RestoreText(qorString &text) = 0;

  /**
    Appends a nested element `name` with the attribute NumberOfItems and one `itemName`
    element (with its Type) per object stored. Null entries are skipped with a warning and
    objects whose storable flag is cleared are left out; QOR_ERROR when an object fails to store.
  */
  virtual qorResult StoreObjectVector(const char *name, const std::vector<qorObject *> &objects,
    const char *itemName);
  /**
    Makes and restores an object for every `itemName` child of `element` and appends it to
    the list. QOR_ERROR when one of them fails (the others are kept; the storage's error code
    becomes 2) or when their number differs from NumberOfItems.
  */
  virtual qorResult RestoreObjectVector(qorStorageElement *element,
    std::vector<qorObject *> &objects, const char *itemName);
  /** `RestoreObjectVector` on the first nested element `name`; QOR_ERROR when it is missing. */
  virtual qorResult RestoreObjectVectorByName(const char *name, std::vector<qorObject *> &objects,
    const char *itemName);

  /** A new nested element at the end, owned by this element. */
  virtual qorStorageElement *AppendChild(const char *name) = 0;
  /** The first nested element of that name, or null. */
  virtual qorStorageElement *FindNestedElement(const char *name);
  /** The nested elements in document order. */
  virtual ChildrenVector &GetChildren() = 0;
  /** Clears `list`, then appends every nested element of that name; true when any. */
  virtual bool GetNestedElementsByName(const char *name, ChildrenVector &list);

  qorStorage *GetStorage() const { return m_Storage; }
  qorStorageElement *GetParent() const { return m_Parent; }

  bool GetAttributeAsDouble(const char *name, double &value);
  bool GetAttributeAsInteger(const char *name, int &value);
  void SetAttributeDouble(const char *name, double value);
  void SetAttributeInteger(const char *name, int value);

  qorResult StoreDouble(const char *name, double value);
  qorResult StoreInteger(const char *name, int value);
  qorResult RestoreDouble(const char *name, double &value);
  qorResult RestoreInteger(const char *name, int &value);
  qorResult RestoreTextByName(const char *name, qorString &text);
  /** `RestoreMatrix` of the first nested element `name`; QOR_ERROR when it is missing. */
  qorResult RestoreMatrix(const char *name, qorMatrix *matrix);

  qorResult RestoreIntVectorByName(const char *name, std::vector<int> &values, int n);
  qorResult RestoreDoubleVectorByName(const char *name, std::vector<double> &values, int n);
  qorResult RestoreIntArrayByName(const char *name, int *values, int n);
  qorResult RestoreDoubleArrayByName(const char *name, double *values, int n);
  qorResult RestoreStringVectorByName(const char *name, std::vector<qorString> &strings, int n,
    const char *itemName);

  /** Restores an existing object from the first nested element `name`; QOR_ERROR when missing. */
  qorResult RestoreObject(const char *name, qorStorable *object);
  /** A nested element `name` with Type = `typeName` holding the object; null on failure. */
  qorStorageElement *StoreObjectAs(const char *name, qorStorable *object, const char *typeName);
  /** `StoreObjectAs` with the object's class name; null for null or non-storable objects. */
  qorStorageElement *StoreObject(const char *name, qorObject *object);
  /** Makes the object named by this element's Type through the object factory and restores
      it from this element; the caller owns it. Null when it cannot be made or restored. */
  qorObject *RestoreNewObject();
  /** Brings an old node or item class name in attribute `attributeName` up to date. */
  const char *UpgradeTypeName(qorString &typeName, const char *attributeName);

  /** A number by the leading-number rule, in the C locale: 0 when the text has none. */
  static double ToDouble(const char *text);
  /** `ToDouble` truncated toward zero, clamped to the int range. */
  static int ToInteger(const char *text);
  /**
    The text as a whole number in the int range, blanks around it allowed: the form ids and
    counts are written in. False, and `value` untouched, for anything else ("4.9", "1e99").
  */
  static bool ToExactInteger(const char *text, int &value);
  /** `ToExactInteger` of a count: false for negative numbers too. */
  static bool ToCount(const char *text, int &value);

protected:
  /** The nested element `name`, or null after the missing-element warning. */
  qorStorageElement *FindNestedElementOrWarn(const char *name);

  qorStorage *m_Storage;
  qorStorageElement *m_Parent;
  /** Built by the first `GetChildren`; owned. */
  ChildrenVector *m_Children = nullptr;
};

#endif
