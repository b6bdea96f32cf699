#ifndef qorMutexLock_h
#define qorMutexLock_h

#include <mutex>

/** A process-local lock, re-entrant for the thread that holds it. */
class qorMutexLock
{
public:
  void Lock() { m_Mutex.lock(); }
  void Unlock() { m_Mutex.unlock(); }

private:
  std::recursive_mutex m_Mutex;
};

#endif
