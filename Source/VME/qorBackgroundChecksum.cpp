/*
 * Computes a checksum of byte chunks in the order they are added. When a worker thread starts, Add
 * queues each chunk under a mutex and Run sums it on that thread. The condition variable wakes the
 * worker on new chunks or stop, and wakes waiters each time a chunk is summed. If no thread can be
 * started, Add sums the chunk at once. The counters m_Added and m_Summed let WaitFor and Final
 * block until a given number of chunks is done.
 */
#include "qorBackgroundChecksum.h"

#include "qorByteOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>

qorBackgroundChecksum::qorBackgroundChecksum()
{
  // If the thread cannot be created, m_Thread stays not joinable, and Add switches to summing
  // inline.
  try
  {
    m_Thread = std::thread([this]() { Run(); });
  }
  catch (const std::system_error &)
  {
  }
}

qorBackgroundChecksum::~qorBackgroundChecksum()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The flag is set under the lock so the worker cannot miss it between testing its predicate
    // and waiting.
    m_Stop = true;
  }
  m_Changed.notify_all();
  if (m_Thread.joinable())
  {
    m_Thread.join();
  }
}

std::size_t qorBackgroundChecksum::Add(const char *chunk, std::size_t size, int word)
{
  if (!m_Thread.joinable())
  {
    Sum({ chunk, size, word });
    // Both counters advance together, so WaitFor returns at once in inline mode.
    m_Summed = ++m_Added;
    return m_Added;
  }
  std::size_t number = 0;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.push_back({ chunk, size, word });
    number = ++m_Added;
  }
  m_Changed.notify_all();
  return number;
}

void qorBackgroundChecksum::WaitFor(std::size_t count)
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_Changed.wait(lock, [this, count]() { return m_Summed >= count; });
}

std::string qorBackgroundChecksum::Final()
{
  WaitFor(m_Added);
  return m_Sum.Final();
}

void qorBackgroundChecksum::Run()
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  while (true)
  {
    // A stop request ends the loop even when chunks are still queued.
    m_Changed.wait(lock, [this]() { return m_Stop || !m_Queue.empty(); });
    if (m_Stop)
    {
      return;
    }
    const Chunk chunk = m_Queue.front();
    m_Queue.pop_front();
    // The lock is released while summing, so Add can queue more chunks in the meantime. Only this
    // thread touches m_Sum while it runs.
    lock.unlock();
    Sum(chunk);
    lock.lock();
    ++m_Summed;
    m_Changed.notify_all();
  }
}

void qorBackgroundChecksum::Sum(const Chunk &chunk)
{
  if (chunk.Word <= 1)
  {
    m_Sum.Update(chunk.Bytes, chunk.Size);
    return;
  }
  // Turned round in pieces small enough to stay in the cache until they are summed.
  char turned[16384];
  // 16384 is a multiple of 2, 4 and 8, so no word is split between pieces. For example, 40000
  // bytes of 4-byte words are turned as 4096, 4096 and 1808 words.
  for (std::size_t at = 0; at < chunk.Size; at += sizeof(turned))
  {
    const std::size_t n = std::min(sizeof(turned), chunk.Size - at);
    qorTurnWords(chunk.Word, chunk.Bytes + at, n / chunk.Word, turned);
    m_Sum.Update(turned, n);
  }
}
