#ifndef appProsthesisList_h
#define appProsthesisList_h

#include "appModelList.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

/**
  The manufacturers of one prosthesis type in the prosthesis database, in the order they
  were added, each name unique in the list, each with its list of models.
*/
class appProsthesisList
{
public:
  int GetNumberOfManufacturers() const { return static_cast<int>(m_Manufacturers.size()); }
  /** The manufacturer name at `index`; empty outside 0..GetNumberOfManufacturers()-1. */
  qorString GetManufacturer(int index) const;
  /** The models of the manufacturer of that name (exact, case-sensitive); null when none. */
  const appModelList *GetModels(const char *manufacturer) const;
  void Clear()
  {
    m_Manufacturers.clear();
    m_Index.clear();
  }

  /**
    Adds the model under the manufacturer, appending the manufacturer when it is new. A
    model name the manufacturer lists already is logged ("Model: %s already added") and the
    first entry stays.
  */
  void AddModel(const char *manufacturer, const char *model, const char *fileName);

private:
  std::vector<std::pair<qorString, appModelList>> m_Manufacturers;
  /** The place of each manufacturer in m_Manufacturers, by name. */
  std::unordered_map<std::string, size_t> m_Index;
};

#endif
