/*
 * Implements a C string holder that either borrows a caller's text through m_Borrowed or owns a
 * heap buffer of m_Size bytes, together with static helpers for null-tolerant comparison and path
 * handling. Copy, Append and NCopy accept source text that lies inside the string's own buffer.
 * In-place edits first turn borrowed text into an owned copy through MakeOwned. Every number
 * formatting goes through a vsnprintf wrapper that switches the calling thread to the C numeric
 * locale, so doubles always use '.' as decimal point whatever locale the GUI set.
 */
#include "qorString.h"

#include <wx/string.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <new>

namespace
{
const char EmptyText[] = "";

/** vsnprintf in the C locale, whatever locale the process or the GUI library set. */
int CLocaleVsnprintf(char *out, size_t size, const char *format, va_list args)
{
  // The locale is made once per process; uselocale switches only the calling thread, and the
  // previous locale is restored after formatting, so other threads and later code keep theirs.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(cLocale);
  const int n = std::vsnprintf(out, size, format, args);
  uselocale(previous);
  return n;
}

int CLocaleSnprintf(char *out, size_t size, const char *format, ...) QOR_PRINTF_FORMAT(3, 4);
int CLocaleSnprintf(char *out, size_t size, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  const int n = CLocaleVsnprintf(out, size, format, args);
  va_end(args);
  return n;
}
} // namespace

// Formats one double with `format` into a caller buffer of `size` bytes; vsnprintf cuts the output
// to size - 1 characters.
void qorFormatDouble(char *out, int size, double value, const char *format)
{
  CLocaleSnprintf(out, static_cast<size_t>(size), format, value);
}

// Each constructor starts from the shared empty text, so the later Copy or NPrintf begins from a
// valid text that is not owned.
qorString::qorString() : m_Borrowed(EmptyText) {}

qorString::qorString(const char *text) : m_Borrowed(EmptyText)
{
  Copy(text);
}

qorString::qorString(const qorString &other) : m_Borrowed(EmptyText)
{
  Copy(other.GetCStr());
}

qorString::qorString(const wxString &text) : m_Borrowed(EmptyText)
{
  Copy(text.utf8_str());
}

// 32 bytes hold any "%.16g" result: "-1.234567890123457e+308" is 23 characters.
qorString::qorString(double value) : m_Borrowed(EmptyText)
{
  NPrintf(32, "%.16g", value);
}

qorString::~qorString()
{
  ReleaseBuffer();
  m_Borrowed = nullptr;
}

qorString &qorString::operator=(const char *text)
{
  return Copy(text);
}

qorString &qorString::operator=(const qorString &other)
{
  if (this != &other)
  {
    Copy(other.GetCStr());
  }
  return *this;
}

qorString &qorString::operator=(const wxString &text)
{
  return Copy(text.utf8_str());
}

qorString &qorString::operator=(double value)
{
  return NPrintf(32, "%.16g", value);
}

wxString qorString::ToWx() const
{
  return wxString::FromUTF8(GetCStr() ? GetCStr() : "");
}

void qorString::ReleaseBuffer()
{
  // m_Size stays 0 while the text is borrowed, so only buffers this string allocated are freed.
  if (m_Size > 0)
  {
    delete[] m_Buffer;
  }
  m_Buffer = nullptr;
  m_Size = 0;
}

bool qorString::IsEmpty() const
{
  const char *t = GetCStr();
  // A null text counts as empty.
  return !t || t[0] == '\0';
}

int qorString::Length(const char *text)
{
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

char *qorString::Duplicate() const
{
  const char *t = GetCStr();
  if (!t)
  {
    return nullptr;
  }
  const size_t n = std::strlen(t) + 1;
  // Allocation failure gives null instead of throwing; the caller frees the copy with delete[].
  char *copy = new (std::nothrow) char[n];
  if (copy)
  {
    std::memcpy(copy, t, n);
  }
  return copy;
}

bool qorString::Equals(const char *a, const char *b)
{
  if (!a || !b)
  {
    // Two nulls are equal; a null never equals any text, not even "".
    return a == b;
  }
  return std::strcmp(a, b) == 0;
}

int qorString::Compare(const char *a, const char *b)
{
  if (!a || !b)
  {
    // Null sorts before any text: Compare(nullptr, "") is -1 and Compare("", nullptr) is 1.
    return (a == b) ? 0 : (a ? 1 : -1);
  }
  const int c = std::strcmp(a, b); // strcmp compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool qorString::operator<(const char *text) const
{
  // A null right side is never greater, so the result is false.
  return text && Compare(GetCStr(), text) < 0;
}

bool qorString::StartsWith(const char *text, const char *prefix)
{
  if (!text || !prefix)
  {
    return false;
  }
  // An empty prefix matches every non-null text.
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int qorString::FindFirst(const char *pattern) const
{
  // An empty or null pattern is found at position 0, even in an empty string.
  if (!pattern || !pattern[0])
  {
    return 0;
  }
  const char *t = GetCStr();
  if (!t)
  {
    return -1;
  }
  const char *p = std::strstr(t, pattern);
  return p ? static_cast<int>(p - t) : -1;
}

int qorString::FindLastChr(int c) const
{
  const char *t = GetCStr();
  if (!t || !t[0])
  {
    return -1;
  }
  const char *p = std::strrchr(t, c);
  return p ? static_cast<int>(p - t) : -1;
}

const char *qorString::BaseName(const char *text)
{
  if (!text)
  {
    return nullptr;
  }
  // The backslash is looked for only when there is no slash: "a/b\c" gives "b\c", while "a\b"
  // gives "b".
  const char *slash = std::strrchr(text, '/');
  if (slash)
  {
    return slash + 1;
  }
  const char *backslash = std::strrchr(text, '\\');
  return backslash ? backslash + 1 : text;
}

int qorString::SetMaxLength(int size)
{
  if (size <= 0)
  {
    ReleaseBuffer();
    m_Borrowed = EmptyText;
    return 0;
  }
  // On allocation failure -1 is returned and the string keeps its old text.
  char *buffer = new (std::nothrow) char[size];
  if (!buffer)
  {
    return -1;
  }
  const char *t = GetCStr();
  // The old text is read before its buffer is released; text longer than size - 1 is cut, so
  // SetMaxLength(3) on "hello" keeps "he".
  const int length = t ? std::min(Length(t), size - 1) : 0;
  if (length > 0)
  {
    std::memcpy(buffer, t, static_cast<size_t>(length));
  }
  buffer[length] = '\0';
  ReleaseBuffer();
  m_Buffer = buffer;
  m_Size = size;
  m_Borrowed = nullptr;
  return 0;
}

void qorString::MakeOwned()
{
  if (m_Size == 0)
  {
    // Turns borrowed text into an owned copy so that in-place edits may write to it.
    SetMaxLength(Length(m_Borrowed) + 1);
  }
}

qorString &qorString::Copy(const char *text)
{
  if (!text)
  {
    // A null text copies as the empty string, held in an owned buffer of one byte.
    if (m_Size == 0)
    {
      SetMaxLength(1);
    }
    if (m_Size > 0)
    {
      m_Buffer[0] = '\0';
    }
    return *this;
  }
  const int length = Length(text);
  // Grows only when the text does not fit; otherwise the existing buffer is reused.
  if (length >= m_Size)
  {
    // The text may live in our own buffer: copy it before the buffer is replaced.
    char *buffer = new (std::nothrow) char[length + 1];
    if (!buffer)
    {
      return *this;
    }
    std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
    ReleaseBuffer();
    m_Buffer = buffer;
    m_Size = length + 1;
    m_Borrowed = nullptr;
    return *this;
  }
  // memmove, because the text may overlap this string's own buffer.
  std::memmove(m_Buffer, text, static_cast<size_t>(length) + 1);
  return *this;
}

qorString &qorString::NCopy(const char *text, int n)
{
  if (!text)
  {
    ReleaseBuffer();
    m_Borrowed = EmptyText;
    return *this;
  }
  // n is clamped to the range from 0 to the text's length: NCopy("abc", 10) copies "abc" and
  // NCopy("abc", -1) gives "".
  const int length = std::min(std::max(n, 0), Length(text));
  // The cut text is built in a separate string first, so `text` may point into this string's own
  // buffer.
  qorString copy;
  copy.SetMaxLength(length + 1);
  std::memcpy(copy.m_Buffer, text, static_cast<size_t>(length));
  copy.m_Buffer[length] = '\0';
  return Copy(copy.GetCStr());
}

qorString &qorString::Set(const char *text)
{
  if (text == GetCStr())
  {
    return *this;
  }
  // Set borrows: the string points at `text` without copying, so `text` must outlive it or its
  // next assignment.
  ReleaseBuffer();
  m_Borrowed = text;
  return *this;
}

qorString &qorString::Append(const char *text)
{
  if (!text)
  {
    return *this;
  }
  const int n = Length();
  const int a = Length(text);
  // Example: "ab" in a 3-byte buffer plus "c" needs n + a + 1 = 4, which is at least 3, so the
  // buffer grows to 5 bytes.
  if (n + a + 1 >= m_Size)
  {
    // Keep the appended text valid even when it points into our own buffer.
    qorString keep(text);
    if (SetMaxLength(n + a + 2) != 0)
    {
      return *this;
    }
    std::memcpy(m_Buffer + n, keep.GetCStr(), static_cast<size_t>(a) + 1);
    return *this;
  }
  std::memmove(m_Buffer + n, text, static_cast<size_t>(a) + 1);
  return *this;
}

qorString &qorString::AppendFormatted(const char *format, ...)
{
  // Output beyond 99 characters is cut off by vsnprintf.
  char buffer[100];
  va_list args;
  va_start(args, format);
  CLocaleVsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return Append(buffer);
}

qorString &qorString::operator<<(int value)
{
  return AppendFormatted("%d", value);
}

qorString &qorString::operator<<(long value)
{
  return AppendFormatted("%ld", value);
}

qorString &qorString::operator<<(long long value)
{
  return AppendFormatted("%lld", value);
}

qorString &qorString::operator<<(unsigned int value)
{
  return AppendFormatted("%u", value);
}

qorString &qorString::operator<<(unsigned long value)
{
  return AppendFormatted("%lu", value);
}

qorString &qorString::operator<<(unsigned long long value)
{
  return AppendFormatted("%llu", value);
}

qorString &qorString::operator<<(double value)
{
  return AppendFormatted("%.16g", value);
}

qorString &qorString::operator<<(const void *pointer)
{
  // Pointers are written as signed decimal numbers, not in hex.
  return AppendFormatted("%lld", static_cast<long long>(reinterpret_cast<intptr_t>(pointer)));
}

qorString &qorString::NPrintf(int size, const char *format, ...)
{
  // The old text is dropped first, so a size of 0 or a failed allocation leaves the empty string.
  ReleaseBuffer();
  m_Borrowed = EmptyText;
  if (SetMaxLength(size) != 0 || size <= 0)
  {
    return *this;
  }
  va_list args;
  va_start(args, format);
  CLocaleVsnprintf(m_Buffer, static_cast<size_t>(size), format ? format : "", args);
  va_end(args);
  return *this;
}

qorString &qorString::Printf(const char *format, ...)
{
  // Output is limited to 2047 characters and then copied into an owned buffer of exactly its size.
  char buffer[2048];
  va_list args;
  va_start(args, format);
  CLocaleVsnprintf(buffer, sizeof(buffer), format ? format : "", args);
  va_end(args);
  ReleaseBuffer();
  m_Borrowed = EmptyText;
  const int length = Length(buffer);
  if (SetMaxLength(length + 1) == 0)
  {
    std::memcpy(m_Buffer, buffer, static_cast<size_t>(length) + 1);
  }
  return *this;
}

qorString &qorString::Erase(int start, int end)
{
  MakeOwned();
  const int length = Length();
  // end is inclusive, and -1 or a value past the end means the last character. Example: Erase(1,
  // 2) on "abcdef" moves "def" and its terminator to index 1, giving "adef".
  if (end == -1 || end >= length)
  {
    end = length - 1;
  }
  // Any range that is inverted, negative or starts past the end leaves the text unchanged.
  if (end < start || end < 0 || start < 0 || start >= length)
  {
    return *this;
  }
  std::memmove(m_Buffer + start, m_Buffer + end + 1, static_cast<size_t>(length - end));
  return *this;
}

qorString &qorString::Replace(char from, char to)
{
  MakeOwned();
  if (m_Size > 0)
  {
    for (char *p = m_Buffer; *p; ++p)
    {
      if (*p == from)
      {
        *p = to;
      }
    }
  }
  return *this;
}

char *qorString::ParsePathName()
{
  MakeOwned();
  // Converts backslashes to slashes in the owned buffer and returns it; the result is null when no
  // buffer could be made.
  return m_Size > 0 ? ParsePathName(m_Buffer) : nullptr;
}

char *qorString::ParsePathName(char *text)
{
  if (text)
  {
    for (char *p = text; *p; ++p)
    {
      if (*p == '\\')
      {
        *p = '/';
      }
    }
  }
  return text;
}

qorString &qorString::ExtractPathName()
{
  const char *t = GetCStr();
  if (IsEmpty())
  {
    // Empty or null text gives the empty string.
    return Copy(EmptyText);
  }
  const int length = Length(t);
  int separator = -1;
  // The last '/' or '\' splits off the folder: "dir/file" gives "dir", "/file" keeps "/", "C:file"
  // gives "C:.", and a bare "file" gives "".
  for (int i = length - 1; i >= 0; --i)
  {
    if (t[i] == '/' || t[i] == '\\')
    {
      separator = i;
      break;
    }
  }
  qorString folder;
  if (separator == 0)
  {
    folder.NCopy(t, 1);
  }
  else if (separator > 0)
  {
    folder.NCopy(t, separator);
  }
  else if (length >= 2 && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z')) &&
           t[1] == ':')
  {
    const char drive[4] = {t[0], ':', '.', '\0'};
    folder.Copy(drive);
  }
  return Copy(folder.GetCStr());
}
