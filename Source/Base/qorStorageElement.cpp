/*
 * Implements the format-independent half of a stored document element: number conversion in the C
 * locale, lookup of nested elements by name, typed store and restore helpers built on the abstract
 * text, matrix and array operations of subclasses, and the writing and rebuilding of object lists.
 * Each ...ByName restore finds the first child of that name, warning when it is missing, and hands
 * the work to the matching operation on that child. An object is written as a child carrying a
 * Type attribute. RestoreNewObject rebuilds it through the object factory, rewriting old type
 * names first when the storage's upgrade flag is set. Child elements are owned and freed by their
 * parent's destructor.
 */
#include "qorStorageElement.h"

#include "qorObjectFactory.h"
#include "qorStorable.h"
#include "qorStorage.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

qorStorageElement::qorStorageElement(qorStorageElement *parent, qorStorage *storage)
  : m_Storage(storage), m_Parent(parent)
{
}

qorStorageElement::~qorStorageElement()
{
  // m_Children is made only by the first GetChildren, so an element never asked for its children
  // has none to free; deleting each child frees its subtree in turn.
  if (m_Children)
  {
    for (qorStorageElement *child : *m_Children)
    {
      delete child;
    }
    delete m_Children;
  }
}

double qorStorageElement::ToDouble(const char *text)
{
  if (!text)
  {
    return 0;
  }
  // One C numeric locale is made on first use and kept for the process, so '.' is the decimal
  // point whatever locale the GUI set. strtod_l takes the longest leading number and ignores the
  // rest: "3.7abc" gives 3.7, "abc" gives 0.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text, nullptr, cLocale);
}

int qorStorageElement::ToInteger(const char *text)
{
  const double value = ToDouble(text);
  // NaN compares false with both limits, so it is handled first; the int cast is only reached for
  // values inside the range. Example: "-2.9" gives -2 and "1e99" gives INT_MAX.
  if (std::isnan(value))
  {
    return 0;
  }
  if (value >= static_cast<double>(INT_MAX))
  {
    return INT_MAX;
  }
  if (value <= static_cast<double>(INT_MIN))
  {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

bool qorStorageElement::ToExactInteger(const char *text, int &value)
{
  if (!text)
  {
    return false;
  }
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  char *end = nullptr;
  const double number = strtod_l(text, &end, cLocale);
  if (end == text)
  {
    return false;
  }
  // Trailing blanks are allowed; leading ones are already skipped by strtod_l.
  while (std::isspace(static_cast<unsigned char>(*end)))
  {
    ++end;
  }
  // Rejects trailing text ("12x"), infinities and NaN, fractions ("4.9") and values outside int
  // ("1e99"); " 12 " passes as 12.
  if (*end || !std::isfinite(number) || number != std::trunc(number) ||
      number < static_cast<double>(INT_MIN) || number > static_cast<double>(INT_MAX))
  {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

bool qorStorageElement::ToCount(const char *text, int &value)
{
  int count = 0;
  // Negative values fail here although ToExactInteger accepts them; `value` stays untouched on any
  // failure.
  if (!ToExactInteger(text, count) || count < 0)
  {
    return false;
  }
  value = count;
  return true;
}

qorResult qorStorageElement::RestoreTextCopy(char *&text)
{
  qorString content;
  if (RestoreText(content) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Duplicate allocates with new[], which is why the caller releases the copy with delete[]; the
  // copy is null when that allocation fails.
  text = content.Duplicate();
  return QOR_OK;
}

qorStorageElement *qorStorageElement::FindNestedElement(const char *name)
{
  if (!name)
  {
    return nullptr;
  }
  // A linear scan in document order, so with duplicate names the first one wins.
  for (qorStorageElement *child : GetChildren())
  {
    if (qorString::Equals(child->GetName(), name))
    {
      return child;
    }
  }
  return nullptr;
}

bool qorStorageElement::GetNestedElementsByName(const char *name, ChildrenVector &list)
{
  list.clear();
  for (qorStorageElement *child : GetChildren())
  {
    // A null name matches nothing, so the list comes back empty and the result is false.
    if (name && qorString::Equals(child->GetName(), name))
    {
      list.push_back(child);
    }
  }
  return !list.empty();
}

qorStorageElement *qorStorageElement::FindNestedElementOrWarn(const char *name)
{
  qorStorageElement *element = FindNestedElement(name);
  // Every ...ByName restore below goes through this lookup, so a missing element is both logged
  // and reported as QOR_ERROR.
  if (!element)
  {
    qorWarningMacro("Parse Error while parsing <" << GetName()
                                                  << "> element: cannot find nested XML element <"
                                                  << (name ? name : "") << ">");
  }
  return element;
}

bool qorStorageElement::GetAttributeAsDouble(const char *name, double &value)
{
  qorString text;
  if (!GetAttribute(name, text))
  {
    return false;
  }
  // The attribute text goes through the leading-number rule, so a present but non-numeric
  // attribute still gives true with value 0.
  value = ToDouble(text.GetCStr());
  return true;
}

bool qorStorageElement::GetAttributeAsInteger(const char *name, int &value)
{
  qorString text;
  if (!GetAttribute(name, text))
  {
    return false;
  }
  value = ToInteger(text.GetCStr());
  return true;
}

void qorStorageElement::SetAttributeDouble(const char *name, double value)
{
  SetAttribute(name, qorString(value).GetCStr());
}

void qorStorageElement::SetAttributeInteger(const char *name, int value)
{
  // Integers are written through the double constructor ("%.16g"), so 5 becomes "5" and every int
  // is held exactly.
  SetAttribute(name, qorString(static_cast<double>(value)).GetCStr());
}

qorResult qorStorageElement::StoreDouble(const char *name, double value)
{
  return StoreText(name, qorString(value).GetCStr());
}

qorResult qorStorageElement::StoreInteger(const char *name, int value)
{
  return StoreText(name, qorString(static_cast<double>(value)).GetCStr());
}

qorResult qorStorageElement::RestoreDouble(const char *name, double &value)
{
  qorString text;
  if (RestoreTextByName(name, text) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Only a missing element or a failed RestoreText fails; text without a number restores as 0.
  value = ToDouble(text.GetCStr());
  return QOR_OK;
}

qorResult qorStorageElement::RestoreInteger(const char *name, int &value)
{
  qorString text;
  if (RestoreTextByName(name, text) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // ToInteger truncates and clamps: a stored "7.8" reads back as 7.
  value = ToInteger(text.GetCStr());
  return QOR_OK;
}

qorResult qorStorageElement::RestoreTextByName(const char *name, qorString &text)
{
  qorStorageElement *element = FindNestedElementOrWarn(name);
  return element ? element->RestoreText(text) : QOR_ERROR;
}

qorResult qorStorageElement::RestoreMatrix(const char *name, qorMatrix *matrix)
{
  qorStorageElement *element = FindNestedElementOrWarn(name);
  return element ? element->RestoreMatrix(matrix) : QOR_ERROR;
}

qorResult qorStorageElement::RestoreIntVectorByName(const char *name, std::vector<int> &values, int n)
{
  qorStorageElement *element = FindNestedElementOrWarn(name);
  return element ? element->RestoreIntVector(values, n) : QOR_ERROR;
}

qorResult qorStorageElement::RestoreDoubleVectorByName(const char *name, std::vector<double> &values,
  int n)
{
  qorStorageElement *element = FindNestedElementOrWarn(name);
  return element ? element->RestoreDoubleVector(values, n) : QOR_ERROR;
}

qorResult qorStorageElement::RestoreIntArrayByName(const char *name, int *values, int n)
{
  qorStorageElement *element = FindNestedElementOrWarn(name);
  return element ? element->RestoreIntArray(values, n) : QOR_ERROR;
}

qorResult qorStorageElement::RestoreDoubleArrayByName(const char *name, double *values, int n)
{
  qorStorageElement *element = FindNestedElementOrWarn(name);
  return element ? element->RestoreDoubleArray(values, n) : QOR_ERROR;
}

qorResult qorStorageElement::RestoreStringVectorByName(const char *name,
  std::vector<qorString> &strings, int n, const char *itemName)
{
  qorStorageElement *element = FindNestedElementOrWarn(name);
  return element ? element->RestoreStringVector(strings, n, itemName) : QOR_ERROR;
}

qorResult qorStorageElement::RestoreObject(const char *name, qorStorable *object)
{
  // Uses the quiet lookup: unlike the other ...ByName restores, a missing element gives QOR_ERROR
  // without a warning.
  qorStorageElement *element = FindNestedElement(name);
  if (!element || !object)
  {
    return QOR_ERROR;
  }
  return object->Restore(element);
}

qorStorageElement *qorStorageElement::StoreObjectAs(const char *name, qorStorable *object,
  const char *typeName)
{
  // An object with its storable flag cleared produces no element at all and gives null, just like
  // a null object.
  if (!object || !object->IsStorable())
  {
    return nullptr;
  }
  // The child and its Type are added before Store runs, so after a failure the partly written
  // element stays in the tree although null is returned.
  qorStorageElement *element = AppendChild(name);
  element->SetAttribute("Type", typeName);
  if (object->Store(element) == QOR_OK)
  {
    return element;
  }
  qorErrorMacro("Failed to store object of type \"" << (typeName ? typeName : "") << "\"");
  return nullptr;
}

qorStorageElement *qorStorageElement::StoreObject(const char *name, qorObject *object)
{
  if (!object)
  {
    qorWarningMacro("NULL object in a vector being stored");
    return nullptr;
  }
  // Objects that are not qorStorable cannot be stored; StoreObjectAs then takes the type name from
  // the object itself.
  qorStorable *storable = dynamic_cast<qorStorable *>(object);
  if (!storable)
  {
    qorErrorMacro("Cannot store the given object because it's not a storable object");
    return nullptr;
  }
  return StoreObjectAs(name, storable, object->GetTypeName());
}

qorResult qorStorageElement::StoreObjectVector(const char *name, const std::vector<qorObject *> &objects,
  const char *itemName)
{
  qorStorageElement *list = AppendChild(name);
  // The count is of the items written, so that the list reads back as it was stored.
  int written = 0;
  for (qorObject *object : objects)
  {
    if (!object)
    {
      qorWarningMacro("NULL object in a vector being stored");
      continue;
    }
    qorStorable *storable = dynamic_cast<qorStorable *>(object);
    // Storable objects with the flag cleared are skipped quietly; non-storable ones go on to
    // StoreObject, which logs an error and makes the whole vector fail.
    if (storable && !storable->IsStorable())
    {
      continue;
    }
    if (!list->StoreObject(itemName, object))
    {
      qorErrorMacro("Failed to store object of type \"" << object->GetTypeName()
                                                         << "\" in vector of objects");
      // On failure the count records only the items that stored fully before the failing one.
      list->SetAttributeInteger("NumberOfItems", written);
      return QOR_ERROR;
    }
    ++written;
  }
  list->SetAttributeInteger("NumberOfItems", written);
  return QOR_OK;
}

qorObject *qorStorageElement::RestoreNewObject()
{
  qorString typeName;
  // An empty Type is handled like a missing one, since the factory would have no name to make an
  // object from.
  if (!GetAttribute("Type", typeName) || typeName.IsEmpty())
  {
    qorErrorMacro("Cannot restore object from element <"
                  << GetName() << "> since no 'Type' attribute is present");
    return nullptr;
  }
  // Names are rewritten only while an older document is read; UpgradeTypeName reads the attribute
  // again itself and also updates it in the element.
  if (m_Storage && m_Storage->GetUpgradeFlag())
  {
    UpgradeTypeName(typeName, "Type");
  }
  qorObject *object = qorObjectFactory::CreateInstance(typeName.GetCStr());
  if (!object)
  {
    qorErrorMacro("Cannot restore object of type \"" << typeName.GetCStr() << "\" from element <"
                                                     << GetName()
                                                     << "> since this object type is unknown.");
    return nullptr;
  }
  // The factory may make any qorObject; only qorStorable ones can read themselves back, so the
  // rest are released through Delete.
  qorStorable *storable = dynamic_cast<qorStorable *>(object);
  if (!storable)
  {
    qorErrorMacro("Cannot restore object of type " << object->GetTypeName() << " from element <"
                                                   << GetName()
                                                   << "> since it's a not a restorable object");
    object->Delete();
    return nullptr;
  }
  // A failed Restore releases the half-restored object, so the caller receives only objects whose
  // Restore succeeded.
  if (storable->Restore(this) != QOR_OK)
  {
    qorErrorMacro("Problems restoring object of type " << object->GetTypeName()
                                                       << " from element <" << GetName() << ">");
    object->Delete();
    return nullptr;
  }
  return object;
}

qorResult qorStorageElement::RestoreObjectVector(qorStorageElement *element,
  std::vector<qorObject *> &objects, const char *itemName)
{
  if (!element)
  {
    return QOR_ERROR;
  }
  // expected stays 0 when the count is absent or invalid; counted decides whether the final count
  // check runs at all.
  int expected = 0;
  qorString countText;
  const bool counted = element->GetAttribute("NumberOfItems", countText);
  bool failed = false;
  if (!counted)
  {
    qorWarningMacro("Warning while restoring vector of objects from element <"
                    << GetName() << ">: cannot find \"NumberOfItems\" attribute...");
  }
  else if (!ToCount(countText, expected))
  {
    qorWarningMacro("Error while restoring <" << GetName() << "> element: \"NumberOfItems\" is \""
                                              << countText.GetCStr() << "\", not a count");
    failed = true;
  }
  // Every matching child is tried even after a failure, so all restorable objects reach the list;
  // only children named itemName count toward found, and others are ignored.
  int found = 0;
  for (qorStorageElement *child : element->GetChildren())
  {
    if (!itemName || !qorString::Equals(child->GetName(), itemName))
    {
      continue;
    }
    ++found;
    if (qorObject *object = child->RestoreNewObject())
    {
      objects.push_back(object);
      continue;
    }
    qorString type;
    child->GetAttribute("Type", type);
    qorWarningMacro("Error while restoring vector of objects from element <"
                    << GetName() << ">: cannot restore object from element <" << child->GetName()
                    << ">, object's Type=\"" << type.GetCStr() << "\".");
    if (m_Storage)
    {
      // Error code 2 lets the storage's caller see that the list lost items while the restored
      // ones are kept.
      m_Storage->SetErrorCode(2);
    }
    failed = true;
  }
  if (failed)
  {
    return QOR_ERROR;
  }
  // Example: NumberOfItems "3" with two matching children restores and appends both, then returns
  // QOR_ERROR here. Without the attribute no count is checked.
  if (counted && found != expected)
  {
    qorWarningMacro("Error while restoring <" << GetName()
                                              << "> element: wrong number of items in Objects vector");
    return QOR_ERROR;
  }
  return QOR_OK;
}

qorResult qorStorageElement::RestoreObjectVectorByName(const char *name,
  std::vector<qorObject *> &objects, const char *itemName)
{
  qorStorageElement *element = FindNestedElement(name);
  if (!element)
  {
    qorWarningMacro("Error while restoring <" << GetName() << "> element: cannot find nested element <"
                                              << (name ? name : "") << ">");
    return QOR_ERROR;
  }
  return RestoreObjectVector(element, objects, itemName);
}

const char *qorStorageElement::UpgradeTypeName(qorString &typeName, const char *attributeName)
{
  // The caller's typeName is overwritten by the attribute's current value, or emptied when the
  // attribute is absent.
  if (!GetAttribute(attributeName, typeName))
  {
    typeName = "";
  }
  // This item name is rewritten and returned at once, so the nested DataVector is not visited for
  // it.
  if (typeName == "qorVMEItemScalar")
  {
    typeName = "qorVMEItemScalarMatrix";
    SetAttribute(attributeName, typeName.GetCStr());
    return typeName.GetCStr();
  }
  // Names without "qorVME" are returned unchanged and leave nested elements alone.
  if (typeName.FindFirst("qorVME") < 0)
  {
    return typeName.GetCStr();
  }
  if (typeName == "qorVMEScalar")
  {
    typeName = "qorVMEScalarMatrix";
    SetAttribute(attributeName, typeName.GetCStr());
  }
  // For any remaining name containing "qorVME", the ItemTypeName of the first nested DataVector is
  // upgraded too, whether or not the element's own Type changed.
  if (qorStorageElement *dataVector = FindNestedElement("DataVector"))
  {
    qorString itemType;
    if (dataVector->GetAttribute("ItemTypeName", itemType) && itemType == "qorVMEItemScalar")
    {
      dataVector->SetAttribute("ItemTypeName", "qorVMEItemScalarMatrix");
    }
  }
  return typeName.GetCStr();
}
