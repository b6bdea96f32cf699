#include "qorXMLStorage.h"

#include "jyuDOMTreeErrorReporter.h"
#include "qorDesktopHelpers.h"
#include "qorDirectory.h"
#include "qorFileDescriptor.h"
#include "qorStorable.h"
#include "qorXMLElement.h"
#include "qorXMLFileInputSource.h"
#include "qorXMLString.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace xercesc;

namespace
{
/** Every entity or document the parser would fetch from outside reads as empty. */
class qorNoResourceResolver : public DOMLSResourceResolver
{
public:
  DOMLSInput *resolveResource(const XMLCh *, const XMLCh *, const XMLCh *, const XMLCh *,
    const XMLCh *baseURI) override
  {
    static const XMLByte nothing = 0;
    return new Wrapper4InputSource(new MemBufInputSource(&nothing, 0, baseURI ? baseURI : u""));
  }
};

/** A new, empty file beside `target` (same folder, so a rename over it is atomic). */
int CreateSibling(const qorString &folder, qorString &name)
{
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 1000; ++attempt)
  {
    name = folder;
    if (!name.IsEmpty())
    {
      name << "/";
    }
    name << "#tmp." << static_cast<long long>(getpid()) << "." << counter++;
    const int fd = open(name.GetCStr(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
    {
      return fd;
    }
  }
  return -1;
}

/** Gives a new file the permissions of the file it is going to replace. */
void KeepPermissions(int fd, const char *target)
{
  struct stat info;
  if (stat(target, &info) == 0)
  {
    fchmod(fd, info.st_mode & 07777);
  }
}

/** Copies `source` next to `target`, then renames the copy over it; true on success. */
bool CopyOver(const char *source, const char *target)
{
  const int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0)
  {
    return false;
  }
  qorString copy;
  const int out = CreateSibling(qorStorage::GetFolderPart(target), copy);
  if (out < 0)
  {
    close(in);
    return false;
  }
  KeepPermissions(out, target);
  bool ok = qorFileDescriptor::CopyAll(in, out);
  close(in);
  // The content reaches the disk before it replaces the target by its name.
  ok = qorFileDescriptor::SyncAndClose(out) && ok;
  ok = ok && std::rename(copy.GetCStr(), target) == 0;
  if (!ok)
  {
    std::remove(copy.GetCStr());
  }
  return ok;
}

/** Moves a file; the target is replaced at once or not at all. */
bool MoveFile(const char *source, const char *target)
{
  if (std::rename(source, target) == 0)
  {
    return true;
  }
  // Across file systems: copy, then remove the source.
  if (!CopyOver(source, target))
  {
    return false;
  }
  std::remove(source);
  return true;
}

/** "#new.<process>.<number>": the journal of one save, beside its document. */
const char *const qorXMLStorageJournalPrefix = "#new.";

/** What a journal notes of a file, to tell it unchanged later: its size and time. */
std::string JournalStamp(const struct stat &info)
{
  return std::to_string(static_cast<long long>(info.st_size)) + " " +
         std::to_string(static_cast<long long>(info.st_mtim.tv_sec)) + " " +
         std::to_string(static_cast<long long>(info.st_mtim.tv_nsec));
}

/** The name of a journal line "<size> <seconds> <nanoseconds> <name>"; empty for another line. */
std::string JournalName(const std::string &line, std::string &stamp)
{
  size_t at = 0;
  for (int field = 0; field < 3; ++field)
  {
    const size_t end = line.find(' ', at);
    if (end == std::string::npos || end == at || line.find_first_not_of("0123456789", at) != end)
    {
      return "";
    }
    at = end + 1;
  }
  stamp = line.substr(0, at - 1);
  return line.substr(at);
}

/**
  A name of the document's data files: the document's name without its extension, a dot, the
  number of the item or vector, a dot and the extension.
*/
bool IsDataFileOf(const std::string &documentName, const std::string &name)
{
  const std::string stem = documentName.substr(0, documentName.rfind('.'));
  if (stem.empty() || name.compare(0, stem.size() + 1, stem + ".") != 0)
  {
    return false;
  }
  const std::string rest = name.substr(stem.size() + 1);
  const size_t dot = rest.find('.');
  const auto alphanumeric = [](const std::string &text)
  {
    return !text.empty() && std::all_of(text.begin(),
                                        text.end(),
                                        [](unsigned char c) { return std::isalnum(c) != 0; });
  };
  return dot != std::string::npos && dot > 0 && rest.find_first_not_of("0123456789") == dot &&
         alphanumeric(rest.substr(dot + 1));
}

/**
  The content of a regular file up to the size it had when it was opened, so a file that grows
  meanwhile still ends; false when it is no regular file or cannot be opened or read.
*/
bool ReadWholeFile(const std::string &path, std::string &content)
{
  size_t size = 0;
  const int fd =
    qorIsRegularFile(path.c_str()) ? qorFileDescriptor::OpenForReading(path.c_str(), size) : -1;
  if (fd < 0)
  {
    return false;
  }
  content.resize(size);
  const ssize_t got = qorFileDescriptor::ReadAll(fd, content.data(), size);
  close(fd);
  content.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return got >= 0;
}

/**
  True unless the document surely does not name the file. A name with characters the
  serialiser may escape is taken as named, so a file in use is never deleted.
*/
bool MayBeNamedIn(const std::string &document, const std::string &name)
{
  for (const char c : name)
  {
    if (std::strchr("&<>\"'", c) || static_cast<unsigned char>(c) < 0x20)
    {
      return true;
    }
  }
  return document.find(name) != std::string::npos;
}

/** An exception's text before the library is running: its ASCII characters only. */
qorString NarrowText(const XMLCh *message)
{
  std::string text;
  for (; message && *message; ++message)
  {
    text += *message < 128 ? static_cast<char>(*message) : '?';
  }
  return qorString(text.c_str());
}

/**
  Deep enough for the deepest node tree (two elements a level, a few more inside a node),
  shallow enough for the recursive walks of the XML library and of the restore.
*/
const int MaxElementDepth = 4096;

/** The deepest element nesting of the document, walked without recursion; stops past `limit`. */
int ElementDepth(const DOMNode *top, int limit)
{
  int depth = 0;
  int deepest = 0;
  const DOMNode *node = top;
  while (node && deepest <= limit)
  {
    if (node->getNodeType() == DOMNode::ELEMENT_NODE)
    {
      ++depth;
      deepest = std::max(deepest, depth);
      if (const DOMNode *child = node->getFirstChild())
      {
        node = child;
        continue;
      }
      --depth;
    }
    while (node != top && !node->getNextSibling())
    {
      node = node->getParentNode();
      --depth;
    }
    node = node == top ? nullptr : node->getNextSibling();
  }
  return deepest;
}

/** Shows the box of a document that cannot be opened or read, with the system's reason. */
void ReportReadError(const char *fileName, int error)
{
  qorErrorMessage(
    "The file \"%s\" cannot be read: %s", qorPrintableText(fileName).c_str(), std::strerror(error));
}

/**
  Passes the parser's errors on until reading the file failed: what the parser says after that
  is about the rest it could not read.
*/
class qorReportUntilReadFails : public DOMErrorHandler
{
public:
  qorReportUntilReadFails(const qorXMLFileInputSource &source, DOMErrorHandler &reporter)
    : m_Source(source)
    , m_Reporter(reporter)
  {
  }

  bool handleError(const DOMError &error) override
  {
    return m_Source.GetError() == 0 && m_Reporter.handleError(error);
  }

private:
  const qorXMLFileInputSource &m_Source;
  DOMErrorHandler &m_Reporter;
};

qorString ExceptionText(const XMLCh *message)
{
  qorXMLString text(message);
  return qorString(text.GetCStr() ? text.GetCStr() : "");
}
} // namespace

qorXMLStorage::~qorXMLStorage() = default;

bool qorXMLStorage::InitializeXMLLibrary(qorString *message)
{
  static bool initialized = false;
  if (initialized)
  {
    return true;
  }
  try
  {
    XMLPlatformUtils::Initialize("en_US");
  }
  catch (const XMLException &e)
  {
    if (message)
    {
      *message = NarrowText(e.getMessage());
    }
    return false;
  }
  initialized = true;
  std::atexit([]() { XMLPlatformUtils::Terminate(); });
  return true;
}

bool qorXMLStorage::IsBareName(const char *url)
{
  if (url && *url && !std::strchr(url, '/') && !std::strchr(url, '\\') &&
    std::strcmp(url, ".") != 0 && std::strcmp(url, "..") != 0)
  {
    return true;
  }
  qorErrorMacro("Refused the file name \"" << (url ? url : "")
                                          << "\": data files are named inside the document's folder");
  return false;
}

qorString qorXMLStorage::InURLFolder(const char *name) const
{
  qorString path = GetFolderPart(GetURL());
  if (!path.IsEmpty())
  {
    path << "/";
  }
  path << name;
  return path;
}

void qorXMLStorage::SetURL(const char *name)
{
  if (qorString::Equals(GetURL(), name ? name : ""))
  {
    return;
  }
  // Released files belong to the old place.
  m_GarbageCollector.clear();
  qorStorage::SetURL(name);
}

int qorXMLStorage::ResolveInputURL(const char *url, qorString &fileName, qorObserver *)
{
  if (!IsBareName(url))
  {
    return 2;
  }
  qorString path = GetFolderPart(GetParsedURL());
  if (!path.IsEmpty())
  {
    path << "/";
  }
  path << url;
  fileName = path;
  return qorIsRegularFile(fileName.GetCStr()) ? 0 : 2;
}

qorResult qorXMLStorage::StoreToURL(const char *fileName, const char *url)
{
  if (!fileName || !IsBareName(url))
  {
    return QOR_ERROR;
  }
  // A moved file keeps its size and time: those of the file moved are noted.
  AddToJournal(url, fileName);
  return MoveFile(fileName, InURLFolder(url).GetCStr()) ? QOR_OK : QOR_ERROR;
}

qorResult qorXMLStorage::ReleaseURL(const char *url)
{
  if (!IsBareName(url))
  {
    return QOR_ERROR;
  }
  m_GarbageCollector.insert(url);
  return QOR_OK;
}

const char *qorXMLStorage::GetTmpFolder()
{
  if (!m_TmpFolder.IsEmpty())
  {
    return m_TmpFolder.GetCStr();
  }
  m_DefaultTmpFolder = GetFolderPart(GetURL());
  if (!m_DefaultTmpFolder.IsEmpty())
  {
    m_DefaultTmpFolder << "/";
  }
  return m_DefaultTmpFolder.GetCStr();
}

qorResult qorXMLStorage::DeleteURL(const char *url)
{
  if (!IsBareName(url) || !IsFileInDirectory(url))
  {
    return QOR_ERROR;
  }
  std::remove(InURLFolder(url).GetCStr());
  return QOR_OK;
}

void qorXMLStorage::EmptyGarbage()
{
  for (const std::string &name : m_GarbageCollector)
  {
    // A released name that is not in the folder is gone already.
    qorMayFail({ DeleteURL(name.c_str()) });
  }
  m_GarbageCollector.clear();
}

qorResult qorXMLStorage::OpenDirectory(const char *folder)
{
  qorDirectory listing;
  if (!listing.Load(folder && *folder ? folder : "."))
  {
    return QOR_ERROR;
  }
  m_FilesDictionary.clear();
  for (int i = 0; i < listing.GetNumberOfFiles(); ++i)
  {
    m_FilesDictionary.insert(qorString::BaseName(listing.GetFile(i)));
  }
  return QOR_OK;
}

qorResult qorXMLStorage::WriteDocument(const void *data, size_t size, qorString &written)
{
  const int fd = CreateSibling(GetFolderPart(GetURL()), written);
  if (fd < 0)
  {
    return QOR_ERROR;
  }
  KeepPermissions(fd, GetURL());
  const bool ok = qorFileDescriptor::WriteAll(fd, static_cast<const char *>(data), size);
  if (!qorFileDescriptor::SyncAndClose(fd) || !ok)
  {
    std::remove(written.GetCStr());
    return QOR_ERROR;
  }
  return QOR_OK;
}

void qorXMLStorage::AddToJournal(const char *url, const char *file)
{
  struct stat info;
  if (!m_Storing || lstat(file, &info) != 0 || !S_ISREG(info.st_mode))
  {
    return;
  }
  std::string lines;
  if (m_Journal.IsEmpty())
  {
    static std::atomic<unsigned> counter{0};
    qorString name(qorXMLStorageJournalPrefix);
    name << qorString(static_cast<double>(getpid())) << "."
         << qorString(static_cast<double>(counter++));
    m_Journal = InURLFolder(name.GetCStr());
    // The first line names the document whose files these are.
    lines = qorString::BaseName(GetURL());
    lines += "\n";
  }
  lines += JournalStamp(info) + " " + url + "\n";
  // Without a journal the save goes on; only the clean-up after a kill is lost.
  const int fd = open(m_Journal.GetCStr(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0)
  {
    qorFileDescriptor::WriteAll(fd, lines.data(), lines.size());
    close(fd);
  }
}

void qorXMLStorage::RemoveJournal()
{
  if (!m_Journal.IsEmpty())
  {
    std::remove(m_Journal.GetCStr());
    m_Journal = qorString();
  }
}

void qorXMLStorage::RemoveFilesOfKilledSaves()
{
  qorString folder = GetFolderPart(GetURL());
  if (folder.IsEmpty())
  {
    folder = ".";
  }
  const std::string documentName = qorString::BaseName(GetURL());
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(folder.GetCStr(), error))
  {
    const std::string journalName = entry.path().filename().string();
    std::string journal;
    if (!IsLeftByGoneProcess(folder.GetCStr(), journalName, qorXMLStorageJournalPrefix) ||
        !ReadWholeFile(entry.path().string(), journal))
    {
      continue;
    }
    std::istringstream lines(journal);
    std::string journalDocument;
    std::getline(lines, journalDocument);
    const std::string documentPath = folder.GetCStr() + std::string("/") + documentName;
    std::string document;
    // Another document's journal is left to that document's saves; a document that is there
    // but cannot be read may name every file.
    if (documentName.empty() || journalDocument != documentName ||
        (std::filesystem::exists(documentPath, error) && !ReadWholeFile(documentPath, document)))
    {
      continue;
    }
    for (std::string line; std::getline(lines, line);)
    {
      std::string stamp;
      const std::string name = JournalName(line, stamp);
      const std::string path = folder.GetCStr() + std::string("/") + name;
      struct stat info;
      if (!IsDataFileOf(documentName, name) || MayBeNamedIn(document, name) ||
          lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
          JournalStamp(info) != stamp)
      {
        continue;
      }
      std::remove(path.c_str());
    }
    std::filesystem::remove(entry.path(), error);
  }
}

int qorXMLStorage::InternalStore()
{
  RemoveFilesOfKilledSaves();
  m_Storing = true;
  const int result = StoreDocument();
  m_Storing = false;
  RemoveJournal();
  return result;
}

int qorXMLStorage::StoreDocument()
{
  qorString startError;
  if (!InitializeXMLLibrary(&startError))
  {
    qorErrorMessage("Error during Xerces-C Initialization.\nException message:%s\n",
      startError.GetCStr());
    return IO_ERROR;
  }
  DOMImplementation *implementation =
    DOMImplementationRegistry::getDOMImplementation(qorXMLString("LS"));
  if (!implementation)
  {
    qorErrorMessage("Requested XML implementation is not supported");
    return IO_ERROR;
  }
  if (!m_Document)
  {
    return IO_ERROR;
  }

  int result = IO_OK;
  qorResult documentResult = QOR_OK;
  MemBufFormatTarget target;
  DOMDocument *document = nullptr;
  try
  {
    document = implementation->createDocument(nullptr, qorXMLString(m_FileType.GetCStr()), nullptr);
    document->setXmlStandalone(true);
    document->setXmlVersion(qorXMLString("1.0"));

    m_RootElement = new qorXMLElement(document->getDocumentElement(), nullptr, this);
    m_RootElement->SetAttribute("Version", m_Version.GetCStr());
    documentResult = m_Document->Store(m_RootElement);

    std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer *)> serializer(
      static_cast<DOMImplementationLS *>(implementation)->createLSSerializer(),
      [](DOMLSSerializer *s) { s->release(); });
    DOMConfiguration *config = serializer->getDomConfig();
    config->setParameter(XMLUni::fgDOMWRTSplitCdataSections, false);
    config->setParameter(XMLUni::fgDOMWRTDiscardDefaultContent, false);
    config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    // No blank line between the root's children.
    config->setParameter(XMLUni::fgDOMWRTXercesPrettyPrint, false);
    config->setParameter(XMLUni::fgDOMWRTBOM, false);
    serializer->setNewLine(qorXMLString("\r"));

    std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput *)> output(
      static_cast<DOMImplementationLS *>(implementation)->createLSOutput(),
      [](DOMLSOutput *o) { o->release(); });
    output->setEncoding(XMLUni::fgUTF8EncodingString);
    output->setByteStream(&target);
    if (!serializer->write(document, output.get()))
    {
      result = IO_WRITE_ERROR;
    }
  }
  catch (const DOMException &e)
  {
    qorErrorMessage("XML error, DOMException code is:  %d\n", static_cast<int>(e.code));
    result = IO_DOM_ERROR;
  }
  catch (...)
  {
    result = IO_WRITE_ERROR;
  }
  delete m_RootElement;
  m_RootElement = nullptr;
  if (document)
  {
    document->release();
  }
  if (result == IO_WRITE_ERROR)
  {
    qorErrorMessage("XML error, an error occurred creating the XML document!");
    return result;
  }
  if (result != IO_OK)
  {
    return result;
  }
  if (documentResult != QOR_OK)
  {
    // A document that did not store itself completely must not replace the previous one.
    qorErrorMacro("The document could not be stored completely; \"" << GetURL()
                                                                   << "\" was left unchanged");
    return IO_ERROR;
  }

  qorString written;
  if (WriteDocument(target.getRawBuffer(), target.getLen(), written) != QOR_OK)
  {
    qorErrorMessage("XML error, an error occurred creating the XML document!");
    return IO_WRITE_ERROR;
  }
  // Released files are deleted once the document is in place; a kill before leaves them
  // to the next save.
  for (const std::string &name : m_GarbageCollector)
  {
    if (IsFileInDirectory(name.c_str()))
    {
      AddToJournal(name.c_str(), InURLFolder(name.c_str()).GetCStr());
    }
  }
  if (!MoveFile(written.GetCStr(), GetURL()))
  {
    qorErrorMessage("Unable to resolve URL for output XML file, a copy of the file can be found "
                    "in: %s",
      written.GetCStr());
    return IO_MOVE_ERROR;
  }
  EmptyGarbage();
  return IO_OK;
}

int qorXMLStorage::InternalRestore()
{
  if (!m_Document)
  {
    return IO_ERROR;
  }
  qorString startError;
  if (!InitializeXMLLibrary(&startError))
  {
    qorErrorMessage("Error during Xerces-C Initialization.\nException message:%s\n",
      startError.GetCStr());
    return IO_ERROR;
  }
  int result = IO_OK;
  const char *fileName = GetParsedURL();
  if (!qorIsRegularFile(fileName))
  {
    qorErrorMessage("Unable to resolve URL for input XML file");
    result = IO_FILE_NOT_FOUND;
  }
  else
  {
    result = ParseDocument(fileName);
  }
  if (m_ErrorCode == 0)
  {
    m_ErrorCode = result;
  }
  else if (m_ErrorCode == IO_OBJECTS_LOST)
  {
    qorErrorMacro("Some objects of \"" << fileName << "\" could not be read");
  }
  return m_ErrorCode;
}

int qorXMLStorage::ParseDocument(const char *fileName)
{
  // Opened by its bytes: the parser's own file access converts the name through the locale's
  // character set, which cannot name every file.
  qorXMLFileInputSource source(fileName);
  if (source.GetError() != 0)
  {
    ReportReadError(fileName, source.GetError());
    return IO_READ_ERROR;
  }
  DOMImplementation *implementation =
    DOMImplementationRegistry::getDOMImplementation(qorXMLString("LS"));
  DOMLSParser *parser = nullptr;
  try
  {
    parser = implementation ? static_cast<DOMImplementationLS *>(implementation)->createLSParser(
                                DOMImplementationLS::MODE_SYNCHRONOUS, nullptr)
                            : nullptr;
  }
  catch (...)
  {
    parser = nullptr;
  }
  if (!parser)
  {
    qorErrorMessage("Failed to allocate XML parser");
    return IO_NO_PARSER;
  }
  std::unique_ptr<DOMLSParser, void (*)(DOMLSParser *)> parserHolder(
    parser, [](DOMLSParser *p) { p->release(); });

  jyuDOMTreeErrorReporter reporter;
  qorReportUntilReadFails errors(source, reporter);
  qorNoResourceResolver resolver;
  DOMConfiguration *config = parser->getDomConfig();
  config->setParameter(XMLUni::fgDOMNamespaces, false);
  config->setParameter(XMLUni::fgXercesSchema, false);
  config->setParameter(XMLUni::fgDOMValidate, false);
  config->setParameter(XMLUni::fgDOMEntities, false);
  // Project documents have no document type: refusing one keeps out external entities,
  // external DTDs and entity expansion, and with them every access to files or the network.
  config->setParameter(XMLUni::fgDOMDisallowDoctype, true);
  config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
  config->setParameter(XMLUni::fgDOMResourceResolver, static_cast<DOMLSResourceResolver *>(&resolver));
  config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler *>(&errors));

  int result = IO_OK;
  try
  {
    Wrapper4InputSource input(&source, false);
    DOMDocument *document = parser->parse(&input);
    if (source.GetError() != 0)
    {
      ReportReadError(fileName, source.GetError());
      return IO_READ_ERROR;
    }
    if (reporter.GetSawErrors() || !document || !document->getDocumentElement())
    {
      qorErrorMessage("Errors while parsing XML file");
      return IO_PARSE_ERROR;
    }
    if (ElementDepth(document->getDocumentElement(), MaxElementDepth) > MaxElementDepth)
    {
      qorErrorMacro("XML parsing error: the elements of \"" << fileName << "\" nest deeper than "
                                                            << MaxElementDepth << " levels");
      return IO_PARSE_ERROR;
    }
    m_RootElement = new qorXMLElement(document->getDocumentElement(), nullptr, this);
    qorString version;
    if (!qorString::Equals(m_RootElement->GetName(), m_FileType.GetCStr()))
    {
      qorErrorMacro("XML parsing error: wrong file type, expected \""
                    << m_FileType.GetCStr() << "\", found " << m_RootElement->GetName());
      result = IO_WRONG_FILE_TYPE;
    }
    else if (!m_RootElement->GetAttribute("Version", version))
    {
      result = IO_WRONG_VERSION;
    }
    else
    {
      m_DocumentVersion = version;
      const double documentVersion = qorStorageElement::ToDouble(version.GetCStr());
      const double currentVersion = qorStorageElement::ToDouble(m_Version.GetCStr());
      if (!std::isfinite(documentVersion))
      {
        // Not a number compares as neither older nor newer and would slip through.
        qorErrorMacro("XML parsing error: \"" << fileName << "\" has no valid version (\""
                                              << version.GetCStr() << "\")");
        result = IO_WRONG_VERSION;
      }
      else if (documentVersion >= currentVersion)
      {
        if (documentVersion > currentVersion)
        {
          qorWarningMacro("\"" << fileName << "\" was written by a newer program (version "
                               << version.GetCStr() << ", this one reads " << m_Version.GetCStr()
                               << "): what this program does not know of it is not read");
        }
        result = m_Document->Restore(m_RootElement) == QOR_OK ? IO_OK : IO_ERROR;
      }
      else if (documentVersion < 2)
      {
        qorErrorMacro("XML parsing error: wrong file version v"
                      << version.GetCStr() << ", should be > v" << m_Version.GetCStr());
        result = IO_WRONG_VERSION;
      }
      else
      {
        m_RootElement->SetAttributeDouble("Version", currentVersion);
        m_NeedsUpgrade = true;
        result = m_Document->Restore(m_RootElement) == QOR_OK ? IO_OK : IO_ERROR;
      }
      if (result == IO_ERROR)
      {
        qorErrorMacro("The document \"" << fileName << "\" could not be read completely");
      }
    }
  }
  catch (const XMLException &e)
  {
    qorErrorMessage("An error occurred during XML parsing.\n Message: %s",
      ExceptionText(e.getMessage()).GetCStr());
    result = IO_PARSE_ERROR;
  }
  catch (const DOMException &e)
  {
    qorString text;
    text << "DOM-XML Error while parsing file '" << GetParsedURL() << "'\nDOMException code is: "
         << qorString(static_cast<double>(e.code));
    if (e.getMessage())
    {
      text << "DOMException msg is: " << ExceptionText(e.getMessage());
    }
    qorErrorMessage("%s", text.GetCStr());
    result = IO_PARSE_ERROR;
  }
  catch (...)
  {
    qorErrorMessage("An error occurred during XML parsing");
    result = IO_PARSE_ERROR;
  }
  delete m_RootElement;
  m_RootElement = nullptr;
  return result;
}
