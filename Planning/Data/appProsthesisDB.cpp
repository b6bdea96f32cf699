/*
 * Loads and saves the prosthesis database. It is an XML file with a DB root carrying a Version,
 * type elements ACETABULAR and FEMORAL, MANUFACTURE elements, and MODEL elements with Name and
 * FileName. `LoadDB` reads the file's bytes and reuses a process-wide cache when they match the
 * bytes last parsed; otherwise it parses them into fresh lists. Those lists replace the object's
 * lists only when the load succeeds. `SaveDB` serialises both lists back into the same shape in
 * memory, then replaces the file through a temporary file and a rename.
 */
#include "appProsthesisDB.h"

#include "jyuDOMTreeErrorReporter.h"
#include "qorDesktopHelpers.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorXMLStorage.h"
#include "qorXMLString.h"

#include <wx/intl.h>
#include <wx/defs.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace xercesc;

namespace
{
// The root's Version attribute must equal this string exactly for a load to succeed, and a save
// writes it.
const char DBVersion[] = "1.1";

/**
  The bytes of the database file last parsed, with its lists: every prosthesis build and
  "Modify" loads the database, and an unchanged file is not parsed again.
*/
struct appProsthesisDBCache
{
  // A single cache is shared by every database object, and `Lock` guards all of its fields.
  std::mutex Lock;
  bool Valid = false;
  std::string Bytes;
  appProsthesisList Acetabular;
  appProsthesisList Femoral;
  // This counts the parses that were started. It is raised before parsing, so a parse that fails
  // still counts.
  int Parses = 0;
};

appProsthesisDBCache &appProsthesisDBLoaded()
{
  // A function-local static, created on first use with thread-safe initialisation.
  static appProsthesisDBCache cache;
  return cache;
}

// This is called only after a successful parse, so `Valid` marks bytes that are known to load.
void appProsthesisDBRemember(std::string bytes,
                             const appProsthesisList &acetabular,
                             const appProsthesisList &femoral)
{
  appProsthesisDBCache &cache = appProsthesisDBLoaded();
  const std::lock_guard<std::mutex> lock(cache.Lock);
  cache.Bytes = std::move(bytes);
  cache.Acetabular = acetabular;
  cache.Femoral = femoral;
  cache.Valid = true;
}

bool appProsthesisDBIsNamed(const DOMNode *node, const char *name)
{
  // Only elements can match; text and comment nodes give false.
  return node && node->getNodeType() == DOMNode::ELEMENT_NODE &&
         XMLString::equals(node->getNodeName(), qorXMLString(name));
}

qorString appProsthesisDBAttribute(const DOMElement *element, const char *name)
{
  // An absent attribute gives an empty string, since DOM's getAttribute returns empty for it.
  qorXMLString value(element->getAttribute(qorXMLString(name)));
  return qorString(value.GetCStr());
}

/** Adds the models of one type element ("ACETABULAR" or "FEMORAL") to the list. */
void appProsthesisDBReadType(const DOMNode *typeElement, appProsthesisList &list)
{
  for (DOMNode *m = typeElement->getFirstChild(); m; m = m->getNextSibling())
  {
    // Only MANUFACTURE children are read; any other child is ignored.
    if (!appProsthesisDBIsNamed(m, "MANUFACTURE"))
    {
      continue;
    }
    const qorString manufacturer =
      appProsthesisDBAttribute(static_cast<DOMElement *>(m), "Name");
    for (DOMNode *model = m->getFirstChild(); model; model = model->getNextSibling())
    {
      if (appProsthesisDBIsNamed(model, "MODEL"))
      {
        const DOMElement *element = static_cast<DOMElement *>(model);
        list.AddModel(manufacturer,
                      appProsthesisDBAttribute(element, "Name"),
                      appProsthesisDBAttribute(element, "FileName"));
      }
    }
  }
}

DOMElement *appProsthesisDBWriteType(DOMDocument *document,
                                     const char *name,
                                     const appProsthesisList &list)
{
  DOMElement *typeElement = document->createElement(qorXMLString(name));
  // The element follows the list's order, so a save keeps manufacturers and models in that order.
  for (int i = 0; i < list.GetNumberOfManufacturers(); ++i)
  {
    const qorString manufacturer = list.GetManufacturer(i);
    DOMElement *m = document->createElement(qorXMLString("MANUFACTURE"));
    m->setAttribute(qorXMLString("Name"), qorXMLString(manufacturer));
    const appModelList *models = list.GetModels(manufacturer);
    // When `models` is null, the manufacturer is written with no models.
    for (int j = 0; models && j < models->GetNumberOfModels(); ++j)
    {
      DOMElement *model = document->createElement(qorXMLString("MODEL"));
      model->setAttribute(qorXMLString("Name"), qorXMLString(models->GetModel(j)));
      model->setAttribute(qorXMLString("FileName"), qorXMLString(models->GetFileName(j)));
      m->appendChild(model);
    }
    typeElement->appendChild(m);
  }
  return typeElement;
}

/** The serialised document, pretty-printed with carriage returns; false on failure. */
bool appProsthesisDBSerialize(const appProsthesisList &acetabular,
                              const appProsthesisList &femoral,
                              MemBufFormatTarget &target)
{
  DOMImplementation *implementation =
    DOMImplementationRegistry::getDOMImplementation(qorXMLString("LS"));
  if (!implementation)
  {
    return false;
  }
  // The document, serializer and output are released by their deleters on every return path,
  // including exceptions.
  std::unique_ptr<DOMDocument, void (*)(DOMDocument *)> document(
    implementation->createDocument(nullptr, qorXMLString("DB"), nullptr),
    [](DOMDocument *d) { d->release(); });
  document->setXmlStandalone(true);
  document->setXmlVersion(qorXMLString("1.0"));
  DOMElement *root = document->getDocumentElement();
  root->setAttribute(qorXMLString("Version"), qorXMLString(DBVersion));
  root->appendChild(appProsthesisDBWriteType(document.get(), "ACETABULAR", acetabular));
  root->appendChild(appProsthesisDBWriteType(document.get(), "FEMORAL", femoral));

  DOMImplementationLS *ls = static_cast<DOMImplementationLS *>(implementation);
  std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer *)> serializer(
    ls->createLSSerializer(), [](DOMLSSerializer *s) { s->release(); });
  // Lines end with a carriage return alone.
  serializer->setNewLine(qorXMLString("\r"));
  DOMConfiguration *config = serializer->getDomConfig();
  for (const XMLCh *feature :
       { XMLUni::fgDOMWRTDiscardDefaultContent, XMLUni::fgDOMWRTFormatPrettyPrint })
  {
    // A feature the serializer cannot take is skipped, so setting it cannot throw.
    if (config->canSetParameter(feature, true))
    {
      config->setParameter(feature, true);
    }
  }
  // No blank line between the root's children.
  config->setParameter(XMLUni::fgDOMWRTXercesPrettyPrint, false);
  std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput *)> output(
    ls->createLSOutput(), [](DOMLSOutput *o) { o->release(); });
  output->setEncoding(XMLUni::fgUTF8EncodingString);
  // The serializer writes into `target`, a memory buffer; the file is written later, and only if
  // serialisation succeeded.
  output->setByteStream(&target);
  return serializer->write(document.get(), output.get());
}

/** Writes the bytes to a new file beside `path` and renames it over `path`. */
bool appProsthesisDBReplaceFile(const std::string &path, const XMLByte *bytes, XMLSize_t size)
{
  // The temporary file sits in the target's folder, or in the current directory when `path` has
  // none. This keeps the rename within one file system.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::string temporary =
    ((folder.empty() ? std::filesystem::path(".") : folder) / ".ProsthesisDB.XXXXXX").string();
  // `mkstemp` fills in the XXXXXX and creates the file exclusively.
  const int fd = mkstemp(temporary.data());
  if (fd < 0)
  {
    return false;
  }
  // The new file is readable as the one it replaces, or as a new file of the user's.
  struct stat old;
  // The new file takes the old file's permission bits when the old file exists, and 0644
  // otherwise.
  bool written = fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644) == 0;
  // A partial write continues from `done`, and a write interrupted by a signal is retried.
  for (XMLSize_t done = 0; written && done < size;)
  {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n > 0)
    {
      done += static_cast<XMLSize_t>(n);
    }
    else if (n < 0 && errno != EINTR)
    {
      written = false;
    }
  }
  // The data is flushed before the rename, so the contents are on disk when the file takes the
  // database's name. The file is closed even when writing failed.
  written = written && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  // On any failure the temporary file is removed and the existing database file stays as it was.
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
  {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
} // namespace

appProsthesisDB::appProsthesisDB()
  : m_FileName((GetDataBaseDirectory() + "/" + FILE_NAME).c_str())
{
}

std::string appProsthesisDB::GetDataBaseDirectory()
{
  return qorGetAppDataDirectory() + "/" + FOLDER_NAME;
}

bool appProsthesisDB::IsFileName(const std::string &name)
{
  // Accepts a single path component only: not empty, not "." or "..", and containing no slash or
  // backslash.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

bool appProsthesisDB::GetDataFilePath(const char *name, qorString &path)
{
  const std::string text = name ? name : "";
  const size_t slash = text.find('/');
  // Accepts an empty name (the folder itself), a bare file name, or one subfolder plus a file
  // name. For example, "Acme/cup.dat" gives folder/Acme/cup.dat. "../x" fails because ".." is not
  // a file name, and "a/b/c" fails because "b/c" contains a slash.
  const bool inside = slash == std::string::npos
                        ? text.empty() || IsFileName(text)
                        : IsFileName(text.substr(0, slash)) && IsFileName(text.substr(slash + 1));
  if (!inside)
  {
    qorString message = _("The prosthesis database names a file outside its folder: ");
    message << text.c_str();
    qorMessagePresenter::GetPresenter()->Show(message, _("Message").utf8_str(), wxOK);
    return false;
  }
  path = GetDataBaseDirectory().c_str();
  if (!text.empty())
  {
    path << "/" << text.c_str();
  }
  return true;
}

appProsthesisList &appProsthesisDB::GetList(int type)
{
  // Any type other than ACETABULAR selects the femoral list.
  return type == ACETABULAR ? m_Acetabular : m_Femoral;
}

void appProsthesisDB::AddModel(const char *manufacturer,
                               const char *model,
                               const char *fileName,
                               int type)
{
  GetList(type).AddModel(manufacturer, model, fileName);
}

qorResult appProsthesisDB::LoadDB()
{
  if (!qorXMLStorage::InitializeXMLLibrary())
  {
    return QOR_ERROR;
  }
  // Neither a missing file nor a FIFO or device is read.
  std::ifstream in;
  // A missing or non-regular file leaves the stream closed, so the read gives nothing and the
  // `is_open` check fails.
  if (qorIsRegularFile(GetFileName()))
  {
    in.open(GetFileName(), std::ios::binary);
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad())
  {
    qorErrorMessage("Errors while parsing XML file");
    return QOR_ERROR;
  }
  {
    appProsthesisDBCache &cache = appProsthesisDBLoaded();
    const std::lock_guard<std::mutex> lock(cache.Lock);
    // When the file is byte-for-byte equal to the cached bytes, the cached lists are copied
    // without parsing. The file's contents decide this, not its time stamp.
    if (cache.Valid && cache.Bytes == bytes)
    {
      m_Acetabular = cache.Acetabular;
      m_Femoral = cache.Femoral;
      qorLogMessage("%s", _("DB Loaded").utf8_str().data());
      return QOR_OK;
    }
    ++cache.Parses;
  }
  DOMImplementation *implementation =
    DOMImplementationRegistry::getDOMImplementation(qorXMLString("LS"));
  if (!implementation)
  {
    return QOR_ERROR;
  }
  try
  {
    std::unique_ptr<DOMLSParser, void (*)(DOMLSParser *)> parser(
      static_cast<DOMImplementationLS *>(implementation)
        ->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr),
      [](DOMLSParser *p) { p->release(); });
    jyuDOMTreeErrorReporter reporter;
    DOMConfiguration *config = parser->getDomConfig();
    config->setParameter(XMLUni::fgDOMNamespaces, false);
    config->setParameter(XMLUni::fgXercesSchema, false);
    config->setParameter(XMLUni::fgDOMValidateIfSchema, true);
    // The database has no document type: refusing one keeps out every external entity.
    config->setParameter(XMLUni::fgDOMDisallowDoctype, true);
    config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler *>(&reporter));

    // The parser reads the bytes already in memory, so the cache compares exactly what was parsed.
    // The buffer is not adopted, and the file name serves as the buffer's id.
    MemBufInputSource source(
      reinterpret_cast<const XMLByte *>(bytes.data()), bytes.size(), GetFileName(), false);
    Wrapper4InputSource input(&source, false);
    DOMDocument *document = parser->parse(&input);
    // Any error the reporter saw fails the load, even when a document came back.
    if (reporter.GetSawErrors() || !document || !document->getDocumentElement())
    {
      qorErrorMessage("Errors while parsing XML file");
      return QOR_ERROR;
    }
    const DOMElement *root = document->getDocumentElement();
    if (!appProsthesisDBIsNamed(root, "DB"))
    {
      qorLogMessage("Wrong DB check root node");
      return QOR_ERROR;
    }
    // This is an exact string comparison: "1.10" or a missing attribute fails.
    const qorString version = appProsthesisDBAttribute(root, "Version");
    if (version != DBVersion)
    {
      qorLogMessage("Wrong DB Version:\n DB version:%s, Software Version:%s",
                    version.GetCStr(),
                    DBVersion);
      return QOR_ERROR;
    }
    // Read into new lists, so that nothing of a failed load reaches the database.
    appProsthesisList acetabular;
    appProsthesisList femoral;
    for (DOMNode *child = root->getFirstChild(); child; child = child->getNextSibling())
    {
      // The indentation and comments between the type elements are no node types.
      if (child->getNodeType() != DOMNode::ELEMENT_NODE)
      {
        continue;
      }
      if (appProsthesisDBIsNamed(child, "ACETABULAR"))
      {
        appProsthesisDBReadType(child, acetabular);
      }
      else if (appProsthesisDBIsNamed(child, "FEMORAL"))
      {
        appProsthesisDBReadType(child, femoral);
      }
      else
      {
        // Unknown type elements are logged and skipped, and the load still succeeds.
        qorLogMessage("Unknown Prosthesis node type");
      }
    }
    // The cache receives copies first; only then are the new lists moved into this object.
    appProsthesisDBRemember(bytes, acetabular, femoral);
    m_Acetabular = std::move(acetabular);
    m_Femoral = std::move(femoral);
  }
  catch (...)
  {
    // Any exception from parsing or building the lists fails the load, and this object's lists
    // stay unchanged.
    return QOR_ERROR;
  }
  qorLogMessage("%s", _("DB Loaded").utf8_str().data());
  return QOR_OK;
}

int appProsthesisDB::GetNumberOfParses()
{
  appProsthesisDBCache &cache = appProsthesisDBLoaded();
  const std::lock_guard<std::mutex> lock(cache.Lock);
  return cache.Parses;
}

qorResult appProsthesisDB::SaveDB()
{
  if (!qorXMLStorage::InitializeXMLLibrary())
  {
    return QOR_ERROR;
  }
  try
  {
    MemBufFormatTarget target;
    // The document is serialised into memory first, so a failed serialisation never touches the
    // file.
    if (!appProsthesisDBSerialize(m_Acetabular, m_Femoral, target) ||
        !appProsthesisDBReplaceFile(GetFileName(), target.getRawBuffer(), target.getLen()))
    {
      return QOR_ERROR;
    }
  }
  catch (...)
  {
    return QOR_ERROR;
  }
  qorLogMessage("New DB has been written %s", GetFileName());
  return QOR_OK;
}

void appProsthesisDB::Print(std::ostream &os, const int tabs) const
{
  Superclass::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "File: " << m_FileName.GetCStr() << std::endl;
  // Both lists are printed in one loop, Acetabular first. Each model appears as "manufacturer /
  // model: file".
  const struct
  {
    const char *Name;
    const appProsthesisList &List;
  } lists[] = { { "Acetabular", m_Acetabular }, { "Femoral", m_Femoral } };
  for (const auto &list : lists)
  {
    os << indent << list.Name << ":" << std::endl;
    for (int i = 0; i < list.List.GetNumberOfManufacturers(); ++i)
    {
      const qorString manufacturer = list.List.GetManufacturer(i);
      const appModelList *models = list.List.GetModels(manufacturer);
      for (int j = 0; j < models->GetNumberOfModels(); ++j)
      {
        os << indent << "  " << manufacturer.GetCStr() << " / " << models->GetModel(j).GetCStr()
           << ": " << models->GetFileName(j).GetCStr() << std::endl;
      }
    }
  }
}
