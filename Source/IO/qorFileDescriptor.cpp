#include "qorFileDescriptor.h"

#include <cerrno>
#include <unistd.h>

bool qorFileDescriptor::WriteAll(int fd, const char *data, size_t size)
{
  while (size > 0)
  {
    const ssize_t written = write(fd, data, size);
    if (written < 0)
    {
      if (errno == EINTR)
      {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool qorFileDescriptor::CopyAll(int in, int out)
{
  char buffer[65536];
  for (;;)
  {
    const ssize_t n = read(in, buffer, sizeof(buffer));
    if (n == 0)
    {
      return true;
    }
    if (n < 0)
    {
      if (errno == EINTR)
      {
        continue;
      }
      return false;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(n)))
    {
      return false;
    }
  }
}

bool qorFileDescriptor::SyncAndClose(int fd)
{
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}
