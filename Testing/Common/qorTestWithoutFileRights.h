#ifndef qorTestWithoutFileRights_h
#define qorTestWithoutFileRights_h

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

/**
  While it lives, the calling thread is held to the permissions of files as any user is: run
  as root, it gives up the capabilities with which root reads and searches every file, and
  takes them back at the end. Capabilities belong to a thread, so the rest of the process keeps
  them; a user other than root is held to the permissions already.
*/
class qorTestWithoutFileRights
{
public:
  qorTestWithoutFileRights()
  {
    if (geteuid() != 0)
    {
      return;
    }
    m_Header.version = _LINUX_CAPABILITY_VERSION_3;
    m_Header.pid = 0;
    if (syscall(SYS_capget, &m_Header, m_Kept) != 0)
    {
      m_Unavailable = std::string("capget: ") + std::strerror(errno);
      return;
    }
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(reduced, m_Kept, sizeof(reduced));
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (syscall(SYS_capset, &m_Header, reduced) != 0)
    {
      m_Unavailable = std::string("capset: ") + std::strerror(errno);
      return;
    }
    m_Dropped = true;
  }

  ~qorTestWithoutFileRights()
  {
    if (m_Dropped)
    {
      syscall(SYS_capset, &m_Header, m_Kept);
    }
  }

  qorTestWithoutFileRights(const qorTestWithoutFileRights &) = delete;
  qorTestWithoutFileRights &operator=(const qorTestWithoutFileRights &) = delete;

  /** Why the thread could not give up its rights; empty when it is held to permissions. */
  const std::string &Unavailable() const { return m_Unavailable; }

private:
  __user_cap_header_struct m_Header{};
  __user_cap_data_struct m_Kept[_LINUX_CAPABILITY_U32S_3]{};
  bool m_Dropped = false;
  std::string m_Unavailable;
};

#endif
