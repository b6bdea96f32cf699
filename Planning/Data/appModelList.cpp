/*
 * Keeps the models in a vector, in the order they were added, and also in an index from each name
 * to its position in that vector. Look-ups by name go through the index; look-ups by position are
 * bounds-checked.
 */
#include "appModelList.h"

qorString appModelList::GetModel(int index) const
{
  return index >= 0 && index < GetNumberOfModels() ? m_Models[index].Name : qorString();
}

qorString appModelList::GetFileName(int index) const
{
  return index >= 0 && index < GetNumberOfModels() ? m_Models[index].FileName : qorString();
}

qorString appModelList::FindFileName(const char *model) const
{
  const Model *found = Find(model);
  return found ? found->FileName : qorString();
}

bool appModelList::AddModel(const char *model, const char *fileName)
{
  // The current size is the new model's position. When the name is already present, `emplace`
  // fails and neither container changes.
  if (!m_Index.emplace(model ? model : "", m_Models.size()).second)
  {
    return false;
  }
  m_Models.push_back({ model, fileName });
  return true;
}

const appModelList::Model *appModelList::Find(const char *model) const
{
  const auto found = m_Index.find(model ? model : "");
  return found == m_Index.end() ? nullptr : &m_Models[found->second];
}
