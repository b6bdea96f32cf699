#ifndef qorString_h
#define qorString_h

#include "qorLog.h"

#include <cstdint>

class wxString;

/**
  The framework's text: 8-bit (UTF-8), zero-terminated. A string either owns a heap buffer
  or borrows a constant text without copying (`Set`). Numbers are written in the C locale:
  doubles as "%.16g", integers as "%d".
*/
class qorString
{
public:
  qorString();
  qorString(const char *text);
  qorString(const qorString &other);
  qorString(const wxString &text);
  explicit qorString(double value);
  ~qorString();

  qorString &operator=(const char *text);
  qorString &operator=(const qorString &other);
  qorString &operator=(const wxString &text);
  qorString &operator=(double value);

  /** The text: the owned buffer, or the borrowed text. */
  const char *GetCStr() const { return m_Size > 0 ? m_Buffer : m_Borrowed; }
  operator const char *() const { return GetCStr(); }
  /** The text as a GUI-library string. */
  wxString ToWx() const;

  bool IsEmpty() const;
  int Length() const { return Length(GetCStr()); }
  static int Length(const char *text);
  /** The capacity of the owned buffer, 0 while borrowing. */
  int GetSize() const { return m_Size; }
  /** A new heap copy (release with delete[]), null for a null text. */
  char *Duplicate() const;

  static bool Equals(const char *a, const char *b);
  bool Equals(const char *text) const { return Equals(GetCStr(), text); }
  bool operator==(const char *text) const { return Equals(GetCStr(), text); }
  bool operator!=(const char *text) const { return !Equals(GetCStr(), text); }
  bool operator==(const qorString &s) const { return Equals(GetCStr(), s.GetCStr()); }
  bool operator!=(const qorString &s) const { return !Equals(GetCStr(), s.GetCStr()); }
  /** -1, 0 or 1 by unsigned byte order; a null text sorts first. */
  static int Compare(const char *a, const char *b);
  int Compare(const char *text) const { return Compare(GetCStr(), text); }
  bool operator<(const char *text) const;
  bool operator<(const qorString &s) const { return *this < s.GetCStr(); }

  static bool StartsWith(const char *text, const char *prefix);
  bool StartsWith(const char *prefix) const { return StartsWith(GetCStr(), prefix); }
  /** First occurrence of `pattern`, -1 when absent; an empty pattern is found at 0. */
  int FindFirst(const char *pattern) const;
  /** Last occurrence of `c`, -1 when absent. */
  int FindLastChr(int c) const;
  /** The part behind the last '/', else behind the last '\'; points into the text. */
  static const char *BaseName(const char *text);
  const char *BaseName() const { return BaseName(GetCStr()); }

  /** Deep copy; a null text makes the string empty. */
  qorString &Copy(const char *text);
  /** The first n characters of the text. */
  qorString &NCopy(const char *text, int n);
  /** Borrows a constant text without copying it. */
  qorString &Set(const char *text);
  qorString &Append(const char *text);
  qorString &operator<<(const char *text) { return Append(text); }
  qorString &operator<<(const qorString &s) { return Append(s.GetCStr()); }
  qorString &operator<<(int value);
  qorString &operator<<(long value);
  qorString &operator<<(long long value);
  qorString &operator<<(unsigned int value);
  qorString &operator<<(unsigned long value);
  qorString &operator<<(unsigned long long value);
  qorString &operator<<(double value);
  /** Appends a pointer as its full-width signed decimal address. */
  qorString &operator<<(const void *pointer);

  /** Replaces the text by the formatted result in a buffer of exactly `size` bytes. */
  qorString &NPrintf(int size, const char *format, ...) QOR_PRINTF_FORMAT(3, 4);
  /** Replaces the text by the formatted result, at most 2047 characters. */
  qorString &Printf(const char *format, ...) QOR_PRINTF_FORMAT(2, 3);

  /** An owned buffer of `size` bytes keeping the text; 0 borrows the empty text. -1 on failure. */
  int SetMaxLength(int size);
  /** Removes the characters start..end inclusive (end -1: to the end). */
  qorString &Erase(int start, int end = -1);
  /** Replaces every `from` character by `to`. */
  qorString &Replace(char from, char to);
  /** Turns every '\' into '/' and answers the (owned) text. */
  char *ParsePathName();
  static char *ParsePathName(char *text);
  /** Replaces the text by its folder part. */
  qorString &ExtractPathName();

private:
  void MakeOwned();
  void ReleaseBuffer();
  qorString &AppendFormatted(const char *format, ...) QOR_PRINTF_FORMAT(2, 3);

  char *m_Buffer = nullptr;
  const char *m_Borrowed;
  int m_Size = 0;
};

/** Doubles in the C locale whatever the process locale: "%.16g" unless told otherwise. */
void qorFormatDouble(char *out, int size, double value, const char *format = "%.16g");

#endif
