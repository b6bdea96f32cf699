#include "qorOpImporterSTL.h"

#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorResult.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMESurface.h"
#include "qorVTKDataFileCheck.h"

#include <vtkPolyData.h>
#include <vtkSTLReader.h>
#include <vtkSmartPointer.h>
#include <vtksys/SystemTools.hxx>

#include <wx/busyinfo.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/intl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace
{
constexpr std::streamoff STL_HEADER = 80;
constexpr std::streamoff STL_RECORD = 50;

/** The triangle count of a binary file's header and the number of whole records after it. */
bool ReadBinaryCounts(const char *path, uint32_t &headerCount, uint64_t &records)
{
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in)
  {
    return false;
  }
  const std::streamoff size = in.tellg();
  in.seekg(STL_HEADER);
  unsigned char count[4];
  if (size < STL_HEADER + 4 || !in.read(reinterpret_cast<char *>(count), 4))
  {
    return false;
  }
  headerCount = static_cast<uint32_t>(count[0]) | static_cast<uint32_t>(count[1]) << 8 |
                static_cast<uint32_t>(count[2]) << 16 | static_cast<uint32_t>(count[3]) << 24;
  records = static_cast<uint64_t>((size - STL_HEADER - 4) / STL_RECORD);
  return true;
}

uint32_t SwapBytes(uint32_t value)
{
  return value >> 24 | (value >> 8 & 0xff00) | (value << 8 & 0xff0000) | value << 24;
}

/**
  Why a binary file cannot be read in the byte order `swapped` says: the header's triangle
  count must be that of the records the file holds. Empty when it can be read.
*/
std::string BinaryProblem(const char *path, bool swapped)
{
  uint32_t headerCount = 0;
  uint64_t records = 0;
  if (!ReadBinaryCounts(path, headerCount, records))
  {
    return "it is too short for a binary STL file";
  }
  const uint32_t count = swapped ? SwapBytes(headerCount) : headerCount;
  if (count != records)
  {
    return "its header declares " + std::to_string(count) + " triangles but it holds " +
           std::to_string(records);
  }
  return "";
}

/**
  Writes `path` with every 4-byte value in the other byte order into `copy`. The count is
  that of the whole records written, which is the swapped header count of any sound file:
  the reader must not size its arrays by a damaged header.
*/
bool WriteSwappedCopy(const char *path, const wxString &copy)
{
  uint32_t headerCount = 0;
  uint64_t records = 0;
  if (!ReadBinaryCounts(path, headerCount, records) || records > UINT32_MAX)
  {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ofstream out(copy.utf8_string(), std::ios::binary | std::ios::trunc);
  std::array<char, STL_HEADER> header{};
  if (!in || !out || !in.read(header.data(), STL_HEADER))
  {
    return false;
  }
  out.write(header.data(), STL_HEADER);
  const auto count = static_cast<uint32_t>(records);
  const unsigned char little[4] = { static_cast<unsigned char>(count),
                                    static_cast<unsigned char>(count >> 8),
                                    static_cast<unsigned char>(count >> 16),
                                    static_cast<unsigned char>(count >> 24) };
  out.write(reinterpret_cast<const char *>(little), 4);
  in.seekg(STL_HEADER + 4);
  std::array<char, STL_RECORD> record{};
  for (uint64_t r = 0; r < records && in.read(record.data(), STL_RECORD); ++r)
  {
    for (int value = 0; value < 12; ++value)
    {
      std::reverse(record.begin() + value * 4, record.begin() + value * 4 + 4);
    }
    out.write(record.data(), STL_RECORD);
  }
  return static_cast<bool>(out.flush());
}

void ShowSTLError(const wxString &text)
{
  qorMessagePresenter::GetPresenter()->Show(
    text.utf8_str(), _("I/O Error").utf8_str(), wxOK | wxICON_ERROR);
}
} // namespace

qorOpImporterSTL::qorOpImporterSTL()
  : qorOpImporterSTL("STLImporter")
{
}

qorOpImporterSTL::qorOpImporterSTL(const char *label)
  : qorOp(label)
{
  m_OpKind = OPTYPE_IMPORTER;
  m_CanUndo = true;
}

qorOpImporterSTL::~qorOpImporterSTL() = default;

std::unique_ptr<qorOp> qorOpImporterSTL::Copy()
{
  auto copy = CopyAs<qorOpImporterSTL>();
  copy->m_Files = m_Files;
  return copy;
}

void qorOpImporterSTL::OpRun()
{
  const std::string folder = qorGetLastUserFolder();
  if (m_Files.empty())
  {
    std::vector<std::string> chosen;
    qorGetOpenMultiFiles(folder.c_str(), "Stereo Litography (*.stl)|*.stl;*.STL", chosen,
                         "Open Files");
    m_Files.assign(chosen.begin(), chosen.end());
  }
  int result = OP_RUN_CANCEL;
  if (!m_Files.empty())
  {
    m_SwapFlags.assign(m_Files.size(), 0);
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
      CheckSwapping(m_Files[i], &m_SwapFlags[i]);
    }
    // Files that could not be read were reported one by one; with none left there is
    // nothing to add.
    result = ImportSTL() > 0 ? OP_RUN_OK : OP_RUN_CANCEL;
  }
  qorEvent end(this, result);
  Send(end);
}

void qorOpImporterSTL::OpDo()
{
  for (qorVMESurface *surface : m_ImportedSurfaces)
  {
    if (surface->ReparentTo(m_Input) != QOR_OK)
    {
      qorLogMessage("The imported surface %s cannot go under its input", surface->GetName());
    }
  }
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

void qorOpImporterSTL::OpUndo()
{
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    for (qorVMESurface *surface : m_ImportedSurfaces)
    {
      logic->VmeRemove(surface);
    }
    logic->CameraUpdate();
  }
}

void qorOpImporterSTL::SetFileName(const char *path)
{
  m_Files.assign(1, qorString(path));
  m_SwapFlags.assign(1, 0);
  CheckSwapping(path, &m_SwapFlags[0]);
}

bool qorOpImporterSTL::IsBinary(const char *path)
{
  if (!path || !qorIsRegularFile(path))
  {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  char head[80];
  in.read(head, sizeof head);
  const auto n = static_cast<int>(in.gcount());
  for (int i = 0; i <= n - 6; ++i)
  {
    if (std::memcmp(head + i, "solid", 5) == 0)
    {
      return false;
    }
  }
  return n > 0;
}

void qorOpImporterSTL::CheckSwapping(const char *path, int *flag)
{
  if (!flag || !IsBinary(path))
  {
    return;
  }
  std::optional<wxBusyInfo> busy;
  if (qorHasGUIApplication() && !m_TestMode)
  {
    busy.emplace(wxBusyInfoFlags().Label(_("Checking if the file needs swapping: ...")));
  }
  // Only a count that the other byte order makes right means that order: any other
  // mismatch is a damaged file, which the import refuses.
  uint32_t headerCount = 0;
  uint64_t records = 0;
  if (ReadBinaryCounts(path, headerCount, records) && headerCount != records &&
      SwapBytes(headerCount) == records)
  {
    *flag = 1;
  }
}

qorSmartPointer<qorVMESurface> qorOpImporterSTL::ReadSurface(const char *path,
                                                             const qorString &name,
                                                             std::string &problem)
{
  vtkNew<vtkSTLReader> reader;
  reader->SetFileName(path);
  qorEvent bind(this, PROGRESSBAR_BIND);
  bind.SetVtkObj(reader);
  Send(bind);
  const vtkSmartPointer<vtkDataSet> read = qorVTKDataFileCheck::ReadImported(reader, problem);
  vtkPolyData *data = vtkPolyData::SafeDownCast(read);
  if (!data)
  {
    return nullptr;
  }
  if (data->GetNumberOfPolys() == 0)
  {
    problem = "it holds no triangles";
    return nullptr;
  }
  qorSmartPointer<qorVMESurface> surface = qorVMESurface::New();
  surface->SetName(name);
  if (surface->SetData(data, 0, qorVMEGeneric::DATA_DETACH) != QOR_OK)
  {
    problem = "no surface holds its data";
    return nullptr;
  }
  surface->GetTagArray()->SetTag("VME_NATURE", "NATURAL", qorTagItem::STRING);
  return surface;
}

int qorOpImporterSTL::ImportSTL()
{
  m_ImportedSurfaces.clear();
  if (m_Files.empty())
  {
    return 0;
  }
  std::optional<wxBusyInfo> busy;
  if (qorHasGUIApplication() && !m_TestMode)
  {
    busy.emplace(wxBusyInfoFlags().Label("Loading file: ..."));
  }
  m_SwapFlags.resize(m_Files.size(), 0);
  for (size_t i = 0; i < m_Files.size(); ++i)
  {
    const qorString &file = m_Files[i];
    qorString name(wxFileName(file.ToWx()).GetName());
    qorSmartPointer<qorVMESurface> surface;
    std::string problem = qorIsRegularFile(file) ? "" : "it cannot be read";
    // VTK's reader takes a file for binary by its bytes, whatever its header says, and sizes
    // its arrays by the header's count: that count must be the file's.
    if (problem.empty() && (IsBinary(file) || vtksys::SystemTools::DetectFileType(file) !=
                                                vtksys::SystemTools::FileTypeText))
    {
      problem = BinaryProblem(file, m_SwapFlags[i] != 0);
    }
    if (problem.empty() && m_SwapFlags[i])
    {
      name << "_swapped";
      // A new file of the temporary folder that only the user may read: nothing is ever
      // written beside the user's files.
      const wxString copy = wxFileName::CreateTempFileName("qorSTL");
      if (copy.empty() || !WriteSwappedCopy(file, copy))
      {
        problem = "its byte-swapped copy cannot be written";
      }
      else
      {
        surface = ReadSurface(qorString(copy), name, problem);
      }
      if (!copy.empty())
      {
        wxRemoveFile(copy);
      }
    }
    else if (problem.empty())
    {
      surface = ReadSurface(file, name, problem);
    }
    if (!surface)
    {
      ShowSTLError(wxString::Format(
        _("Cannot read the STL file %s: %s."), file.ToWx(), wxString::FromUTF8(problem)));
      continue;
    }
    m_ImportedSurfaces.push_back(surface);
  }
  return static_cast<int>(m_ImportedSurfaces.size());
}
