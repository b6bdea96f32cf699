#ifndef qorVector_h
#define qorVector_h

#include "qorBase.h"

#include <cstddef>
#include <vector>

/** A small owned dynamic array; the tree iterator keeps its stack of child positions in one. */
template <class T> class qorVector : public qorBase
{
public:
  virtual ~qorVector() = default;

  void Push(const T &value) { m_Elements.push_back(value); }

  /** Removes the last element into `value`; false, and `value` untouched, when empty. */
  bool Pop(T &value)
  {
    if (m_Elements.empty())
    {
      return false;
    }
    value = m_Elements.back();
    m_Elements.pop_back();
    return true;
  }

  T &operator[](size_t i) { return m_Elements[i]; }
  const T &operator[](size_t i) const { return m_Elements[i]; }
  size_t GetNumberOfElements() const { return m_Elements.size(); }
  bool IsEmpty() const { return m_Elements.empty(); }
  void RemoveAllElements() { m_Elements.clear(); }

private:
  std::vector<T> m_Elements;
};

#endif
