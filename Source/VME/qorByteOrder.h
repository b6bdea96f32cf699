#ifndef qorByteOrder_h
#define qorByteOrder_h

#include <cstddef>
#include <cstdint>
#include <cstring>

/**
  The bytes of each of `count` words of `from` in reverse order into `to`, which may be `from`
  itself: the byte order of the stored data files is big-endian.
*/
template<typename Word>
void qorTurnWords(const char *from, std::size_t count, char *to)
{
  for (std::size_t i = 0; i < count; ++i)
  {
    Word word;
    std::memcpy(&word, from + i * sizeof(Word), sizeof(Word));
    if constexpr (sizeof(Word) == 2)
    {
      word = __builtin_bswap16(word);
    }
    else if constexpr (sizeof(Word) == 4)
    {
      word = __builtin_bswap32(word);
    }
    else
    {
      static_assert(sizeof(Word) == 8, "words of 2, 4 or 8 bytes");
      word = __builtin_bswap64(word);
    }
    std::memcpy(to + i * sizeof(Word), &word, sizeof(Word));
  }
}

/** The same for words of `word` bytes; words of other sizes are copied as they are. */
inline void qorTurnWords(int word, const char *from, std::size_t count, char *to)
{
  switch (word)
  {
    case 2:
      qorTurnWords<std::uint16_t>(from, count, to);
      break;
    case 4:
      qorTurnWords<std::uint32_t>(from, count, to);
      break;
    case 8:
      qorTurnWords<std::uint64_t>(from, count, to);
      break;
    default:
      if (from != to)
      {
        std::memmove(to, from, count * static_cast<std::size_t>(word > 0 ? word : 1));
      }
      break;
  }
}

#endif
