/*
 * Loads and saves the item's single VTK data set as binary legacy VTK text. ParseDataFile gets the
 * data from the item's file, from an archive entry streamed to a temporary file, or from decrypted
 * text in memory. It first tries qorVTKLegacyReader's single-pass reader, and otherwise falls back
 * to VTK's reader behind qorVTKDataFileCheck. Writes use qorVTKLegacyWriter when it accepts the
 * data set and the VTK writer from NewLegacyWriter otherwise. The calls come in pairs that share
 * state: VerifyFileChecksum arms m_FileToVerify for the next ParseDataFile, and WritePlainDataFile
 * leaves an MD5 for ComputeFileChecksum to reuse once.
 */
#include "qorVMEItemVTK.h"

#include "qorCrypt.h"
#include "qorDesktopHelpers.h"
#include "qorLog.h"
#include "qorStorage.h"
#include "qorVTKDataFileCheck.h"
#include "qorVTKLegacyReader.h"
#include "qorVTKLegacyWriter.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataSet.h>
#include <vtkDataSetReader.h>
#include <vtkDataSetWriter.h>
#include <vtkErrorCode.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkRectilinearGrid.h>
#include <vtkRectilinearGridWriter.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridWriter.h>
#include <vtkStructuredPointsWriter.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>
#include <vtkNew.h>
#include <vtkPolyDataReader.h>
#include <vtkRectilinearGridReader.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGridReader.h>
#include <vtkStructuredPointsReader.h>
#include <vtkUnstructuredGridReader.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

const char *const qorVMEItemVTK::FileHeader = "# QOR data file - qorVMEItemVTK output";

// The casts are tried in order and the first match decides. Image data gets the structured points
// writer, the legacy format's form for images. Any other class falls to the generic data set
// writer.
vtkSmartPointer<vtkDataWriter> qorVMEItemVTK::NewLegacyWriter(vtkDataSet *data)
{
  vtkSmartPointer<vtkDataWriter> writer;
  if (vtkPolyData::SafeDownCast(data))
  {
    writer = vtkSmartPointer<vtkPolyDataWriter>::New();
  }
  else if (vtkImageData::SafeDownCast(data))
  {
    writer = vtkSmartPointer<vtkStructuredPointsWriter>::New();
  }
  else if (vtkStructuredGrid::SafeDownCast(data))
  {
    writer = vtkSmartPointer<vtkStructuredGridWriter>::New();
  }
  else if (vtkRectilinearGrid::SafeDownCast(data))
  {
    writer = vtkSmartPointer<vtkRectilinearGridWriter>::New();
  }
  else if (vtkUnstructuredGrid::SafeDownCast(data))
  {
    writer = vtkSmartPointer<vtkUnstructuredGridWriter>::New();
  }
  else
  {
    writer = vtkSmartPointer<vtkDataSetWriter>::New();
  }
  writer->SetInputData(data);
  writer->SetFileTypeToBinary();
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2);
  writer->SetHeader(FileHeader);
  return writer;
}

namespace
{
// Chooses by the recorded class name. "vtkImageData" maps to the structured points reader,
// matching what NewLegacyWriter wrote. An empty or unknown name, such as for an item never given
// data, warns and uses the generic reader.
vtkSmartPointer<vtkDataReader> NewReader(const qorString &dataType)
{
  if (dataType == "vtkPolyData")
  {
    return vtkSmartPointer<vtkPolyDataReader>::New();
  }
  if (dataType == "vtkStructuredPoints" || dataType == "vtkImageData")
  {
    return vtkSmartPointer<vtkStructuredPointsReader>::New();
  }
  if (dataType == "vtkStructuredGrid")
  {
    return vtkSmartPointer<vtkStructuredGridReader>::New();
  }
  if (dataType == "vtkRectilinearGrid")
  {
    return vtkSmartPointer<vtkRectilinearGridReader>::New();
  }
  if (dataType == "vtkUnstructuredGrid")
  {
    return vtkSmartPointer<vtkUnstructuredGridReader>::New();
  }
  qorWarningMacro("Unknown data type, using generic VTK dataset reader");
  return vtkSmartPointer<vtkDataSetReader>::New();
}


/**
  The MD5 of the file, summed on a thread of its own while the caller goes on; empty when the
  file cannot be read.
*/
std::future<std::string> qorVMEItemVTKSumFile(const std::string &file)
{
  // The lambda captures the file name by value because the caller's string may be a temporary
  // built from a const char*, gone once this function returns while the task still runs.
  auto sum = [file]()
  {
    std::string text;
    return qorCalculateFileChecksum(file.c_str(), text) ? text : std::string();
  };
  // std::async throws std::system_error when no thread can be started. The deferred task then sums
  // the file on the first get(), after the read, giving the same result one step after the other.
  try
  {
    return std::async(std::launch::async, sum);
  }
  catch (const std::system_error &)
  {
    return std::async(std::launch::deferred, sum);
  }
}

/**
  What VTK's reader makes of the file, or of `text` when `file` is null, once the file check
  has walked it; `problem` tells what is wrong, empty when nothing. With `sum`, the file is
  summed beside the walk and the reader into `summed`, empty when it cannot be read.
*/
vtkSmartPointer<vtkDataSet> qorVMEItemVTKReadWithVTK(const qorString &dataType,
                                                     const char *file,
                                                     const std::string &text,
                                                     bool sum,
                                                     std::string &summed,
                                                     std::string &problem)
{
  // A default-constructed future is invalid, so valid() below tells whether a sum was started.
  std::future<std::string> fileSum;
  if (sum && file)
  {
    fileSum = qorVMEItemVTKSumFile(file);
  }
  // The check runs before the reader is set up, so input that fails it never reaches VTK's reader.
  problem = file ? qorVTKDataFileCheck::CheckFile(file)
                 : qorVTKDataFileCheck::CheckText(text.data(), text.size());
  // The reader takes text of at most 2 GiB.
  if (problem.empty() && !file && text.size() > std::size_t(std::numeric_limits<int>::max()))
  {
    problem = "it is too large to read from memory";
  }
  vtkSmartPointer<vtkDataReader> reader = NewReader(dataType);
  vtkSmartPointer<vtkDataSet> output;
  if (problem.empty())
  {
    if (file)
    {
      reader->SetFileName(file);
    }
    else
    {
      reader->ReadFromInputStringOn();
      reader->SetBinaryInputString(text.data(), static_cast<int>(text.size()));
    }
    // The reader's complaints about its input, damaged binary data above all, do not set
    // its error code: they come as events, which VTK sends only while it shows messages.
    bool complained = false;
    vtkNew<vtkCallbackCommand> listener;
    listener->SetClientData(&complained);
    listener->SetCallback([](vtkObject *, unsigned long, void *flag, void *)
                          { *static_cast<bool *>(flag) = true; });
    reader->AddObserver(vtkCommand::ErrorEvent, listener);
    reader->AddObserver(vtkCommand::WarningEvent, listener);
    // The global display flag is saved and put back, so the caller's setting survives this read
    // while the events still fire during Update.
    const vtkTypeBool display = vtkObject::GetGlobalWarningDisplay();
    vtkObject::GlobalWarningDisplayOn();
    reader->Update();
    vtkObject::SetGlobalWarningDisplay(display);
    output = vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
    // A truncated binary block makes the reader warn but still return a data set. `complained` is
    // then true, and the read counts as failed although `output` is not null.
    if (complained || !output || reader->GetErrorCode() != vtkErrorCode::NoError)
    {
      problem = "the reader could not read it whole";
    }
    else
    {
      problem = qorVTKDataFileCheck::CheckDataSet(output);
    }
  }
  // get() waits for the summing thread, so the sum is complete before `summed` is used.
  if (fileSum.valid())
  {
    summed = fileSum.get();
  }
  return output;
}
} // namespace

qorVMEItemVTK::~qorVMEItemVTK() = default;

// Tells only whether a data set is held now, without loading one as GetData does.
bool qorVMEItemVTK::IsDataPresent()
{
  return m_Data != nullptr;
}

vtkDataSet *qorVMEItemVTK::GetData()
{
  UpdateData();
  return m_Data;
}

void qorVMEItemVTK::SetData(vtkDataSet *data)
{
  // Setting the same pointer again neither bumps the modification time nor flags the data as
  // modified.
  if (data == m_Data)
  {
    return;
  }
  if (data)
  {
    m_DataType = data->GetClassName();
    m_Bounds.SetBounds(data->GetBounds());
  }
  else
  {
    m_DataType = "";
    m_Bounds.Reset();
  }
  m_Data = data;
  Modified();
  // While a parse is running, the data set it installs is not flagged as changed data.
  // ParseDataFile calls SetData first and only then clears m_IsLoading.
  if (!m_IsLoading)
  {
    SetDataModified(true);
  }
}

void qorVMEItemVTK::UpdateBounds()
{
  if (m_Data)
  {
    // Bounds are recomputed when invalid or older than the item or the data set. For example,
    // editing the data set's points after SetData raises its MTime above the bounds' MTime.
    if (!m_Bounds.IsValid() || m_Bounds.GetMTime() < GetMTime() ||
        m_Bounds.GetMTime() < m_Data->GetMTime())
    {
      m_Bounds.SetBounds(m_Data->GetBounds());
    }
    return;
  }
  // Without data, only invalid bounds cause a load. The recursive call runs only once the load
  // gave data, so it lands in the branch above and recurses no further.
  if (!m_Bounds.IsValid())
  {
    UpdateData();
    if (m_Data)
    {
      UpdateBounds();
    }
  }
}

void qorVMEItemVTK::ReleaseData()
{
  // Only the reference goes. m_DataType and m_Bounds stay, so UpdateBounds keeps answering from
  // valid bounds without reloading.
  m_Data = nullptr;
}

int qorVMEItemVTK::ParseDataFile(const char *fileName)
{
  // Verification happens only for the file VerifyFileChecksum named. m_FileToVerify is cleared at
  // once, so one arming serves exactly one parse.
  const bool verify = !m_FileToVerify.IsEmpty() && m_FileToVerify == qorString(fileName);
  m_FileToVerify = "";
  // The data is in a file (its own, or an archive entry streamed to a temporary one) or, for
  // an encrypted item, in memory as decrypted text.
  std::string text;
  qorString entryFile;
  // In MEMORY mode the archive entry comes either as a temporary file (entryFile) or as text. If
  // it cannot be taken, the parse fails before anything is read.
  if (m_IOMode == MEMORY && !TakeArchiveData(fileName, text, entryFile))
  {
    return 1;
  }
  // Swapping with the still-empty local moves the decrypted text out and leaves m_DecryptedText
  // empty.
  if (m_IOMode != MEMORY && m_Crypting)
  {
    text.swap(m_DecryptedText);
  }
  // Encrypted data is parsed only from the text, never from a file.
  const bool inMemory = m_Crypting;
  const char *source = entryFile.IsEmpty() ? fileName : entryFile.GetCStr();
  // A volume of the common form is read and summed in one pass over its file; anything else
  // is walked, summed and read by VTK's reader side by side.
  std::string summed;
  std::string problem;
  vtkSmartPointer<vtkDataSet> output =
    inMemory ? nullptr : qorVTKLegacyReader::ReadFile(source, verify ? &summed : nullptr);
  if (output)
  {
    problem = qorVTKDataFileCheck::CheckDataSet(output);
  }
  else
  {
    output = qorVMEItemVTKReadWithVTK(
      m_DataType, inMemory ? nullptr : source, text, verify, summed, problem);
  }
  // The temporary entry file is released whether or not the read succeeded.
  if (!entryFile.IsEmpty())
  {
    if (qorStorage *storage = GetStorage())
    {
      storage->ReleaseTmpFile(entryFile);
    }
  }
  if (verify && (summed.empty() || !MatchesChecksum(summed, fileName)))
  {
    return 1;
  }
  if (!problem.empty())
  {
    // Only MEMORY items add their URL, since for them `fileName` names an archive entry.
    qorErrorMacro("Cannot read data file "
                  << fileName
                  << (m_IOMode == MEMORY ? std::string(" (") + m_URL.GetCStr() + ")"
                                         : std::string())
                  << ": " << problem);
    return 1;
  }
  // Detached from the reader, so the reader can go. Image data comes back from its file as
  // structured points: it reads back as the class it was saved as.
  vtkSmartPointer<vtkDataSet> data;
  data.TakeReference(m_DataType == "vtkImageData" ? vtkImageData::New() : output->NewInstance());
  data->ShallowCopy(output);
  SetData(data);
  // m_IsLoading is cleared only on success, after SetData, so the freshly parsed set was not
  // flagged as modified.
  m_IsLoading = false;
  return 0;
}

bool qorVMEItemVTK::WriteDataText(std::string &text)
{
  // The fast writer is used when it accepts the data set; otherwise VTK's writer writes into a
  // string. On a VTK writer error `text` is left untouched.
  if (qorVTKLegacyWriter::CanWrite(m_Data))
  {
    text.clear();
    return qorVTKLegacyWriter::WriteText(m_Data, FileHeader, text);
  }
  vtkSmartPointer<vtkDataWriter> writer = NewLegacyWriter(m_Data);
  writer->WriteToOutputStringOn();
  if (!writer->Write() || writer->GetErrorCode() != vtkErrorCode::NoError)
  {
    return false;
  }
  text = writer->GetOutputStdString();
  return true;
}

bool qorVMEItemVTK::WritePlainDataFile(const char *fileName)
{
  // The remembered sum is cleared before writing, so a failed write never leaves a sum behind for
  // a stale file.
  m_WrittenFile = "";
  m_WrittenChecksum.clear();
  std::string sum;
  if (!WriteToFile(m_Data, fileName, &sum))
  {
    return false;
  }
  // Only the qorVTKLegacyWriter path fills `sum`. After a VTK-writer write nothing is remembered,
  // and ComputeFileChecksum sums the file anew.
  if (!sum.empty())
  {
    m_WrittenFile = fileName;
    m_WrittenChecksum = sum;
  }
  return true;
}

int qorVMEItemVTK::ComputeFileChecksum(const char *fileName)
{
  // The remembered sum is reused only for the exact name written and only once, since it is
  // cleared right after recording.
  if (m_WrittenChecksum.empty() || !(m_WrittenFile == qorString(fileName)))
  {
    return qorVMEItem::ComputeFileChecksum(fileName);
  }
  RecordChecksum(m_WrittenChecksum);
  m_WrittenFile = "";
  m_WrittenChecksum.clear();
  return 0;
}

bool qorVMEItemVTK::VerifyFileChecksum(const char *fileName)
{
  // Only a non-empty recorded checksum arms the check. The true answer defers the verdict to
  // ParseDataFile, which returns 1 on a mismatch.
  m_FileToVerify = *RecordedChecksum() ? fileName : "";
  return true;
}

bool qorVMEItemVTK::WriteToFile(vtkDataSet *data, const char *fileName, std::string *checksum)
{
  // Same dispatch as WriteDataText. `checksum` is filled only on the qorVTKLegacyWriter path and
  // stays untouched otherwise.
  if (qorVTKLegacyWriter::CanWrite(data))
  {
    std::string sum;
    if (!qorVTKLegacyWriter::WriteFile(data, FileHeader, fileName, sum))
    {
      return false;
    }
    if (checksum)
    {
      *checksum = sum;
    }
    return true;
  }
  vtkSmartPointer<vtkDataWriter> writer = NewLegacyWriter(data);
  writer->SetFileName(fileName);
  return writer->Write() && writer->GetErrorCode() == vtkErrorCode::NoError;
}

vtkDataSet *qorVMEItemVTK::CopyItemFields(qorVMEItem *item)
{
  // If the other item is not a VTK item, or has no data set even after GetData, this item's data
  // set is dropped, so no stale data survives the copy.
  qorVMEItem::DeepCopy(item);
  qorVMEItemVTK *other = SafeDownCast(item);
  vtkDataSet *source = other ? other->GetData() : nullptr;
  if (!source)
  {
    SetData(nullptr);
  }
  return source;
}

void qorVMEItemVTK::DeepCopy(qorVMEItem *item)
{
  vtkDataSet *source = CopyItemFields(item);
  if (!source)
  {
    return;
  }
  vtkSmartPointer<vtkDataSet> copy;
  // NewInstance gives the same concrete class, so the copy keeps the data set's type;
  // TakeReference adopts the count New returned.
  copy.TakeReference(source->NewInstance());
  copy->DeepCopy(source);
  SetData(copy);
}

void qorVMEItemVTK::ShallowCopy(qorVMEItem *item)
{
  // A null answer from CopyItemFields has already cleared the data. Passing the pointer this item
  // already holds is a no-op in SetData.
  SetData(CopyItemFields(item));
}

void qorVMEItemVTK::DeepCopyThroughFile(qorVMEItem *item)
{
  vtkDataSet *source = CopyItemFields(item);
  if (!source)
  {
    return;
  }
  // A unique name in a folder of the user's own, so running copies never meet.
  const std::string folder = qorGetAppDataDirectory() + "/tmp";
  // mkdir results are not checked: an existing folder simply fails, and a real failure shows up as
  // mkstemp failing below.
  mkdir(qorGetAppDataDirectory().c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  std::string path = folder + "/TMP.XXXXXX";
  // mkstemp replaces the trailing six X's in place and creates the file, so the name is claimed
  // before anything is written to it.
  const int fd = mkstemp(path.data());
  if (fd < 0)
  {
    qorErrorMacro("Cannot create a temporary file in " << folder.c_str());
    return;
  }
  // Only the name is needed, since WriteToFile opens the file by name itself.
  close(fd);
  if (!WriteToFile(source, path.c_str()))
  {
    qorErrorMacro("Cannot write temporary file " << path.c_str());
    std::remove(path.c_str());
    return;
  }
  // The other item lets its data go only after the write succeeded, so a failed copy leaves the
  // source intact.
  item->ReleaseData();
  qorLogMessage("<<<<<Creating temp file : %s", path.c_str());
  // Encryption and IO mode are forced to a plain file for the read of the temporary file, then
  // restored, so the item keeps its own settings.
  const bool crypting = m_Crypting;
  const int mode = m_IOMode;
  m_Crypting = false;
  m_IOMode = DEFAULT;
  ReadDataFromFile(path.c_str(), 0);
  m_Crypting = crypting;
  m_IOMode = mode;
  qorLogMessage("<<<<<Read temp file : %s", path.c_str());
  std::remove(path.c_str());
}
