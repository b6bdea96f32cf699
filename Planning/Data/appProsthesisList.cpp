/*
 * Keeps one prosthesis type's manufacturers in the order they were added, with a map from name to
 * place. Adding a model creates its manufacturer on first use.
 */
#include "appProsthesisList.h"

#include "qorLog.h"

qorString appProsthesisList::GetManufacturer(int index) const
{
  return index >= 0 && index < GetNumberOfManufacturers() ? m_Manufacturers[index].first
                                                           : qorString();
}

const appModelList *appProsthesisList::GetModels(const char *manufacturer) const
{
  const auto found = m_Index.find(manufacturer ? manufacturer : "");
  return found == m_Index.end() ? nullptr : &m_Manufacturers[found->second].second;
}

void appProsthesisList::AddModel(const char *manufacturer, const char *model, const char *fileName)
{
  const std::string name = manufacturer ? manufacturer : "";
  // emplace inserts only a new name, mapped to the next free place (the current size); a known
  // name returns its place and leaves `added` false.
  const auto [place, added] = m_Index.emplace(name, m_Manufacturers.size());
  if (added)
  {
    m_Manufacturers.emplace_back(name.c_str(), appModelList());
  }
  if (!m_Manufacturers[place->second].second.AddModel(model, fileName))
  {
    qorLogMessage("Model: %s already added", model ? model : "");
  }
}
