#include "qorIdFactory.h"

#include "qorIds.h"

#include <map>
#include <memory>
#include <vector>

namespace
{
struct Registry
{
  int Counter = ID_GUI_UPDATE + 1;
  std::map<std::string, int> IdsByName;
  std::vector<std::string> NamesById;
};

// Function-local so that ids taken by static initialisers in other files find it ready.
std::unique_ptr<Registry> &TheRegistry()
{
  static std::unique_ptr<Registry> registry;
  if (!registry)
  {
    registry = std::make_unique<Registry>();
  }
  return registry;
}
} // namespace

int qorIdFactory::GetNextId(const char *name)
{
  Registry &r = *TheRegistry();
  const int id = r.Counter++;
  const std::string key = name ? name : "";
  r.IdsByName[key] = id;
  r.NamesById.push_back(key);
  return id;
}

std::string qorIdFactory::GetIdName(int id)
{
  const Registry &r = *TheRegistry();
  const int index = id - (ID_GUI_UPDATE + 1);
  if (index < 0 || index >= static_cast<int>(r.NamesById.size()))
  {
    return std::string();
  }
  return r.NamesById[static_cast<size_t>(index)];
}

void qorIdFactory::CleanUp()
{
  Registry &r = *TheRegistry();
  r.IdsByName.clear();
  r.NamesById.clear();
}
