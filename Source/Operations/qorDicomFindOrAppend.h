#ifndef qorDicomFindOrAppend_h
#define qorDicomFindOrAppend_h

#include <memory>
#include <string>
#include <vector>

/** The entry of `list` whose UID is `uid`, appended at the end when there is none. */
template<class T>
T &qorDicomFindOrAppend(std::vector<std::unique_ptr<T>> &list, const std::string &uid)
{
  for (const std::unique_ptr<T> &entry : list)
  {
    if (entry->GetUid() == uid)
    {
      return *entry;
    }
  }
  list.push_back(std::make_unique<T>(uid));
  return *list.back();
}

#endif
