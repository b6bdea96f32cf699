#ifndef qorBackgroundChecksum_h
#define qorBackgroundChecksum_h

#include "qorCryptChecksum.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

/**
  The MD5 of chunks summed in the order they come, on a thread of its own, while the caller
  reads or writes the next ones; so a file is summed in the same pass that moves its bytes.
  Sums them at once when no thread can be had.
*/
class qorBackgroundChecksum
{
public:
  qorBackgroundChecksum();
  /** Stops the thread; chunks not yet summed are dropped. */
  ~qorBackgroundChecksum();
  qorBackgroundChecksum(const qorBackgroundChecksum &) = delete;
  qorBackgroundChecksum &operator=(const qorBackgroundChecksum &) = delete;

  /**
    Queues a chunk, which must stay as it is until it is summed; answers its number (1 for the
    first), for WaitFor. With `word` above 1 the chunk is summed as words of that many bytes
    (2, 4 or 8) each turned round, as a big-endian file holds the values of this machine.
  */
  std::size_t Add(const char *chunk, std::size_t size, int word = 1);
  /** Waits until the first `count` chunks are summed. */
  void WaitFor(std::size_t count);
  /** The checksum of every chunk added, once they are summed. */
  std::string Final();

private:
  struct Chunk
  {
    const char *Bytes;
    std::size_t Size;
    int Word;
  };

  void Run();
  void Sum(const Chunk &chunk);

  qorCryptChecksum m_Sum;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<Chunk> m_Queue;
  std::size_t m_Added = 0;
  std::size_t m_Summed = 0;
  bool m_Stop = false;
  std::thread m_Thread;
};

#endif
