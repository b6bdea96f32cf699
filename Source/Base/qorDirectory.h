#ifndef qorDirectory_h
#define qorDirectory_h

#include "qorObject.h"

#include <string>
#include <vector>

/**
  A folder listing: every name in a folder, files and folders alike, "." and ".." included,
  in the order the system yields them. Listings add up: the names of earlier folders stay in
  front.
*/
class qorDirectory : public qorObject
{
  qorTypeMacro(qorDirectory, qorObject);

public:
  /** Appends the names in `folder`; false (and nothing changed) when it cannot be listed. */
  bool Load(const char *folder);

  int GetNumberOfFiles() const { return static_cast<int>(m_Files.size()); }
  /** The name at `index`, null outside 0..GetNumberOfFiles()-1. */
  const char *GetFile(int index) const;
  /** The folder listed last. */
  const std::string &GetFolder() const { return m_Folder; }

  void Print(std::ostream &os, const int tabs = 0) const override;

private:
  std::vector<std::string> m_Files;
  std::string m_Folder;
};

#endif
