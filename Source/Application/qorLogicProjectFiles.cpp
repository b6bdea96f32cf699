/*
 * Carries the project-file commands to the node and operation managers reached through the logic.
 * Open and OpenRecent first ask the node manager to confirm and save the current work, while Save
 * and SaveAs first point its save dialog at the last user folder. CreateStorage answers the node
 * manager's request for a storage: the old tree and undo history are let go, a new storage is
 * swapped into the event, and only then is the old one deleted. WriteRecoveryCopy picks a fresh,
 * time-stamped folder beside the project and asks the node manager to store a copy there.
 */
#include "qorLogicProjectFiles.h"

#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUIApplicationSettings.h"
#include "qorGUIMDIFrame.h"
#include "qorLog.h"
#include "qorLogicWithManagers.h"
#include "qorMessagePresenter.h"
#include "qorOpImporterSTL.h"
#include "qorOpImporterVTK.h"
#include "qorOpManager.h"
#include "qorResult.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
/** 0 when the file opens for reading, else the system's error number. */
int OpenError(const char *file)
{
  // The file is opened only to learn whether reading is allowed. O_CLOEXEC keeps the descriptor
  // out of any child process started before the close.
  const int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    // errno is returned at once, before close or any other call can change it.
    return errno;
  }
  close(fd);
  return 0;
}

/** The name of a new folder beside `folder` for the recovery copy of `base`. */
std::string RecoveryFolder(const std::string &folder, const std::string &base)
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than a shared static one.
  localtime_r(&now, &local);
  // The 32 bytes hold the 15 characters of a four-digit-year stamp and its terminator.
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d_%H%M%S", &local);
  const std::string first = folder + "/" + base + "_recovery_" + stamp;
  std::string candidate = first;
  // Two copies written within the same second share a stamp. The loop tries first_2, first_3 and
  // so on until nothing of that name exists.
  for (int n = 2; wxFileName::Exists(wxString::FromUTF8(candidate)); ++n)
  {
    candidate = first + "_" + std::to_string(n);
  }
  return candidate;
}
} // namespace

qorLogicProjectFiles::qorLogicProjectFiles(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

const char *qorLogicProjectFiles::ProjectFile(const qorVMEManager &manager)
{
  // An empty zip name means the project is not compressed, so the document's own file name is the
  // one opened or saved.
  return *manager.GetZipFileName() ? manager.GetZipFileName() : manager.GetFileName();
}

void qorLogicProjectFiles::CreateStorage(qorEvent &event)
{
  qorVMEManager *manager = m_Logic.GetVMEManager();
  qorVMEStorage *old = qorVMEStorage::SafeDownCast(event.GetQorObject());
  if (old && manager)
  {
    // The node manager lets go of the old tree's root before the storage holding it is deleted
    // below.
    manager->NotifyRemoving(old->GetRoot());
  }
  if (qorOpManager *operations = m_Logic.GetOpManager())
  {
    // Undo and redo would act on the nodes of the tree that goes, the clipboard holds one.
    operations->VmeSelected(nullptr);
    operations->ClearUndoStack();
  }
  // The new storage reports to the node manager and replaces the old one in the event, which
  // carries it back to the asker.
  qorVMEStorage *created = qorVMEStorage::New();
  created->SetListener(manager);
  event.SetQorObject(created);
  if (old)
  {
    // The old storage's listener is cleared before Delete, so the manager hears nothing more from
    // it.
    old->SetListener(nullptr);
    old->Delete();
  }
}

void qorLogicProjectFiles::New()
{
  qorVMEManager *manager = m_Logic.GetVMEManager();
  if (qorOpManager *operations = m_Logic.GetOpManager())
  {
    // The selection is cleared even when the user then declines to leave the project. Either way
    // the title is reset to the bare application name.
    operations->VmeSelected(nullptr);
  }
  if (manager && manager->AskConfirmAndSave())
  {
    manager->NewProject();
  }
  if (qorGUIMDIFrame *frame = m_Logic.GetMainFrame())
  {
    frame->SetTitle(m_Logic.GetApplicationName().ToWx());
  }
}

bool qorLogicProjectFiles::Open(const char *fileName)
{
  qorVMEManager *manager = m_Logic.GetVMEManager();
  if (!manager || !manager->AskConfirmAndSave())
  {
    return false;
  }
  // A null name is treated as an empty one, which asks the user for a file.
  std::string file = fileName ? fileName : "";
  if (file.empty())
  {
    const wxString extension = wxString::FromUTF8(m_Logic.GetFileExtension());
    // The filter offers the plain and the compressed extension; for example, extension abc gives
    // *.abc and *.zabc.
    const wxString wildcard = wxGetTranslation("Storage File (*." + extension + ")|*." + extension +
                                               "|Compressed file (*.z" + extension + ")|*.z" +
                                               extension);
    file = qorGetOpenFile(qorGetLastUserFolder().c_str(),
                          wildcard.utf8_str(),
                          _("Open File").utf8_str(),
                          m_Logic.GetMainFrame());
  }
  // Any result other than PROJECT_FAILED counts as opened here, whereas the command-line open
  // needs PROJECT_OK.
  return !file.empty() &&
         manager->OpenProject(qorString(file.c_str())) != qorVMEManager::PROJECT_FAILED;
}

bool qorLogicProjectFiles::OpenRecent(int menuId)
{
  qorVMEManager *manager = m_Logic.GetVMEManager();
  if (!manager || !manager->AskConfirmAndSave())
  {
    return false;
  }
  // The true result only says the user agreed to leave the current project. Whether the recent
  // file opened is not reported.
  manager->OpenRecentFile(menuId);
  return true;
}

qorVMEManager *qorLogicProjectFiles::PrepareSave()
{
  qorVMEManager *manager = m_Logic.GetVMEManager();
  if (manager)
  {
    // This is refreshed before each save, so a dialog for a project never saved starts where the
    // user last chose a folder.
    manager->SetSaveDialogFolder(qorString(qorGetLastUserFolder().c_str()));
  }
  return manager;
}

bool qorLogicProjectFiles::Save()
{
  qorVMEManager *manager = PrepareSave();
  // Only PROJECT_OK gives true; every other result of the manager gives false.
  return manager && manager->SaveProject() == qorVMEManager::PROJECT_OK;
}

bool qorLogicProjectFiles::SaveAs()
{
  qorVMEManager *manager = PrepareSave();
  return manager && manager->SaveProjectAs() == qorVMEManager::PROJECT_OK;
}

void qorLogicProjectFiles::Import(const qorString &fileName)
{
  // The extension is lower-cased, so heart.VTK and heart.vtk both take the VTK path.
  const wxString extension = wxFileName(fileName.ToWx()).GetExt().Lower();
  // Files opened by type are imported at once under the root and cannot be undone.
  qorVME *root = m_Logic.GetVMEManager() ? m_Logic.GetVMEManager()->GetRoot() : nullptr;
  if (extension == "vtk")
  {
    qorOpImporterVTK importer("importer");
    importer.SetListener(&m_Logic);
    importer.SetInput(root);
    importer.SetFileName(fileName);
    // The read nodes join the tree through OpDo only when the VTK reading reports QOR_OK.
    if (importer.ImportVTK() == QOR_OK)
    {
      importer.OpDo();
    }
    return;
  }
  if (extension == "stl")
  {
    qorOpImporterSTL importer("importer");
    importer.SetListener(&m_Logic);
    importer.SetInput(root);
    importer.SetFileName(fileName);
    importer.ImportSTL();
    importer.OpDo();
    return;
  }
  qorMessagePresenter::GetPresenter()->Show(_("Can not import this type of file!").utf8_str(),
                                            _("Warning").utf8_str(),
                                            wxOK | wxCENTRE);
}

void qorLogicProjectFiles::OpenCommandLine(const char *file)
{
  qorVMEManager *manager = m_Logic.GetVMEManager();
  // The error_code overload keeps status from throwing. A missing or unreadable path yields a
  // status for which exists is false.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  wxString reason;
  // The checks run in order, and the first that fails names the reason. For example, a folder
  // stops at is_directory and is never opened.
  if (!std::filesystem::exists(status))
  {
    reason = _("it does not exist");
  }
  else if (std::filesystem::is_directory(status))
  {
    reason = _("it is a folder");
  }
  else if (!std::filesystem::is_regular_file(status))
  {
    // Reading a pipe or a device would wait for a writer that never comes.
    reason = _("it is not a regular file");
  }
  else if (const int openError = OpenError(file))
  {
    // A project of another user's: the system's reason, where the storage would read nothing.
    reason = wxSysErrorMsgStr(openError);
  }
  else if (manager->OpenProject(qorString(file)) == qorVMEManager::PROJECT_OK)
  {
    // On success the title shows the project, and no new project is started.
    m_Logic.UpdateFrameTitle();
    return;
  }
  else
  {
    reason = _("it is damaged or not a project of this program");
  }
  // What was read of a damaged file is dropped with its name, so no save can write over it.
  manager->NewProject();
  const wxString message =
    wxString::Format(_("The project %s could not be opened: %s.\nA new project was started."),
                     wxString::FromUTF8(qorPrintableText(file)),
                     reason);
  qorMessagePresenter::GetPresenter()->Show(
    message.utf8_str(), _("Error Message").utf8_str(), wxOK | wxICON_ERROR);
}

qorString qorLogicProjectFiles::WriteRecoveryCopy()
{
  qorVMEManager *manager = m_Logic.GetVMEManager();
  // With no manager or no tree there is nothing to copy, and the empty text tells the caller so.
  if (!manager || !manager->GetRoot())
  {
    return qorString();
  }
  // The copy goes beside the file the user opened.
  const char *project = ProjectFile(*manager);
  std::string folder;
  std::string base = "Project";
  // For a project at a/heart.xyz, the folder is a and the base heart; the copy then goes to
  // a/heart_recovery_<stamp>/heart.<extension>.
  if (*project)
  {
    const wxFileName name(wxString::FromUTF8(project));
    folder = name.GetPath().utf8_string();
    base = name.GetName().utf8_string();
  }
  else
  {
    // A project never saved goes to the application data folder, which is made first; its base
    // stays Project.
    folder = qorGetAppDataDirectory();
    qorGUIApplicationSettings::MakeUserFolder(folder.c_str());
  }
  const std::string copyFolder = RecoveryFolder(folder, base);
  // The document takes the program's own extension even when the project came from a compressed
  // archive.
  const std::string document = copyFolder + "/" + base + "." + m_Logic.GetFileExtension();
  // Mode 0700 lets only the owner into the copy's folder, and wxPATH_MKDIR_FULL makes missing
  // parents too. A failure in either step is logged and yields the empty text.
  if (!wxFileName::Mkdir(wxString::FromUTF8(copyFolder), 0700, wxPATH_MKDIR_FULL) ||
      manager->StoreCopy(qorString(document.c_str())) != qorVMEManager::PROJECT_OK)
  {
    qorLogMessage("The recovery copy could not be written to %s.", document.c_str());
    return qorString();
  }
  qorLogMessage("A recovery copy of the project was written to %s.", document.c_str());
  return qorString(document.c_str());
}
