#include "qorBackgroundChecksum.h"

#include <system_error>

qorBackgroundChecksum::qorBackgroundChecksum()
{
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
    m_Stop = true;
  }
  m_Changed.notify_all();
  if (m_Thread.joinable())
  {
    m_Thread.join();
  }
}

std::size_t qorBackgroundChecksum::Add(const char *chunk, std::size_t size)
{
  if (!m_Thread.joinable())
  {
    m_Sum.Update(chunk, size);
    m_Summed = ++m_Added;
    return m_Added;
  }
  std::size_t number = 0;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.emplace_back(chunk, size);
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
    m_Changed.wait(lock, [this]() { return m_Stop || !m_Queue.empty(); });
    if (m_Stop)
    {
      return;
    }
    const std::pair<const char *, std::size_t> chunk = m_Queue.front();
    m_Queue.pop_front();
    lock.unlock();
    m_Sum.Update(chunk.first, chunk.second);
    lock.lock();
    ++m_Summed;
    m_Changed.notify_all();
  }
}
