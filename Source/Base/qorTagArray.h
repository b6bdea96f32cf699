#ifndef qorTagArray_h
#define qorTagArray_h

#include "qorAttribute.h"
#include "qorTagItem.h"

#include <map>
#include <string>
#include <vector>

/** The tags of a node or data item, keyed by name and always walked in byte order of names. */
class qorTagArray : public qorAttribute
{
  qorTypeMacro(qorTagArray, qorAttribute);

public:
  /** Replaces the tag of the item's name by a copy of it, or inserts a copy. */
  void SetTag(const qorTagItem &item);
  /** The same with a one-component item built from the three values. */
  void SetTag(const char *name, const char *value, int type);
  /** The stored item, valid until the tag is deleted; null when absent. */
  qorTagItem *GetTag(const char *name);
  /** Copies the stored item into `item`; false when absent. */
  bool GetTag(const char *name, qorTagItem &item) const;
  bool IsTagPresent(const char *name) const;
  void DeleteTag(const char *name);
  /** Empties the list, then fills it with every tag name in name order. */
  void GetTagList(std::vector<std::string> &names) const;
  int GetNumberOfTags() const { return static_cast<int>(m_Tags.size()); }

  /** Copies the name and sets every tag of `other` into this array; tags only this array has
      stay. */
  qorResult DeepCopy(const qorTagArray *other);
  /** The same for another tag array; QOR_ERROR, nothing copied, for other attributes. */
  qorResult DeepCopy(const qorAttribute *other) override;
  using qorAttribute::Equals;
  /** Same tags (names, types, components); the attribute names are not compared. */
  bool Equals(const qorTagArray *other) const;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The name, the attribute "NumberOfTags" and one "TItem" element per tag in name order. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Sets the stored tags into the array; 1 when fewer than "NumberOfTags" could be read. */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  qorTagArray() = default;

  std::map<std::string, qorTagItem> m_Tags;
};

#endif
