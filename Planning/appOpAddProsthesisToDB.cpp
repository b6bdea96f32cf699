/*
 * Adds the prosthesis models found in a zip archive to the prosthesis database. OpRun asks the
 * user for an archive when none is set, and ImportArchive takes one directly. Both go through
 * AddArchive, which has ExtractArchive copy the archive into a private temporary folder and unpack
 * it there. AddArchive then lists the models of every ".xdl" document into a database loaded from
 * its file, copies the unpacked files and the archive into the database folder, and saves. The
 * work folder is removed whenever AddArchive returns, and every failing step returns before the
 * database is saved.
 */
#include "appOpAddProsthesisToDB.h"

#include "appPlanningLookups.h"
#include "appProsthesisDB.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUIApplicationSettings.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorXDLImporter.h"
#include "qorZipExtract.h"

#include <wx/busyinfo.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

// Both strings reach the presenter as UTF-8 with a single OK button; the caption is the translated
// "Message" unless one is given.
void AddToDBMessage(const wxString &text, const wxString &caption = _("Message"))
{
  qorMessagePresenter::GetPresenter()->Show(text.utf8_str(), caption.utf8_str(), wxOK);
}

/** Takes the private work folder away with everything in it. */
class appAddToDBWorkFolder
{
public:
  explicit appAddToDBWorkFolder(const std::string &folder) : m_Folder(folder) {}
  // An empty path means ExtractArchive made no folder, so nothing is removed; the error_code
  // overload keeps a failed removal from throwing out of the destructor.
  ~appAddToDBWorkFolder()
  {
    if (!m_Folder.empty())
    {
      std::error_code ignored;
      fs::remove_all(fs::u8path(m_Folder), ignored);
    }
  }
  appAddToDBWorkFolder(const appAddToDBWorkFolder &) = delete;
  appAddToDBWorkFolder &operator=(const appAddToDBWorkFolder &) = delete;

private:
  std::string m_Folder;
};

/** The archive's type of a model node: 0 acetabular, 1 femoral, -1 for none of them. */
int ModelType(qorVME *model)
{
  // A missing tag, or a tag without a value, counts as neither type.
  qorTagItem *tag = model->GetTagArray()->GetTag(APP_TAG_MODEL_COMPONENT_TYPE);
  const char *value = tag ? tag->GetValue() : nullptr;
  if (value && qorString::Equals(value, APP_COMPONENT_TYPE_FEMORAL))
  {
    return appProsthesisDB::FEMORAL;
  }
  if (value && qorString::Equals(value, APP_COMPONENT_TYPE_ACETABULAR))
  {
    return appProsthesisDB::ACETABULAR;
  }
  return -1;
}

/** Lists the models of one document in `db`; false when the document is not a model archive's. */
bool ListModels(const std::string &document, appProsthesisDB *db)
{
  const std::unique_ptr<qorVMEStorage> storage(qorVMEStorage::New());
  qorVMERoot *root = storage->GetRoot();
  root->SetName("RootB");
  const std::unique_ptr<qorXDLImporter> importer(qorXDLImporter::New());
  importer->SetRoot(root);
  importer->SetURL(document.c_str());
  // The result of Restore is ignored; a document that loads nothing leaves the root empty and is
  // rejected just below.
  static_cast<void>(importer->Restore());
  const std::string fileName = fs::u8path(document).filename().u8string();
  if (root->GetNumberOfChildren() == 0)
  {
    return false;
  }
  // The expected layout is root, then one node per top child whose first child is the
  // manufacturer, then the models; only that first child of each top node is read.
  for (int t = 0; t < root->GetNumberOfChildren(); ++t)
  {
    qorVME *manufacturer = root->GetChild(t)->GetFirstChild();
    if (!manufacturer)
    {
      return false;
    }
    for (int m = 0; m < manufacturer->GetNumberOfChildren(); ++m)
    {
      qorVME *model = manufacturer->GetChild(m);
      const int type = ModelType(model);
      // One model of unknown type rejects the whole document, although models listed before it are
      // already in `db`; AddArchive then returns without saving.
      if (type < 0)
      {
        return false;
      }
      // The stored file name is the document's bare name, not its full path.
      db->AddModel(manufacturer->GetName(), model->GetName(), fileName.c_str(), type);
    }
  }
  return true;
}

/** Whether the file name is the database's own, in any case. */
bool IsDatabaseFileName(const std::string &name)
{
  // The comparison ignores case, so an upper-case spelling of the database name also matches.
  return wxString::FromUTF8(name).IsSameAs(appProsthesisDB::FILE_NAME, false);
}
} // namespace

appOpAddProsthesisToDB::appOpAddProsthesisToDB(const char *label)
  : qorOp(label)
{
  m_OpKind = OPTYPE_OP;
  m_CanUndo = true;
  m_InputPreserving = true;
}

// Only the archive name is carried over to the copy.
std::unique_ptr<qorOp> appOpAddProsthesisToDB::Copy()
{
  auto copy = std::make_unique<appOpAddProsthesisToDB>(m_Label);
  copy->m_ArchiveName = m_ArchiveName;
  return copy;
}

void appOpAddProsthesisToDB::OpRun()
{
  if (m_ArchiveName.IsEmpty())
  {
    // If the name is still empty after the dialog, it fails AddArchive's first check and the
    // operation ends with OP_RUN_CANCEL.
    m_ArchiveName = qorGetOpenFile(qorGetDocumentsDirectory().c_str(),
                                   "zip Data (*.zip)|*.zip;*.ZIP",
                                   _("Choose prosthesis file").utf8_str())
                      .c_str();
  }
  OpStop(AddArchive(m_ArchiveName) == QOR_OK ? OP_RUN_OK : OP_RUN_CANCEL);
}

void appOpAddProsthesisToDB::OpStop(int result)
{
  qorEvent end(this, result);
  Send(end);
}

bool appOpAddProsthesisToDB::ImportArchive(const char *archiveName)
{
  // The name is kept so that a later Copy carries it; the result is true only for QOR_OK.
  m_ArchiveName = archiveName;
  return AddArchive(m_ArchiveName) == QOR_OK;
}

std::vector<std::string> appOpAddProsthesisToDB::ExtractArchive(const char *archive,
                                                                 std::string &folder)
{
  std::vector<std::string> documents;
  // `folder` is set as soon as the work folder exists, even when later steps fail, so the caller
  // can always remove it.
  folder.clear();
  // The busy notice appears only with a GUI and stays up until the function returns.
  std::optional<wxBusyInfo> busy;
  if (qorHasGUIApplication())
  {
    busy.emplace(wxBusyInfoFlags().Label(_("Please wait - Opening ZIP file")));
  }
  // The archive is copied into a folder of its own that only the user may enter, and
  // unpacked there: nothing is written beside the user's archive or into the database yet.
  std::string work = (fs::temp_directory_path() / "appProsthesisXXXXXX").string();
  // mkdtemp replaces the trailing "XXXXXX" in place, which is why the string's own writable buffer
  // is passed.
  if (archive && qorIsRegularFile(archive) && mkdtemp(work.data()))
  {
    folder = work;
    const fs::path copy = fs::u8path(work) / fs::u8path(archive).filename();
    std::error_code error;
    qorString extracted;
    if (fs::copy_file(fs::u8path(archive), copy, error) &&
        !qorZipExtract(qorString(copy.u8string().c_str()), extracted).empty())
    {
      // Only the top level of the unpacked folder is scanned.
      for (const fs::directory_entry &entry : fs::directory_iterator(fs::u8path(extracted.GetCStr()), error))
      {
        // The extension test is case-sensitive: "a.XDL" is not listed.
        if (entry.is_regular_file() && entry.path().extension() == ".xdl")
        {
          documents.push_back(entry.path().u8string());
        }
      }
    }
  }
  // Sorting fixes the order in which AddArchive lists the documents, and which one it takes the
  // folder from.
  std::sort(documents.begin(), documents.end());
  if (documents.empty())
  {
    AddToDBMessage(_("compressed archive is not a valid xdl file!"), _("Error"));
  }
  return documents;
}

int appOpAddProsthesisToDB::AddArchive(const qorString &archive)
{
  if (archive.IsEmpty() || !qorIsRegularFile(archive))
  {
    AddToDBMessage(_("Error Open DB!"));
    return QOR_ERROR;
  }
  std::string work;
  const std::vector<std::string> documents = ExtractArchive(archive, work);
  // Declared after ExtractArchive has filled `work`, so the folder is removed on every return
  // below, errors included.
  const appAddToDBWorkFolder cleanUp(work);
  if (documents.empty())
  {
    AddToDBMessage(_("Error Open DB!"));
    return QOR_ERROR;
  }
  // All documents lie in the same unpacked folder, so the first one's parent names it.
  const fs::path extracted = fs::u8path(documents.front()).parent_path();
  std::vector<fs::path> files;
  std::error_code error;
  // Every regular file beside the documents is collected to be copied into the database folder.
  for (const fs::directory_entry &entry : fs::directory_iterator(extracted, error))
  {
    if (!entry.is_regular_file())
    {
      continue;
    }
    // The archive must not bring a database of its own in place of the user's.
    if (IsDatabaseFileName(entry.path().filename().u8string()))
    {
      AddToDBMessage(_("The archive holds a prosthesis database file: nothing was added."));
      return QOR_ERROR;
    }
    files.push_back(entry.path());
  }

  // The database is loaded only when its file exists, so a first import starts from an empty list.
  qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
  // Saving over a database that could not be read would lose the models it lists.
  if (qorIsRegularFile(db->GetFileName()) && db->LoadDB() != QOR_OK)
  {
    AddToDBMessage(_("The prosthesis database cannot be read: nothing was added."));
    return QOR_ERROR;
  }
  // A single document that is not a model document aborts the whole archive before anything is
  // copied or saved.
  for (const std::string &document : documents)
  {
    if (!ListModels(document, db))
    {
      qorLogMessage("%s is not a prosthesis model document: the archive is not added.",
                    fs::u8path(document).filename().u8string().c_str());
      return QOR_ERROR;
    }
  }

  const std::string folder = appProsthesisDB::GetDataBaseDirectory();
  // `copied` starts as whether the database folder exists or could be made for the user alone.
  bool copied = qorGUIApplicationSettings::MakeUserFolder(folder.c_str());
  const fs::path archiveCopy = fs::u8path(folder) / fs::u8path(archive.GetCStr()).filename();
  // The archive itself is copied as well, unless its name is the database's file name.
  if (copied && !IsDatabaseFileName(archiveCopy.filename().u8string()))
  {
    files.push_back(fs::u8path(archive.GetCStr()));
  }
  for (const fs::path &file : files)
  {
    // Once one copy fails, the `&&` skips every later file; files of the same name are
    // overwritten.
    copied = copied && fs::copy_file(file, fs::u8path(folder) / file.filename(),
                                     fs::copy_options::overwrite_existing, error);
  }
  // The database is saved only after every copy succeeded.
  if (!copied || db->SaveDB() != QOR_OK)
  {
    AddToDBMessage(_("The prosthesis database could not be saved."));
    return QOR_ERROR;
  }
  return QOR_OK;
}
