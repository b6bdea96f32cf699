#ifndef qorZipExtract_h
#define qorZipExtract_h

#include "qorString.h"

#include <vector>

/**
  Unpacks a ZIP archive into the folder that holds it: the files of the archive's folder
  named like the archive without its extension, else the files at its top level. Answers the
  names, without extension, of the files written, in archive order; empty when the path has
  no folder part or nothing was extracted. Entries that would land outside the folder, that
  read back damaged or that cannot be written are logged and left out.
*/
std::vector<qorString> qorZipExtract(qorString archive);

#endif
