#ifndef qorResult_h
#define qorResult_h

#include <initializer_list>

/**
  What the framework's operations answer that succeed or fail: stores and restores, copies,
  set-data, tree changes, pipes taking their node, initialisation. The type is [[nodiscard]],
  so every call's answer is looked at: callers compare with these names (never with 0 and 1,
  since the same classes also have operations that answer true for success), then propagate
  it, log it, or say with `qorMayFail` why going on is right.
*/
enum [[nodiscard]] qorResult
{
  QOR_OK = 0,
  QOR_ERROR = 1
};

/**
  Gathers the results of a series of calls that all run: `sum` becomes QOR_ERROR at the first
  failure and stays so. `qorResult r = a(); r |= b(); return r;`
*/
inline qorResult &operator|=(qorResult &sum, qorResult result)
{
  if (result != QOR_OK)
  {
    sum = QOR_ERROR;
  }
  return sum;
}

/**
  Goes on past results that cannot fail or whose failure does no harm: a pipe letting go of
  its node, reads of keys that documents of older versions lack (the value stays as it was,
  and the read has logged what it missed). The comment at the call says which.
*/
inline void qorMayFail(std::initializer_list<qorResult>)
{
}

#endif
