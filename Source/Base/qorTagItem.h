#ifndef qorTagItem_h
#define qorTagItem_h

#include "qorStorable.h"
#include "qorString.h"
#include "qorUtility.h"

#include <ostream>
#include <vector>

/**
  One tag: a name, a type and any number of components, always held as text (numbers as
  their "%.16g" text). Held and copied by value; copying is `DeepCopy`.
*/
class qorTagItem
  : public qorStorable
  , public qorUtility
{
public:
  enum TagType
  {
    MISSING = 0,
    NUMERIC = 1,
    STRING = 2
  };

  qorTagItem() = default;
  /** One component holding `value`, with the given type unchanged. */
  qorTagItem(const char *name, const char *value, int type);
  /** One numeric component. */
  qorTagItem(const char *name, double value);
  qorTagItem(const qorTagItem &other);
  qorTagItem &operator=(const qorTagItem &other);
  ~qorTagItem() override = default;

  void SetName(const char *name) { m_Name.Copy(name); }
  const char *GetName() const { return m_Name.GetCStr(); }
  void SetType(int type) { m_Type = type; }
  int GetType() const { return m_Type; }

  /** Resizes the list; new components are empty texts. */
  void SetNumberOfComponents(int n);
  int GetNumberOfComponents() const { return static_cast<int>(m_Components.size()); }

  ///@{
  /** Stores the text at `index` (the list grows as needed) and makes the tag a STRING. */
  void SetValue(const char *value, int index = 0);
  void SetComponent(const char *value, int index = 0) { SetValue(value, index); }
  ///@}
  ///@{
  /** Stores the number as "%.16g" at `index` (the list grows as needed) and makes the tag
      NUMERIC. */
  void SetValue(double value, int index = 0);
  void SetComponent(double value, int index = 0) { SetValue(value, index); }
  ///@}
  /** Resizes the list to `count` and stores the numbers (NUMERIC). */
  void SetValues(const double *values, int count);

  /** The component's text; null outside the list. */
  const char *GetValue(int index = 0) const;
  ///@{
  /** The component's leading number; 0 for a text that does not begin with one and outside
      the list. */
  double GetValueAsDouble(int index = 0) const;
  double GetComponentAsDouble(int index = 0) const { return GetValueAsDouble(index); }
  ///@}
  /** Removes one component, the later ones move down; the type is unchanged. */
  void RemoveValue(int index);
  /** ("a","b") form of the components; "" without components. */
  void GetValueAsSingleString(qorString &out) const;

  /** Copies name, components and type; answers the type. */
  int DeepCopy(const qorTagItem *other);
  /** Same name, type and components (an empty and a null text are the same). */
  bool Equals(const qorTagItem *other) const;
  bool operator==(const qorTagItem &other) const { return Equals(&other); }
  bool operator!=(const qorTagItem &other) const { return !Equals(&other); }

  virtual void Print(std::ostream &os, const int tabs = 0) const;

  /** Attributes "Name", "Mult" and "Type", and the components as "TC" texts in "TItem". */
  qorResult InternalStore(qorStorageElement *element) override;
  /** 1 when "Name", "Type", "Mult" or "TItem" is missing; fields read before stay. */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  qorString m_Name;
  int m_Type = MISSING;
  std::vector<qorString> m_Components;
};

#endif
