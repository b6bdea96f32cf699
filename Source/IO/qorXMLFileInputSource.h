#ifndef qorXMLFileInputSource_h
#define qorXMLFileInputSource_h

#include <xercesc/sax/InputSource.hpp>

#include <memory>

/**
  The XML parser's input from a file opened by the bytes of its name, so the locale's character
  set plays no part. The parser reads it as a stream, and so stops at the first error, no
  further than the size the file had when it was opened, so a file that grows meanwhile still
  ends. A failed open or read is kept with its errno for the caller to report.
*/
class qorXMLFileInputSource : public XERCES_CPP_NAMESPACE::InputSource
{
public:
  /** Opens the file at once, so a failure is known before parsing. */
  explicit qorXMLFileInputSource(const char *fileName);
  ~qorXMLFileInputSource() override;
  qorXMLFileInputSource(const qorXMLFileInputSource &) = delete;
  qorXMLFileInputSource &operator=(const qorXMLFileInputSource &) = delete;

  /** 0, or the errno of the failed open or of the first read that failed. */
  int GetError() const;
  /** The bytes read from the file so far. */
  XMLFilePos GetBytesRead() const;

  /** A stream over the opened file; null when it did not open. */
  XERCES_CPP_NAMESPACE::BinInputStream *makeStream() const override;

private:
  struct File;
  class Stream;
  std::unique_ptr<File> m_File;
};

#endif
