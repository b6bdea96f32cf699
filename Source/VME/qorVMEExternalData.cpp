/*
 * Keeps an outside file beside the project document and copies it along on each store. The file
 * name comes from two tags and must be a plain name. The project folder is asked of the tree's
 * storage through an upward event, and m_TmpPath keeps the folder the file was last found in.
 * Restore points m_TmpPath at the folder read from and clears the project folder, so the next
 * lookup asks again. Store copies the file into the folder being written and, on success, makes
 * that folder the new m_TmpPath.
 */
#include "qorVMEExternalData.h"

#include "qorEventIO.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorStorage.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorXMLStorage.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
/** A tag value usable as part of a file name in the project folder. */
bool IsPlainExternalName(const char *value)
{
  // Refuses a null or empty value, any slash or backslash, and the names . and .., so the joined
  // name cannot leave the folder: stem "scan" with suffix "vtk" passes, while "../scan" does not.
  return value && *value && !std::strchr(value, '/') && !std::strchr(value, '\\') &&
         std::strcmp(value, ".") != 0 && std::strcmp(value, "..") != 0;
}

/** The name inside the folder; empty without folder. */
qorString ExternalDataPath(const qorString &folder, const qorString &name)
{
  qorString path;
  // Either part empty gives an empty path, which callers treat as no file.
  if (!folder.IsEmpty() && !name.IsEmpty())
  {
    path << folder << "/" << name;
  }
  return path;
}
} // namespace

bool qorVMEExternalData::CanCopy(qorVME *node)
{
  return SafeDownCast(node) != nullptr;
}

qorResult qorVMEExternalData::DeepCopy(qorVME *source)
{
  if (qorVMEGroup::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEExternalData *other = SafeDownCast(source);
  // The source's tree is asked first, so a copy of a stored node points at the source project's
  // folder.
  m_TmpPath = other->GetStoragePath();
  if (m_TmpPath.IsEmpty())
  {
    // A source outside any project still knows where its file was.
    m_TmpPath = other->m_TmpPath;
  }
  return QOR_OK;
}

bool qorVMEExternalData::Equals(qorVME *node)
{
  qorVMEExternalData *other = SafeDownCast(node);
  return other && qorVMEGroup::Equals(node) &&
         qorString(GetStoragePath()) == qorString(other->GetStoragePath());
}

void qorVMEExternalData::UpdateStoragePath()
{
  qorEventIO request(this, NODE_GET_STORAGE);
  ForwardUpEvent(request);
  if (qorStorage *storage = request.GetStorage())
  {
    m_StoragePath = qorStorage::GetFolderPart(storage->GetURL());
  }
}

const char *qorVMEExternalData::GetStoragePath()
{
  UpdateStoragePath();
  return m_StoragePath.GetCStr();
}

qorString qorVMEExternalData::GetAbsFileName()
{
  const qorString name = GetFileName();
  // The folder is asked for only while it is unknown, whereas GetStoragePath asks every time.
  if (m_StoragePath.IsEmpty())
  {
    UpdateStoragePath();
  }
  qorString file = ExternalDataPath(m_StoragePath, name);
  // The project folder wins only while the file exists there; otherwise the last folder it was
  // found in is used, and that path may also be empty.
  if (file.IsEmpty() || !std::filesystem::exists(file.GetCStr()))
  {
    file = ExternalDataPath(m_TmpPath, name);
  }
  return file;
}

qorString qorVMEExternalData::GetFileName(qorString *problem)
{
  qorTagArray *tags = GetTagArray();
  qorTagItem *fileName = tags->GetTag("EXTDATA_FILENAME");
  qorTagItem *extension = tags->GetTag("EXTDATA_EXTENSION");
  const char *stem = fileName ? fileName->GetValue(0) : nullptr;
  const char *suffix = extension ? extension->GetValue(0) : nullptr;
  qorString name;
  // Both tags must pass: EXTDATA_FILENAME "scan" and EXTDATA_EXTENSION "vtk" give "scan.vtk".
  // Without a problem string, the reason is dropped and only the empty name tells.
  if (IsPlainExternalName(stem) && IsPlainExternalName(suffix))
  {
    name << stem << "." << suffix;
  }
  else if (problem)
  {
    *problem = "";
    *problem << "the tags EXTDATA_FILENAME \"" << (stem ? stem : "")
             << "\" and EXTDATA_EXTENSION \"" << (suffix ? suffix : "")
             << "\" name no file inside the project folder";
  }
  return name;
}

qorResult qorVMEExternalData::InternalStore(qorStorageElement *element)
{
  qorStorage *storage = element->GetStorage();
  // The folder of the document being written, whatever tree the node is in.
  m_StoragePath = storage ? qorStorage::GetFolderPart(storage->GetURL()) : qorString();
  qorString problem;
  const qorString name = GetFileName(&problem);
  // A good name is of no use without a folder to copy into, while a bad name keeps its own reason.
  if (problem.IsEmpty() && m_StoragePath.IsEmpty())
  {
    problem = "the project folder is unknown";
  }
  if (problem.IsEmpty())
  {
    const qorString source = GetAbsFileName();
    const qorString target = ExternalDataPath(m_StoragePath, name);
    if (source.IsEmpty() || !std::filesystem::exists(source.GetCStr()))
    {
      problem << "the file \"" << name << "\" is neither in the project folder nor where it was";
    }
    else if (source != target)
    {
      qorString copy;
      // The file is copied into a temporary file of the storage, which is handed to StoreToURL
      // under the plain name; the temporary file is released here only when a step fails.
      storage->GetTmpFile(copy);
      std::error_code error;
      std::filesystem::copy_file(
        source.GetCStr(), copy.GetCStr(), std::filesystem::copy_options::overwrite_existing, error);
      if (error || storage->StoreToURL(copy, name) != QOR_OK)
      {
        storage->ReleaseTmpFile(copy);
        problem << "\"" << source << "\" could not be copied to \"" << target << "\"";
      }
    }
  }
  if (problem.IsEmpty())
  {
    // The written folder now holds the file, so later lookups fall back to it.
    m_TmpPath = m_StoragePath;
  }
  else
  {
    // The node and the rest of the tree are still stored; the save tells of the lost file.
    qorErrorMacro("External data \"" << GetName() << "\": " << problem.GetCStr());
    qorErrorMessage("Error copying external file!");
    if (storage)
    {
      storage->SetErrorCode(qorXMLStorage::IO_OBJECTS_LOST);
    }
  }
  // The group itself is stored whether or not the file came along.
  return qorVMEGroup::InternalStore(element);
}

qorResult qorVMEExternalData::InternalRestore(qorStorageElement *element)
{
  if (qorVMEGroup::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorStorage *storage = element->GetStorage();
  // After reading, the document's folder is where the file is. The project folder is cleared so
  // the next lookup asks the tree again.
  m_TmpPath = storage ? qorStorage::GetFolderPart(storage->GetURL()) : qorString();
  m_StoragePath = "";
  return QOR_OK;
}

void qorVMEExternalData::Print(std::ostream &os, const int tabs) const
{
  qorVMEGroup::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "StoragePath: " << m_StoragePath.GetCStr() << "\n";
  os << indent << "TmpPath: " << m_TmpPath.GetCStr() << "\n";
}
