#ifndef qorGlyphFilterLink_h
#define qorGlyphFilterLink_h

#include <wx/string.h>

#include <cstddef>

/**
  A glyph range filter as the glyph pipes keep it with the node: a link of the node to itself
  named prefix, row number, then ":" name ":" lower ":" upper, the ends in the C locale.
*/
struct qorGlyphFilterLink
{
  long Row = 0;
  wxString Name;
  wxString Minimum;
  wxString Maximum;

  /**
    Reads a link name after its `prefixLength` characters. The ends are read from the right,
    so a name holding ":" comes back whole; a single number is the lower end.
  */
  static qorGlyphFilterLink Parse(const wxString &link, size_t prefixLength);
  /** The link name of a filter row. */
  static wxString Make(const wxString &prefix,
                       size_t row,
                       const wxString &name,
                       const double range[2]);
  /** The number a text begins with, in the C locale; 0 for a text that is none. */
  static double ReadNumber(const wxString &text);
  /** The number with four decimals, in the C locale. */
  static wxString FormatNumber(double value);
};

#endif
