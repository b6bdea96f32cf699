#include "appOpAddProsthesisToDB.h"

#include "appPlanningLookups.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesisComponent.h"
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

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>

namespace
{
namespace fs = std::filesystem;

void AddToDBMessage(const wxString &text, const wxString &caption = _("Message"))
{
  qorMessagePresenter::GetPresenter()->Show(text.utf8_str(), caption.utf8_str(), wxOK);
}

/** Takes the private work folder away with everything in it. */
class appAddToDBWorkFolder
{
public:
  explicit appAddToDBWorkFolder(const std::string &folder) : m_Folder(folder) {}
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

/** A model an archive's document lists, with the geometry files its sizes name. */
struct ArchiveModel
{
  int Type;
  std::string Manufacturer;
  std::string Name;
  /** The document's file name. */
  std::string Document;
  std::vector<std::string> Files;
};

/** The geometry files named in the model's subtree, each once. */
std::vector<std::string> DataFiles(qorVME *model)
{
  std::vector<std::string> files;
  qorOp::ForEachInSubtree(model, [&files](qorVME *node) {
    qorTagItem *file = node->GetTagArray()->GetTag(APP_TAG_DB_DATA_FILE);
    const char *name = file && file->GetNumberOfComponents() > 0 ? file->GetValue() : nullptr;
    if (name && *name && std::find(files.begin(), files.end(), name) == files.end())
    {
      files.emplace_back(name);
    }
  });
  return files;
}

/** Adds the models of one document to `models`; false when it is not a model archive's document. */
bool ListModels(const std::string &document, std::vector<ArchiveModel> &models)
{
  const std::unique_ptr<qorVMEStorage> storage(qorVMEStorage::New());
  qorVMERoot *root = storage->GetRoot();
  root->SetName("RootB");
  const std::unique_ptr<qorXDLImporter> importer(qorXDLImporter::New());
  importer->SetRoot(root);
  importer->SetURL(document.c_str());
  static_cast<void>(importer->Restore());
  const std::string fileName = fs::u8path(document).filename().u8string();
  if (root->GetNumberOfChildren() == 0)
  {
    return false;
  }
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
      if (type < 0)
      {
        return false;
      }
      models.push_back({ type, manufacturer->GetName(), model->GetName(), fileName, DataFiles(model) });
    }
  }
  return true;
}

/** Whether the installed file is there and holds other bytes than the archive's. */
bool OtherFile(const fs::path &installed, const fs::path &archived)
{
  std::error_code error;
  if (!fs::exists(fs::symlink_status(installed, error)))
  {
    return false;
  }
  if (!fs::is_regular_file(fs::symlink_status(installed, error)) ||
      !fs::is_regular_file(fs::symlink_status(archived, error)) ||
      fs::file_size(installed, error) != fs::file_size(archived, error) || error)
  {
    return true;
  }
  std::ifstream first(installed, std::ios::binary);
  std::ifstream second(archived, std::ios::binary);
  return !std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                     std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

/**
  Whether the model the database lists already has files other than the archive's. Files it
  lacks are no clash: such a model was listed without them, and stays as it is.
*/
bool OtherModel(const qorString &installedDocument, const ArchiveModel &model, const fs::path &extracted)
{
  qorString path;
  if (installedDocument.IsEmpty() || !appProsthesisDB::GetDataFilePath(installedDocument, path))
  {
    return false;
  }
  const fs::path document = fs::u8path(path.GetCStr());
  if (OtherFile(document, extracted / fs::u8path(model.Document)))
  {
    return true;
  }
  return std::any_of(model.Files.begin(), model.Files.end(), [&](const std::string &file) {
    return appProsthesisDB::IsFileName(file) &&
           OtherFile(document.parent_path() / fs::u8path(file), extracted / fs::u8path(file));
  });
}

/**
  Why the model cannot be loaded from the files the archive brings, as "the file ... <why>";
  empty when it can.
*/
wxString ModelProblem(const ArchiveModel &model, const fs::path &extracted)
{
  for (const std::string &file : model.Files)
  {
    const wxString name = wxString::FromUTF8(file);
    std::error_code error;
    if (!appProsthesisDB::IsFileName(file))
    {
      return wxString::Format(_("the file %s lies outside the model's folder"), name);
    }
    const fs::path path = extracted / fs::u8path(file);
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
    {
      return wxString::Format(_("the file %s is not in the archive"), name);
    }
    vtkSmartPointer<vtkPolyData> surface;
    std::string problem;
    switch (appVMEProsthesisComponent::ReadGeometry(path.c_str(), surface, problem))
    {
      case appVMEProsthesisComponent::GEOMETRY_NOT_DECRYPTED:
        return wxString::Format(_("the file %s cannot be decrypted"), name);
      case appVMEProsthesisComponent::GEOMETRY_NOT_POLYDATA:
        return wxString::Format(_("the file %s holds no surface"), name);
      case appVMEProsthesisComponent::GEOMETRY_DAMAGED:
        return wxString::Format(_("the file %s cannot be read: %s"), name, wxString::FromUTF8(problem));
      default:
        break;
    }
  }
  return wxString();
}

/** Whether the file name is the database's own, in any case. */
bool IsDatabaseFileName(const std::string &name)
{
  return wxString::FromUTF8(name).IsSameAs(appProsthesisDB::FILE_NAME, false);
}

/**
  Copies the archive into a new folder of its own that only the user may enter, which `work`
  receives, and unpacks it there, appending the documents found: nothing is written beside
  the user's archive or into the database yet. Why it could not be unpacked, else empty.
*/
wxString UnpackArchive(const char *archive, std::string &work, std::vector<std::string> &documents)
{
  std::string folder = (fs::temp_directory_path() / "appProsthesisXXXXXX").string();
  if (!mkdtemp(folder.data()))
  {
    const wxString reason = wxString::FromUTF8(std::strerror(errno));
    return wxString::Format(_("no folder could be made to unpack it into (%s)"), reason);
  }
  work = folder;
  const fs::path copy = fs::u8path(work) / fs::u8path(archive).filename();
  std::error_code error;
  if (!fs::copy_file(fs::u8path(archive), copy, error))
  {
    return wxString::Format(_("it could not be copied (%s)"), wxString::FromUTF8(error.message()));
  }
  qorString extracted;
  if (qorZipExtract(qorString(copy.u8string().c_str()), extracted).empty())
  {
    return extracted.IsEmpty() ? _("no folder could be made to unpack it into") : wxString();
  }
  for (const fs::directory_entry &entry :
       fs::directory_iterator(fs::u8path(extracted.GetCStr()), error))
  {
    if (entry.is_regular_file() && entry.path().extension() == ".xdl")
    {
      documents.push_back(entry.path().u8string());
    }
  }
  return wxString();
}

/** A new folder in the database folder named after the archive, with a number when taken. */
fs::path NewModelFolder(const fs::path &database, const fs::path &archive)
{
  // Room is left for the number of the last folder tried, "-9999".
  std::string base = qorSafeFolderName(archive.filename().u8string(), NAME_MAX - 5);
  if (!appProsthesisDB::IsFileName(base) || base[0] == '.' || IsDatabaseFileName(base))
  {
    base = "Archive";
  }
  for (int number = 1; number < 10000; ++number)
  {
    const fs::path folder =
      database / fs::u8path(number == 1 ? base : base + "-" + std::to_string(number));
    std::error_code error;
    if (fs::create_directory(folder, error))
    {
      return folder;
    }
    if (error && error != std::errc::file_exists)
    {
      break;
    }
  }
  return fs::path();
}
} // namespace

appOpAddProsthesisToDB::appOpAddProsthesisToDB(const char *label)
  : qorOp(label)
{
  m_OpKind = OPTYPE_OP;
  m_CanUndo = true;
  m_InputPreserving = true;
}

std::unique_ptr<qorOp> appOpAddProsthesisToDB::Copy()
{
  auto copy = CopyAs<appOpAddProsthesisToDB>();
  copy->m_ArchiveName = m_ArchiveName;
  return copy;
}

void appOpAddProsthesisToDB::OpRun()
{
  if (m_ArchiveName.IsEmpty())
  {
    m_ArchiveName = qorGetOpenFile(qorGetDocumentsDirectory().c_str(),
                                   "zip Data (*.zip)|*.zip;*.ZIP",
                                   _("Choose prosthesis file").utf8_str())
                      .c_str();
  }
  wxString present;
  const int result = AddArchive(m_ArchiveName, present);
  if (result == QOR_OK && !present.empty())
  {
    AddToDBMessage(present);
  }
  OpStop(result == QOR_OK ? OP_RUN_OK : OP_RUN_CANCEL);
}

void appOpAddProsthesisToDB::OpStop(int result)
{
  qorEvent end(this, result);
  Send(end);
}

bool appOpAddProsthesisToDB::ImportArchive(const char *archiveName)
{
  m_ArchiveName = archiveName;
  wxString present;
  return AddArchive(m_ArchiveName, present) == QOR_OK;
}

std::vector<std::string> appOpAddProsthesisToDB::ExtractArchive(const char *archive,
                                                                 std::string &folder)
{
  std::vector<std::string> documents;
  folder.clear();
  std::optional<wxBusyInfo> busy;
  if (qorHasGUIApplication())
  {
    busy.emplace(wxBusyInfoFlags().Label(_("Please wait - Opening ZIP file")));
  }
  const wxString problem =
    archive && qorIsRegularFile(archive) ? UnpackArchive(archive, folder, documents) : wxString();
  std::sort(documents.begin(), documents.end());
  if (!problem.empty())
  {
    AddToDBMessage(wxString::Format(_("The prosthesis archive %s cannot be unpacked: %s."),
                                    wxString::FromUTF8(fs::u8path(archive).filename().u8string()),
                                    problem),
                   _("Error"));
  }
  else if (documents.empty())
  {
    AddToDBMessage(_("compressed archive is not a valid xdl file!"), _("Error"));
  }
  return documents;
}

int appOpAddProsthesisToDB::AddArchive(const qorString &archive, wxString &present)
{
  if (archive.IsEmpty() || !qorIsRegularFile(archive))
  {
    AddToDBMessage(_("Error Open DB!"));
    return QOR_ERROR;
  }
  std::string work;
  const std::vector<std::string> documents = ExtractArchive(archive, work);
  const appAddToDBWorkFolder cleanUp(work);
  if (documents.empty())
  {
    AddToDBMessage(_("Error Open DB!"));
    return QOR_ERROR;
  }
  const fs::path extracted = fs::u8path(documents.front()).parent_path();
  std::error_code error;
  for (const fs::directory_entry &entry : fs::directory_iterator(extracted, error))
  {
    // The archive must not bring a database of its own in place of the user's.
    if (IsDatabaseFileName(entry.path().filename().u8string()))
    {
      AddToDBMessage(_("The archive holds a prosthesis database file: nothing was added."));
      return QOR_ERROR;
    }
  }

  qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
  // Saving over a database that could not be read would lose the models it lists.
  if (qorIsRegularFile(db->GetFileName()) && db->LoadDB() != QOR_OK)
  {
    AddToDBMessage(_("The prosthesis database cannot be read: nothing was added."));
    return QOR_ERROR;
  }
  std::vector<ArchiveModel> models;
  for (const std::string &document : documents)
  {
    if (!ListModels(document, models))
    {
      qorLogMessage("%s is not a prosthesis model document: the archive is not added.",
                    fs::u8path(document).filename().u8string().c_str());
      return QOR_ERROR;
    }
  }

  // Every model the archive lists must load from its files, and one the database lists
  // already must not come with other files: otherwise nothing is added.
  const wxString archiveName = wxString::FromUTF8(fs::u8path(archive.GetCStr()).filename().u8string());
  std::vector<const ArchiveModel *> added;
  std::set<std::tuple<int, std::string, std::string>> seen;
  for (const ArchiveModel &model : models)
  {
    if (!seen.emplace(model.Type, model.Manufacturer, model.Name).second)
    {
      qorLogMessage("Model: %s already added", model.Name.c_str());
      continue;
    }
    const appModelList *listed = db->GetList(model.Type).GetModels(model.Manufacturer.c_str());
    if (listed && listed->HasModel(model.Name.c_str()))
    {
      if (OtherModel(listed->FindFileName(model.Name.c_str()), model, extracted))
      {
        AddToDBMessage(wxString::Format(
          _("The prosthesis archive %s was not added: the model \"%s\" of %s is in the database "
            "already, with other files."),
          archiveName, wxString::FromUTF8(model.Name), wxString::FromUTF8(model.Manufacturer)));
        return QOR_ERROR;
      }
      qorLogMessage("Model: %s already added", model.Name.c_str());
      present << (present.empty() ? "" : "\n")
              << wxString::Format(_("The model \"%s\" of %s is in the database already."),
                                  wxString::FromUTF8(model.Name),
                                  wxString::FromUTF8(model.Manufacturer));
      continue;
    }
    const wxString problem = ModelProblem(model, extracted);
    if (!problem.empty())
    {
      AddToDBMessage(wxString::Format(
        _("The prosthesis archive %s was not added: in the model \"%s\", %s."),
        archiveName, wxString::FromUTF8(model.Name), problem));
      return QOR_ERROR;
    }
    added.push_back(&model);
  }
  if (added.empty())
  {
    return QOR_OK;
  }

  // The new models' files go into a folder of their own: no installed model's file is
  // touched, whatever the names the archive uses.
  const fs::path database = fs::u8path(appProsthesisDB::GetDataBaseDirectory());
  fs::path folder;
  if (qorGUIApplicationSettings::MakeUserFolder(database.u8string().c_str()))
  {
    folder = NewModelFolder(database, fs::u8path(archive.GetCStr()));
  }
  bool copied = !folder.empty();
  std::set<std::string> files;
  for (const ArchiveModel *model : added)
  {
    files.insert(model->Document);
    files.insert(model->Files.begin(), model->Files.end());
    db->AddModel(model->Manufacturer.c_str(), model->Name.c_str(),
                 (folder.filename().u8string() + "/" + model->Document).c_str(), model->Type);
  }
  for (const std::string &file : files)
  {
    copied = copied && fs::copy_file(extracted / fs::u8path(file), folder / fs::u8path(file), error);
  }
  if (!copied || db->SaveDB() != QOR_OK)
  {
    if (!folder.empty())
    {
      fs::remove_all(folder, error);
    }
    AddToDBMessage(_("The prosthesis database could not be saved."));
    return QOR_ERROR;
  }
  return QOR_OK;
}
