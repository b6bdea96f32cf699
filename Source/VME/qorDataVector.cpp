/*
 * Keeps VME items by time stamp and saves their data either as one file per item or, in
 * single-file mode, as one zip archive. Ids come from the tree's root, which is reached through an
 * event. The vector listens to its items, and m_DataModified records whether their files must be
 * written again. InternalStore decides whether to write and whether old files may be released,
 * loads any data not yet in memory, writes the files, then stores one VItem element per item.
 * InternalRestore rebuilds the items and marks the vector as just restored for the next store.
 */
#include "qorDataVector.h"

#include "qorEventIO.h"
#include "qorIdFactory.h"
#include "qorIds.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorProgressBarHelper.h"
#include "qorSmartPointer.h"
#include "qorStorage.h"
#include "qorStorageElement.h"
#include "qorVMERoot.h"

#include <wx/intl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstring>

qorIdFactoryDefineIdAccessor(qorDataVector, GetSingleFileDataId, "SINGLE_FILE_DATA")

namespace
{
bool IsTrue(const qorString &text)
{
  // Only these three spellings count as true; any other text, such as "1", reads as false.
  return text == "true" || text == "True" || text == "TRUE";
}

/** The path without its extension (everything from the last "." after the last "/"). */
qorString DataVectorWithoutExtension(const char *path)
{
  const char *slash = std::strrchr(path, '/');
  const char *dot = std::strrchr(path, '.');
  // Example: "dir/doc.msf" gives "dir/doc". For "a.b/doc" the last dot comes before the last
  // slash, so the path is returned unchanged.
  return dot && (!slash || dot > slash) ? qorString(std::string(path, dot - path).c_str())
                                        : qorString(path);
}

qorString ItemFileName(const qorString &name, qorVMEItem *item)
{
  // Joins the base name, the item id and the extension with dots, so a new id always gives a new
  // file name.
  qorString fileName(name);
  fileName << "." << qorString(static_cast<double>(item->GetId())) << "."
           << item->GetFileExtension();
  return fileName;
}
} // namespace

qorDataVector::~qorDataVector()
{
  // Items outliving the vector must not release their files through it.
  for (auto &entry : m_Items)
  {
    // Items are held by the map and may still exist after the vector is gone.
    entry.second->SetListener(nullptr);
  }
}

void qorDataVector::AppendItem(qorVMEItem *item)
{
  // Listening starts before insertion. ForgetIfRefused undoes it when the map did not keep the
  // item.
  ListenTo(item);
  qorTimeMap<qorVMEItem>::AppendItem(item);
  ForgetIfRefused(item);
}

void qorDataVector::PrependItem(qorVMEItem *item)
{
  ListenTo(item);
  qorTimeMap<qorVMEItem>::PrependItem(item);
  ForgetIfRefused(item);
}

void qorDataVector::InsertItem(qorVMEItem *item)
{
  ListenTo(item);
  qorTimeMap<qorVMEItem>::InsertItem(item);
  ForgetIfRefused(item);
}

void qorDataVector::ListenTo(qorVMEItem *item)
{
  if (item)
  {
    item->SetListener(this);
  }
}

void qorDataVector::ForgetIfRefused(qorVMEItem *item)
{
  // A refused item must not release its data file through this vector when it goes.
  if (item && GetItemByTimeStamp(item->GetTimeStamp()) != item)
  {
    item->SetListener(nullptr);
  }
}

void qorDataVector::Modified()
{
  // Makes the next InternalStore rewrite the data files.
  m_DataModified = true;
  qorTimeMap<qorVMEItem>::Modified();
}

void qorDataVector::SetCrypting(bool flag)
{
  // Only a real change marks the vector modified, so setting the same value forces no rewrite.
  if (flag != m_Crypting)
  {
    m_Crypting = flag;
    Modified();
  }
}

void qorDataVector::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  // Data changes reported by items mark the vector dirty and stop here. Every other event goes on
  // to this vector's observers.
  if (event->GetId() == qorVMEItem::GetDataModifiedId())
  {
    m_DataModified = true;
    return;
  }
  InvokeEvent(event);
}

qorVMERoot *qorDataVector::AskRoot()
{
  // The request travels up through the listeners; the result is null when no root answers.
  qorEventIO request(this, NODE_GET_ROOT);
  InvokeEvent(request);
  return qorVMERoot::SafeDownCast(request.GetRoot());
}

int qorDataVector::GetVectorID()
{
  // Assigned once, on first use, from the root's item counter. It stays negative while there is no
  // root.
  if (m_VectorID < 0)
  {
    if (qorVMERoot *root = AskRoot())
    {
      root->Modified();
      m_VectorID = root->GetNextItemId();
    }
  }
  return m_VectorID;
}

bool qorDataVector::AssignId(qorVMEItem *item, qorVMERoot *root)
{
  // Only items without an id take one. The result is false if the root hands out a negative id.
  if (item->GetId() < 0)
  {
    root->Modified();
    item->SetId(root->GetNextItemId());
    item->Modified();
  }
  return item->GetId() >= 0;
}

void qorDataVector::DeepCopyThroughFile(qorDataVector *other)
{
  // The current items are cleared even when `other` is null. Items whose new instance is not a VME
  // item are skipped.
  RemoveAllItems();
  if (!other)
  {
    return;
  }
  for (auto &entry : other->m_Items)
  {
    const qorSmartPointer<qorVMEItem> copy =
      qorVMEItem::SafeDownCast(entry.second->NewObjectInstance());
    if (!copy)
    {
      continue;
    }
    copy->DeepCopyThroughFile(entry.second);
    AppendItem(copy);
  }
  Modified();
}

bool qorDataVector::LoadItems()
{
  std::vector<qorVMEItem *> missing;
  for (auto &entry : m_Items)
  {
    // Only items that have a URL but no data in memory need loading before they are written.
    if (!entry.second->IsDataPresent() && *entry.second->GetURL())
    {
      missing.push_back(entry.second);
    }
  }
  if (missing.empty())
  {
    return true;
  }
  qorProgressBarHelper progress(m_Listener);
  progress.InitProgressBar("", true);
  bool loaded = true;
  for (std::size_t i = 0; i < missing.size(); ++i)
  {
    missing[i]->UpdateData();
    if (!missing[i]->IsDataPresent())
    {
      // Writing on would replace the item's only copy with nothing.
      qorErrorMacro("Cannot load the data of item " << missing[i]->GetId() << " ("
                                                    << missing[i]->GetURL() << ")");
      loaded = false;
      break;
    }
    // Progress is the share of missing items loaded so far; for example, 2 of 4 gives 50.
    progress.UpdateProgressBar(static_cast<int>((i + 1) * 100 / missing.size()));
  }
  progress.CloseProgressBar();
  return loaded;
}

qorResult qorDataVector::StoreItemFiles(
  const qorString &name, qorVMERoot *root, qorStorage *storage, bool release)
{
  for (auto &entry : m_Items)
  {
    qorVMEItem *item = entry.second;
    if (!AssignId(item, root))
    {
      return QOR_ERROR;
    }
    if (item->GetCrypting() != m_Crypting)
    {
      // A file already written must be written again in the new form.
      item->SetCrypting(m_Crypting);
      item->SetDataModified(true);
    }
    // New data never goes over a file the saved document may still need: it takes a new id,
    // and so a new name, and the old file goes only once the new document is in place.
    qorString fileName = ItemFileName(name, item);
    // The name is kept only when it is this item's own current file and the data are unchanged.
    // For example, an unmodified item whose URL is already its file name stays as it is. A
    // modified one, or one whose name is taken by another file, takes new ids until a free name is
    // found.
    while (storage->IsFileInDirectory(fileName) &&
           (!(qorString(item->GetURL()) == fileName) || item->IsDataModified()))
    {
      item->SetId(-1);
      if (!AssignId(item, root))
      {
        return QOR_ERROR;
      }
      fileName = ItemFileName(name, item);
    }
    item->SetReleaseOldFile(release);
    item->SetIOMode(qorVMEItem::DEFAULT);
    const int result = item->StoreData(fileName);
    // The release flag applies only to this store and is set back to true afterwards.
    item->SetReleaseOldFile(true);
    // A result of 4 is accepted only for an item with an empty URL, as in the archive case.
    if (result == 1 || (result == 4 && *item->GetURL()))
    {
      return QOR_ERROR;
    }
  }
  return QOR_OK;
}

qorResult qorDataVector::StoreArchive(
  const qorString &name, qorVMERoot *root, qorStorage *storage, bool release)
{
  if (GetVectorID() < 0)
  {
    return QOR_ERROR;
  }
  // The caller calls this only with a non-empty map, so the first item's extension is used for the
  // whole archive.
  const qorString extension(m_Items.begin()->second->GetFileExtension());
  qorString archiveName(name);
  // The archive name is the base name, the vector id and ".z" followed by the item extension.
  archiveName << "." << qorString(static_cast<double>(GetVectorID())) << ".z" << extension;
  // The archive the saved document reads stays until the new document is in place.
  while (storage->IsFileInDirectory(archiveName))
  {
    // Each taken name costs a new vector id from the root, which GetVectorID then returns and the
    // document records.
    m_VectorID = root->GetNextItemId();
    if (m_VectorID < 0)
    {
      return QOR_ERROR;
    }
    archiveName = name;
    archiveName << "." << qorString(static_cast<double>(m_VectorID)) << ".z" << extension;
  }
  qorString tmpFile;
  storage->GetTmpFile(tmpFile);
  int result = 0;
  {
    wxFFileOutputStream file(wxString::FromUTF8(tmpFile), "wb");
    wxZipOutputStream zip(file);
    if (!file.IsOk() || !zip.IsOk())
    {
      result = 1;
    }
    for (auto it = m_Items.begin(); result == 0 && it != m_Items.end(); ++it)
    {
      qorVMEItem *item = it->second;
      if (!AssignId(item, root))
      {
        result = 1;
        break;
      }
      const qorString fileName = ItemFileName(name, item);
      if (item->GetCrypting() != m_Crypting)
      {
        item->SetCrypting(m_Crypting);
        item->SetDataModified(true);
      }
      // In memory mode the item stores its data into memory, which WriteToArchive then copies into
      // the zip and ReleaseOutputMemory frees.
      item->SetIOMode(qorVMEItem::MEMORY);
      item->SetReleaseOldFile(release);
      const int stored = item->StoreData("");
      if (stored == 1 || (stored == 4 && *item->GetURL()))
      {
        item->SetReleaseOldFile(true);
        result = 1;
        break;
      }
      if (stored == 4)
      {
        // An item that never had data has nothing to archive.
        item->SetReleaseOldFile(true);
        continue;
      }
      item->SetURL(fileName);
      item->SetReleaseOldFile(true);
      if (!item->WriteToArchive(zip))
      {
        qorMessage(wxString(_("Unable to write %s into archive file %s")).utf8_str(),
          fileName.GetCStr(), archiveName.GetCStr());
        result = 1;
      }
      item->ReleaseOutputMemory();
    }
    // Both closes run even after a failure, so the temporary file is released only once it is
    // closed.
    if (!zip.Close() || !file.Close())
    {
      result = 1;
    }
  }
  if (result == 0 && storage->StoreToURL(tmpFile, archiveName) != QOR_OK)
  {
    qorErrorMacro("Cannot move the archive to " << archiveName.GetCStr());
    result = 1;
  }
  if (result != 0)
  {
    storage->ReleaseTmpFile(tmpFile);
    return QOR_ERROR;
  }
  // Runs only after the new archive is in the storage, and never when the old and new names are
  // the same.
  if (release && !m_ArchiveFileName.IsEmpty() && !(m_ArchiveFileName == archiveName))
  {
    // An old archive that cannot be released stays beside the document: nothing is lost.
    qorMayFail({ storage->ReleaseURL(m_ArchiveFileName) });
  }
  m_ArchiveFileName = archiveName;
  for (auto &entry : m_Items)
  {
    entry.second->SetArchiveFileName(archiveName);
  }
  return QOR_OK;
}

qorResult qorDataVector::InternalStore(qorStorageElement *element)
{
  qorVMERoot *root = AskRoot();
  qorStorage *storage = root ? root->GetStorage() : nullptr;
  if (!storage)
  {
    qorErrorMacro("A data vector is stored only inside a tree with a storage");
    return QOR_ERROR;
  }
  const qorString base = DataVectorWithoutExtension(storage->GetURL());
  const char *baseText = base.GetCStr();
  const char *lastSlash = std::strrchr(baseText, '/');
  // The base name without its directory; item and archive file names are built from it.
  const qorString name(lastSlash ? lastSlash + 1 : baseText);

  element->SetAttribute("NumberOfItems", qorString(static_cast<double>(GetNumberOfItems())));
  element->SetAttribute("ItemTypeName", m_ItemTypeName);

  // Moved means this storage's base differs from where the files were last written. A vector never
  // stored has an empty last base and so counts as moved.
  const bool moved = !(m_LastBaseName == base);
  bool write = true;
  bool release = false;
  // Worked cases: a new vector writes and releases nothing. A vector restored and then saved over
  // its own document writes only if modified, and releases because the parsed URL has the same
  // base. A vector saved again to the same base writes only if modified, and releases.
  if (!moved || m_JustRestored)
  {
    // Saved over the document it was read from, the files it replaces are that document's.
    release = !m_LastBaseName.IsEmpty() ||
              (m_JustRestored && DataVectorWithoutExtension(storage->GetParsedURL()) == base);
    write = m_DataModified;
  }
  if (write)
  {
    if (moved)
    {
      // Single-file mode is chosen again on each move: more than one item means an archive.
      m_SingleFileMode = GetNumberOfItems() > 1;
      Modified();
    }
    if (!LoadItems())
    {
      return QOR_ERROR;
    }
    if (m_SingleFileMode)
    {
      if (!m_Items.empty() && StoreArchive(name, root, storage, release) != QOR_OK)
      {
        return QOR_ERROR;
      }
    }
    else if (StoreItemFiles(name, root, storage, release) != QOR_OK)
    {
      return QOR_ERROR;
    }
    // Recorded only after a successful write, so a failed store is retried in full the next time.
    m_LastBaseName = base;
    m_JustRestored = false;
  }
  // Written now: a rewritten archive takes a new vector id.
  element->SetAttribute("VectorID", qorString(static_cast<double>(GetVectorID())));
  element->SetAttribute("SingleFileMode", m_SingleFileMode ? "true" : "false");
  if (m_SingleFileMode)
  {
    element->SetAttribute("ArchiveFileName", m_ArchiveFileName);
  }
  for (auto &entry : m_Items)
  {
    if (!element->StoreObject("VItem", entry.second))
    {
      return QOR_ERROR;
    }
  }
  // Cleared only after every item element is stored, so a failed store leaves the vector dirty.
  m_DataModified = false;
  return QOR_OK;
}

qorResult qorDataVector::InternalRestore(qorStorageElement *element)
{
  // Set first, so the next InternalStore treats these files as the document's own even if the
  // restore fails partway.
  m_JustRestored = true;
  qorString count, typeName, singleFile, vectorId;
  if (!element->GetAttribute("NumberOfItems", count) ||
      !element->GetAttribute("ItemTypeName", typeName) ||
      !element->GetAttribute("SingleFileMode", singleFile) ||
      !element->GetAttribute("VectorID", vectorId))
  {
    return QOR_ERROR;
  }
  m_ItemTypeName = typeName;
  m_SingleFileMode = IsTrue(singleFile);
  if (!qorStorageElement::ToExactInteger(vectorId, m_VectorID))
  {
    qorErrorMacro("The data vector's VectorID \"" << vectorId.GetCStr()
                                                  << "\" is not a whole number");
    return QOR_ERROR;
  }
  // Marks the vector modified, but m_DataModified is cleared below because the restored items
  // match the files on disk.
  Modified();
  if (m_SingleFileMode)
  {
    element->GetAttribute("ArchiveFileName", m_ArchiveFileName);
  }
  qorStorageElement::ChildrenVector items;
  element->GetNestedElementsByName("VItem", items);
  int expected = -1;
  const bool counted = qorStorageElement::ToCount(count, expected);
  // Restores no more than the listed or the present count. For example, 5 listed and 3 present
  // restores 3, then returns an error.
  const int present = counted ? std::min(expected, static_cast<int>(items.size())) : 0;
  for (int i = 0; i < present; ++i)
  {
    qorObject *object = items[i]->RestoreNewObject();
    const qorSmartPointer<qorVMEItem> item = qorVMEItem::SafeDownCast(object);
    if (!item)
    {
      if (object)
      {
        // An object of the wrong type is deleted here, since no smart pointer holds it.
        object->Delete();
      }
      qorErrorMacro("Cannot restore VME-Item: Wrong object type or I/O problems");
      return QOR_ERROR;
    }
    if (m_SingleFileMode)
    {
      // Archived items read their data from the archive, not from a file of their own.
      item->SetIOMode(qorVMEItem::MEMORY);
      item->SetArchiveFileName(m_ArchiveFileName);
    }
    AppendItem(item);
  }
  m_DataModified = false;
  if (!counted || expected != static_cast<int>(items.size()))
  {
    qorWarningMacro("The data vector lists " << count.GetCStr() << " items but holds "
                                             << items.size());
    return QOR_ERROR;
  }
  return QOR_OK;
}

void qorDataVector::Print(std::ostream &os, const int tabs) const
{
  qorTimeMap<qorVMEItem>::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "SingleFileMode: " << (m_SingleFileMode ? "true" : "false") << "\n";
  os << indent << "ArchiveFileName: " << m_ArchiveFileName.GetCStr() << "\n";
  os << indent << "VectorID: " << m_VectorID << "\n";
}
