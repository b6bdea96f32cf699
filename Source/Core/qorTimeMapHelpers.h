#ifndef qorTimeMapHelpers_h
#define qorTimeMapHelpers_h

#include "qorIndent.h"

#include <ostream>
#include <vector>

/** The entry at t, else the last before t, else the first; end() for an empty map. */
template<class Map>
typename Map::iterator qorFindNearestTimeEntry(Map &items, double t)
{
  if (items.empty())
  {
    return items.end();
  }
  auto it = items.lower_bound(t);
  if (it == items.end())
  {
    --it;
  }
  if (it != items.begin() && it->first > t)
  {
    --it;
  }
  return it;
}

/** The keys of the map in time order. */
template<class Map>
void qorGetTimeStamps(const Map &items, std::vector<double> &stamps)
{
  stamps.clear();
  for (const auto &entry : items)
  {
    stamps.push_back(entry.first);
  }
}

/** The number of entries and their time stamps, as the time maps print them. */
template<class Map>
void qorPrintTimeStamps(std::ostream &os, const Map &items, const int tabs)
{
  const qorIndent indent(tabs);
  os << indent << "Number of Items:" << items.size() << "\n";
  os << indent << "Time Stamps: {";
  for (auto it = items.begin(); it != items.end(); ++it)
  {
    os << (it == items.begin() ? "" : ", ") << it->first;
  }
  os << "}\n";
}

#endif
