#ifndef appModelList_h
#define appModelList_h

#include "qorString.h"

#include <string>
#include <unordered_map>
#include <vector>

/**
  The models of one manufacturer in the prosthesis database, in the order they were added:
  each model name, unique in the list, with the bare name of its model file in the database
  folder. File names are neither unique nor checked for existence.
*/
class appModelList
{
public:
  int GetNumberOfModels() const { return static_cast<int>(m_Models.size()); }
  /** The model name at `index`; empty outside 0..GetNumberOfModels()-1. */
  qorString GetModel(int index) const;
  /** The file name at `index`; empty outside 0..GetNumberOfModels()-1. */
  qorString GetFileName(int index) const;
  /** The file name of the model of that name (exact, case-sensitive); empty when none. */
  qorString FindFileName(const char *model) const;
  /** Whether the list holds a model of that name (exact, case-sensitive). */
  bool HasModel(const char *model) const { return Find(model) != nullptr; }

  /** Appends the model; false, with nothing changed, when the name is listed already. */
  bool AddModel(const char *model, const char *fileName);

private:
  struct Model
  {
    qorString Name;
    qorString FileName;
  };
  const Model *Find(const char *model) const;

  std::vector<Model> m_Models;
  /** The place of each model in m_Models, by name: a large database loads in linear time. */
  std::unordered_map<std::string, size_t> m_Index;
};

#endif
