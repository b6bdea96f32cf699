#ifndef qorGUINumberText_h
#define qorGUINumberText_h

#include <wx/string.h>

/**
  The texts of number entries: read and written in the C locale, whatever the user's locale,
  and the keys an entry of numbers takes.
*/
class qorGUINumberText
{
public:
  /**
    The standard conversion: leading blanks skipped, the longest numeric prefix taken. `value`
    is the number the text begins with (0 when none); true only when that prefix is the whole,
    non-empty text.
  */
  static bool Parse(const wxString &text, long &value);
  static bool Parse(const wxString &text, double &value);
  /**
    A value as a number entry shows it: rounded to `digits` decimals, unless digits is -1, and
    written by `FormatReal`.
  */
  static wxString Format(int value, int digits);
  static wxString Format(float value, int digits);
  static wxString Format(double value, int digits);
  /** The value written with a printf format; a text that reads as zero has no minus sign. */
  static wxString FormatReal(double value, const char *format = "%g");
  /** Whether an entry of integers, or of reals, takes the key. */
  static bool TakesKey(int key, bool integers);
};

#endif
