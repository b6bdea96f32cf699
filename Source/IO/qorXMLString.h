#ifndef qorXMLString_h
#define qorXMLString_h

#include <xercesc/util/XercesDefs.hpp>

/**
  A text passed between the framework (UTF-8, zero-terminated) and the XML library
  (UTF-16). The UTF-8 form of a library text is made on first use. Bytes that are not
  UTF-8 are taken as Latin-1.
*/
class qorXMLString
{
public:
  explicit qorXMLString(const char *text);
  explicit qorXMLString(const XMLCh *text);
  ~qorXMLString();
  qorXMLString(const qorXMLString &) = delete;
  qorXMLString &operator=(const qorXMLString &) = delete;

  /** The UTF-8 form; null when the text is null. */
  const char *GetCStr();
  /** The library's form; null when the text is null. */
  const XMLCh *GetXMLString() const { return m_XMLString; }
  operator const XMLCh *() const { return m_XMLString; }

private:
  XMLCh *m_XMLString = nullptr;
  char *m_CString = nullptr;
};

#endif
