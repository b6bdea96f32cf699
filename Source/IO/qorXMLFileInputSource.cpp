/*
 * Feeds the XML parser from a file opened once, at construction. The source owns one File record,
 * and each stream from makeStream reads through a reference to it, so the position, the bytes read
 * and the first errno are shared and stay readable through GetError and GetBytesRead after
 * parsing. Reading stops at the size noted at the open.
 */
#include "qorXMLFileInputSource.h"

#include "qorFileDescriptor.h"
#include "qorXMLString.h"

#include <xercesc/util/BinInputStream.hpp>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace xercesc;

/** The opened file and what reading it came to; shared by the source and its stream. */
struct qorXMLFileInputSource::File
{
  int Descriptor = -1;
  XMLFilePos Size = 0;
  XMLFilePos Read = 0;
  int Error = 0;
};

/** Reads the file from where the last read ended, up to its size at the open. */
class qorXMLFileInputSource::Stream : public BinInputStream
{
public:
  explicit Stream(File &file)
    : m_File(file)
  {
  }

  XMLFilePos curPos() const override { return m_File.Read; }

  XMLSize_t readBytes(XMLByte *const toFill, const XMLSize_t maxToRead) override
  {
    // Returning 0 is end of input to the parser, so a failed read ends the stream.
    if (m_File.Error != 0 || m_File.Read >= m_File.Size)
    {
      return 0;
    }
    // For example, with Size 100, Read 90 and maxToRead 64, the read asks for 10 bytes.
    const XMLSize_t wanted =
      static_cast<XMLSize_t>(std::min<XMLFilePos>(maxToRead, m_File.Size - m_File.Read));
    const ssize_t got =
      qorFileDescriptor::ReadAll(m_File.Descriptor, reinterpret_cast<char *>(toFill), wanted);
    if (got < 0)
    {
      m_File.Error = errno;
      return 0;
    }
    m_File.Read += static_cast<XMLFilePos>(got);
    return static_cast<XMLSize_t>(got);
  }

  const XMLCh *getContentType() const override { return nullptr; }

private:
  File &m_File;
};

qorXMLFileInputSource::qorXMLFileInputSource(const char *fileName)
  : InputSource(qorXMLString(fileName).GetXMLString())
  , m_File(std::make_unique<File>())
{
  size_t size = 0;
  m_File->Descriptor = qorFileDescriptor::OpenForReading(fileName, size);
  // errno is taken straight after the open, before another call can change it.
  m_File->Error = m_File->Descriptor < 0 ? errno : 0;
  m_File->Size = static_cast<XMLFilePos>(size);
}

qorXMLFileInputSource::~qorXMLFileInputSource()
{
  if (m_File->Descriptor >= 0)
  {
    close(m_File->Descriptor);
  }
}

int qorXMLFileInputSource::GetError() const
{
  return m_File->Error;
}

XMLFilePos qorXMLFileInputSource::GetBytesRead() const
{
  return m_File->Read;
}

BinInputStream *qorXMLFileInputSource::makeStream() const
{
  // Null tells the parser there is no stream.
  if (m_File->Descriptor < 0)
  {
    return nullptr;
  }
  // The stream refers to the source's File, so it must not outlive the source.
  return new Stream(*m_File);
}
