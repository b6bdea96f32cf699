#ifndef qorFileDescriptor_h
#define qorFileDescriptor_h

#include <cstddef>
#include <sys/types.h>

/**
  Whole reads, writes and copies through open file descriptors: a call that a signal
  interrupts is made again, any other error ends it.
*/
class qorFileDescriptor
{
public:
  /**
    Opens a file for reading, closed on exec, and tells its size at that moment; the
    descriptor, or -1 with errno telling why.
  */
  static int OpenForReading(const char *path, size_t &size);
  /**
    Reads `size` bytes into `data`, fewer only where the file ends; the number read, or -1 on
    an error, errno telling which.
  */
  static ssize_t ReadAll(int fd, char *data, size_t size);
  /** Writes every byte of `data`; false on an error. */
  static bool WriteAll(int fd, const char *data, size_t size);
  /** Writes what `in` holds from where it stands to its end into `out`; false on an error. */
  static bool CopyAll(int in, int out);
  /** Makes the content reach the disk, then closes the file; both happen, true when both did. */
  static bool SyncAndClose(int fd);
};

#endif
