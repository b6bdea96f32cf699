/*
 * Keeps manufacturers in insertion order, each with its list of models; lookups scan linearly, and
 * a null name counts as an empty one.
 */
#include "appProsthesisList.h"

#include "qorLog.h"

qorString appProsthesisList::GetManufacturer(int index) const
{
  // An index out of range yields an empty string.
  return index >= 0 && index < GetNumberOfManufacturers() ? m_Manufacturers[index].first
                                                           : qorString();
}

const appModelList *appProsthesisList::GetModels(const char *manufacturer) const
{
  for (const auto &entry : m_Manufacturers)
  {
    if (entry.first == (manufacturer ? manufacturer : ""))
    {
      return &entry.second;
    }
  }
  return nullptr;
}

void appProsthesisList::AddModel(const char *manufacturer, const char *model, const char *fileName)
{
  // The const_cast is on a pointer into this object's own list, reached from a non-const method.
  appModelList *models = const_cast<appModelList *>(GetModels(manufacturer));
  if (!models)
  {
    m_Manufacturers.emplace_back(manufacturer ? manufacturer : "", appModelList());
    models = &m_Manufacturers.back().second;
  }
  // A duplicate model is not added again; it is only logged.
  if (!models->AddModel(model, fileName))
  {
    qorLogMessage("Model: %s already added", model ? model : "");
  }
}
