#ifndef qorFileDescriptor_h
#define qorFileDescriptor_h

#include <cstddef>

/**
  Whole writes and copies through open file descriptors: a call that a signal interrupts is
  made again, any other error ends it.
*/
class qorFileDescriptor
{
public:
  /** Writes every byte of `data`; false on an error. */
  static bool WriteAll(int fd, const char *data, size_t size);
  /** Writes what `in` holds from where it stands to its end into `out`; false on an error. */
  static bool CopyAll(int in, int out);
  /** Makes the content reach the disk, then closes the file; both happen, true when both did. */
  static bool SyncAndClose(int fd);
};

#endif
