#ifndef qorZipExtract_h
#define qorZipExtract_h

#include "qorString.h"

#include <vector>

/**
  Unpacks a ZIP archive into a fresh private folder (mode 0700) made beside the archive and
  named after it (`qorSafeFolderName`), which `folder` receives (empty when none could be
  made, which is logged with the reason): the files of the archive's folder named like the
  archive without its extension, else the files at its top level. Answers the names, without
  extension, of the files written, in archive order; empty when the path has no folder part
  or nothing was extracted. A damaged or truncated archive is logged and nothing is written;
  entries without name, that would land outside the folder, that are links, that repeat a
  name, that are larger than `maxEntrySize` bytes, that read back damaged or that cannot be
  written are logged and left out. Entries are streamed to their files, never held in memory
  as a whole, and never written over a file or through a link.
*/
std::vector<qorString> qorZipExtract(qorString archive,
                                     qorString &folder,
                                     unsigned long long maxEntrySize = 16ull << 30);

#endif
