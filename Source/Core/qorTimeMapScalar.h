#ifndef qorTimeMapScalar_h
#define qorTimeMapScalar_h

#include "qorIndent.h"
#include "qorReferenceCounted.h"
#include "qorTimeStamped.h"

#include <map>
#include <vector>

/**
  Plain values keyed by time stamp, at most one per stamp, looked up by the nearest-entry
  rule of the time maps. Every change marks the map modified.
*/
template<class T>
class qorTimeMapScalar
  : public qorReferenceCounted
  , public qorTimeStamped
{
public:
  using MapType = std::map<double, T>;
  using iterator = typename MapType::iterator;

  const char *GetTypeName() const override { return "qorTimeMapScalar"; }

  /** Adds the pair unless an entry at t exists. */
  virtual void AppendItem(double t, T value)
  {
    m_Items.emplace_hint(m_Items.end(), t, value);
    Modified();
  }
  virtual void PrependItem(double t, T value)
  {
    m_Items.emplace_hint(m_Items.begin(), t, value);
    Modified();
  }
  /** Sets the value at t. */
  virtual void InsertItem(double t, T value)
  {
    m_Items[t] = value;
    Modified();
  }
  virtual void RemoveItem(iterator position)
  {
    m_Items.erase(position);
    Modified();
  }
  virtual void RemoveAllItems()
  {
    m_Items.clear();
    Modified();
  }

  int GetNumberOfItems() const { return static_cast<int>(m_Items.size()); }
  iterator Begin() { return m_Items.begin(); }
  iterator End() { return m_Items.end(); }

  /** The entry at t, else the last before t, else the first; End() for an empty map. */
  iterator FindNearestItem(double t)
  {
    if (m_Items.empty())
    {
      return m_Items.end();
    }
    auto it = m_Items.lower_bound(t);
    if (it == m_Items.end())
    {
      --it;
    }
    if (it != m_Items.begin() && it->first > t)
    {
      --it;
    }
    return it;
  }
  /** The nearest value; false for an empty map. */
  bool GetNearestItem(double t, T &value)
  {
    const auto it = FindNearestItem(t);
    if (it == m_Items.end())
    {
      return false;
    }
    value = it->second;
    return true;
  }
  void GetTimeStamps(std::vector<double> &stamps) const
  {
    stamps.clear();
    for (const auto &entry : m_Items)
    {
      stamps.push_back(entry.first);
    }
  }

  void Print(std::ostream &os, const int tabs = 0) const override
  {
    const qorIndent indent(tabs);
    os << indent << "Number of Items:" << m_Items.size() << "\n";
    os << indent << "Time Stamps: {";
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
    {
      os << (it == m_Items.begin() ? "" : ", ") << it->first;
    }
    os << "}\n";
  }

protected:
  qorTimeMapScalar() = default;

  MapType m_Items;
};

#endif
