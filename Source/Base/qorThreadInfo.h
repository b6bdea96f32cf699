#ifndef qorThreadInfo_h
#define qorThreadInfo_h

class qorMutexLock;

/** What a worker receives: its slot, its active flag and lock, and the caller's data. */
struct qorThreadInfo
{
  int ThreadID = 0;
  int NumberOfThreads = 1;
  int *ActiveFlag = nullptr;
  qorMutexLock *ActiveFlagLock = nullptr;
  void *UserData = nullptr;
};

#endif
