#ifndef qorCryptChecksum_h
#define qorCryptChecksum_h

#include <cstddef>
#include <memory>
#include <string>

/**
  The MD5 checksum of bytes handed over piece by piece, so data can be summed as it is
  written or read instead of in a pass of its own. The text is that of qorCrypt.h: 32
  upper-case hexadecimal digits. Not shared between threads; nothing here throws.
*/
class qorCryptChecksum
{
public:
  qorCryptChecksum();
  ~qorCryptChecksum();
  qorCryptChecksum(const qorCryptChecksum &) = delete;
  qorCryptChecksum &operator=(const qorCryptChecksum &) = delete;

  /** Adds `length` bytes (zero bytes included). */
  void Update(const char *bytes, std::size_t length);
  /** The checksum of every byte added since the start or the last call; then starts anew. */
  std::string Final();

private:
  struct Digest;
  std::unique_ptr<Digest> m_Digest;
};

#endif
