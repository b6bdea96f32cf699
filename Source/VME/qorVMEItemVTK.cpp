#include "qorVMEItemVTK.h"

#include "qorCrypt.h"
#include "qorDesktopHelpers.h"
#include "qorLog.h"
#include "qorStorage.h"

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
#include <sys/stat.h>
#include <unistd.h>

const char *const qorVMEItemVTK::FileHeader = "# QOR data file - qorVMEItemVTK output";

namespace
{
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

/** The writer of the data set's own class: only those honour the file version. */
vtkSmartPointer<vtkDataWriter> NewWriter(vtkDataSet *data)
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
  writer->SetHeader(qorVMEItemVTK::FileHeader);
  return writer;
}
} // namespace

qorVMEItemVTK::~qorVMEItemVTK()
{
  if (m_Data)
  {
    m_Data->UnRegister(nullptr);
  }
}

vtkDataSet *qorVMEItemVTK::GetData()
{
  UpdateData();
  return m_Data;
}

void qorVMEItemVTK::SetData(vtkDataSet *data)
{
  if (data == m_Data)
  {
    return;
  }
  if (data)
  {
    m_DataType = data->GetClassName();
    m_Bounds.SetBounds(data->GetBounds());
    data->Register(nullptr);
  }
  else
  {
    m_DataType = "";
    m_Bounds.Reset();
  }
  if (m_Data)
  {
    m_Data->UnRegister(nullptr);
  }
  m_Data = data;
  Modified();
  if (!m_IsLoading)
  {
    SetDataModified(true);
  }
}

void qorVMEItemVTK::UpdateData()
{
  if (!m_Data)
  {
    ReadData();
  }
}

void qorVMEItemVTK::UpdateBounds()
{
  if (m_Data)
  {
    if (!m_Bounds.IsValid() || m_Bounds.GetMTime() < GetMTime() ||
        m_Bounds.GetMTime() < m_Data->GetMTime())
    {
      m_Bounds.SetBounds(m_Data->GetBounds());
    }
    return;
  }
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
  if (m_Data)
  {
    m_Data->UnRegister(nullptr);
    m_Data = nullptr;
  }
}

void qorVMEItemVTK::ReleaseOutputMemory()
{
  std::string().swap(m_OutputMemory);
}

void qorVMEItemVTK::GetOutputMemory(const char *&buffer, std::size_t &size)
{
  buffer = m_OutputMemory.empty() ? nullptr : m_OutputMemory.data();
  size = m_OutputMemory.size();
}

int qorVMEItemVTK::ReadDataFromFile(const char *fileName, int answer)
{
  if (answer != 0)
  {
    return answer == 1 ? 4 : 0;
  }
  m_DecryptedText.clear();
  if (m_Crypting && m_IOMode != MEMORY && !qorDefaultDecryptFile(fileName, m_DecryptedText))
  {
    qorErrorMacro("Cannot read data file " << fileName);
    return 1;
  }
  vtkSmartPointer<vtkDataReader> reader = NewReader(m_DataType);
  std::string archived;
  if (m_IOMode == MEMORY)
  {
    if (!TakeArchiveText(archived, fileName))
    {
      return 1;
    }
    reader->ReadFromInputStringOn();
    reader->SetInputString(archived.data(), static_cast<int>(archived.size()));
  }
  else if (m_Crypting)
  {
    reader->ReadFromInputStringOn();
    reader->SetInputString(m_DecryptedText.data(), static_cast<int>(m_DecryptedText.size()));
  }
  else
  {
    reader->SetFileName(fileName);
  }
  reader->Update();
  m_DecryptedText.clear();
  vtkDataSet *output = vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
  if (!output || reader->GetErrorCode() != vtkErrorCode::NoError)
  {
    qorErrorMacro("Cannot read data file " << fileName);
    return 1;
  }
  // Detached from the reader, so the reader can go.
  vtkSmartPointer<vtkDataSet> data;
  data.TakeReference(output->NewInstance());
  data->ShallowCopy(output);
  SetData(data);
  m_IsLoading = false;
  return 0;
}

bool qorVMEItemVTK::WriteToString(vtkDataSet *data, std::string &out)
{
  vtkSmartPointer<vtkDataWriter> writer = NewWriter(data);
  writer->WriteToOutputStringOn();
  if (!writer->Write() || writer->GetErrorCode() != vtkErrorCode::NoError)
  {
    return false;
  }
  out = writer->GetOutputStdString();
  return true;
}

bool qorVMEItemVTK::WriteToFile(vtkDataSet *data, const char *fileName)
{
  vtkSmartPointer<vtkDataWriter> writer = NewWriter(data);
  writer->SetFileName(fileName);
  return writer->Write() && writer->GetErrorCode() == vtkErrorCode::NoError;
}

int qorVMEItemVTK::WriteData(const char *url)
{
  vtkDataSet *data = GetData();
  if (!data)
  {
    return 4;
  }
  qorStorage *storage = GetStorage();
  qorString tmpFile;
  if (m_IOMode == DEFAULT)
  {
    if (!url || !*url)
    {
      qorWarningMacro("No filename specified: cannot write data to disk");
      return 1;
    }
    if (!storage)
    {
      qorErrorMacro("No storage to write " << url << " into");
      return 1;
    }
  }
  else if (m_IOMode != MEMORY)
  {
    qorErrorMacro("Unsupported I/O Mode");
    return 1;
  }
  if (!MustWrite(storage, url))
  {
    UpdateBounds();
    SetDataModified(false);
    return 0;
  }
  ReleaseOutputMemory();
  if (m_IOMode == MEMORY)
  {
    std::string text;
    if (!WriteToString(data, text))
    {
      qorErrorMacro("Cannot write the data of item " << m_Id);
      return 1;
    }
    if (m_Crypting)
    {
      if (!qorDefaultEncryptToBase64String(text.data(), text.size(), m_OutputMemory))
      {
        qorErrorMacro("Cannot encrypt the data of item " << m_Id);
        return 1;
      }
    }
    else
    {
      m_OutputMemory = std::move(text);
    }
    return ComputeMemoryChecksum(m_OutputMemory.data(), m_OutputMemory.size());
  }
  storage->GetTmpFile(tmpFile);
  bool written = false;
  if (m_Crypting)
  {
    std::string text;
    written = WriteToString(data, text) &&
              qorDefaultEncryptToFile(text.data(), text.size(), tmpFile);
  }
  else
  {
    written = WriteToFile(data, tmpFile) && ComputeFileChecksum(tmpFile) == 0;
  }
  if (!written)
  {
    qorErrorMacro("Cannot write data file " << url);
    storage->ReleaseTmpFile(tmpFile);
    return 1;
  }
  return MoveToURL(storage, tmpFile, url);
}

void qorVMEItemVTK::DeepCopy(qorVMEItem *item)
{
  qorVMEItem::DeepCopy(item);
  qorVMEItemVTK *other = SafeDownCast(item);
  vtkDataSet *source = other ? other->GetData() : nullptr;
  if (!source)
  {
    SetData(nullptr);
    return;
  }
  vtkSmartPointer<vtkDataSet> copy;
  copy.TakeReference(source->NewInstance());
  copy->DeepCopy(source);
  SetData(copy);
}

void qorVMEItemVTK::ShallowCopy(qorVMEItem *item)
{
  qorVMEItem::DeepCopy(item);
  qorVMEItemVTK *other = SafeDownCast(item);
  SetData(other ? other->GetData() : nullptr);
}

void qorVMEItemVTK::DeepCopyThroughFile(qorVMEItem *item)
{
  qorVMEItem::DeepCopy(item);
  qorVMEItemVTK *other = SafeDownCast(item);
  vtkDataSet *source = other ? other->GetData() : nullptr;
  if (!source)
  {
    SetData(nullptr);
    return;
  }
  // A unique name in a folder of the user's own, so running copies never meet.
  const std::string folder = qorGetAppDataDirectory() + "/tmp";
  mkdir(qorGetAppDataDirectory().c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  std::string path = folder + "/TMP.XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0)
  {
    qorErrorMacro("Cannot create a temporary file in " << folder.c_str());
    return;
  }
  close(fd);
  if (!WriteToFile(source, path.c_str()))
  {
    qorErrorMacro("Cannot write temporary file " << path.c_str());
    std::remove(path.c_str());
    return;
  }
  other->ReleaseData();
  qorLogMessage("<<<<<Creating temp file : %s", path.c_str());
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
