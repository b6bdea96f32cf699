/*
 * Imports one VTK legacy file as a node. The run takes the set file name, or asks for one when
 * none is set. ImportVTK then checks the file, picks a reader from the data type in its header,
 * reads it, and offers the data to each node kind from Candidates until one takes it. That node is
 * tagged, put under the input and set as the output. Every refusal is shown to the user with the
 * file and a reason, and OpStop reports OK or cancel to the listener.
 */
#include "qorOpImporterVTK.h"

#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorResult.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEGeneric.h"
#include "qorVMEImage.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEMesh.h"
#include "qorVMEPolyline.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"
#include "qorVMEVolumeRGB.h"
#include "qorVTKDataFileCheck.h"

#include <vtkDataSet.h>
#include <vtkDataSetReader.h>
#include <vtkNew.h>
#include <vtkPolyDataReader.h>
#include <vtkRectilinearGridReader.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGridReader.h>
#include <vtkStructuredPointsReader.h>
#include <vtkUnstructuredGridReader.h>

#include <wx/busyinfo.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/intl.h>

#include <optional>
#include <string>

namespace
{
/** The legacy reader for the file's data type; null for a type no node holds. */
vtkSmartPointer<vtkDataReader> ReaderFor(const char *file)
{
  // The probe only reads enough of the header to learn the data type; a second, type-specific
  // reader does the real read. Any data type not listed gives null.
  vtkNew<vtkDataSetReader> probe;
  probe->SetFileName(file);
  switch (probe->ReadOutputType())
  {
    case VTK_POLY_DATA:
      return vtkSmartPointer<vtkPolyDataReader>::New();
    case VTK_STRUCTURED_POINTS:
      return vtkSmartPointer<vtkStructuredPointsReader>::New();
    case VTK_STRUCTURED_GRID:
      return vtkSmartPointer<vtkStructuredGridReader>::New();
    case VTK_RECTILINEAR_GRID:
      return vtkSmartPointer<vtkRectilinearGridReader>::New();
    case VTK_UNSTRUCTURED_GRID:
      return vtkSmartPointer<vtkUnstructuredGridReader>::New();
    default:
      return nullptr;
  }
}

/** The node kinds in the order they are offered the data: the first that takes it wins. */
std::vector<qorSmartPointer<qorVMEGeneric>> Candidates()
{
  // Fresh nodes are made on each call, so a candidate that refused the data carries nothing into a
  // later import. Polyline is offered before surface, so data both accept becomes a polyline; the
  // generic node is offered last.
  return { qorVMELandmarkCloud::New(), qorVMEPolyline::New(), qorVMESurface::New(),
           qorVMEImage::New(),         qorVMEVolumeGray::New(), qorVMEVolumeRGB::New(),
           qorVMEMesh::New(),          qorVMEGeneric::New() };
}

void ShowVTKError(const wxString &text)
{
  qorMessagePresenter::GetPresenter()->Show(
    text.utf8_str(), _("I/O Error").utf8_str(), wxOK | wxICON_ERROR);
}

/** The message `text`, then the file and why it cannot be imported. */
void ShowVTKError(const wxString &text, const qorString &file, const std::string &reason)
{
  // Example: file "a.vtk" with reason "it holds no points" adds the line "a.vtk: it holds no
  // points." under the text.
  ShowVTKError(text + "\n" +
               wxString::Format(_("%s: %s."), file.ToWx(), wxString::FromUTF8(reason)));
}
} // namespace

qorOpImporterVTK::qorOpImporterVTK()
  : qorOpImporterVTK("VTKImporter")
{
}

qorOpImporterVTK::qorOpImporterVTK(const char *label)
  : qorOp(label)
{
  m_OpKind = OPTYPE_IMPORTER;
  m_CanUndo = true;
  // The file chooser opens in the folder the user last used.
  m_FileDir = qorGetLastUserFolder().c_str();
}

std::unique_ptr<qorOp> qorOpImporterVTK::Copy()
{
  // Only the file is carried over; the copy's m_FileDir comes from its constructor again.
  auto copy = CopyAs<qorOpImporterVTK>();
  copy->m_File = m_File;
  return copy;
}

void qorOpImporterVTK::OpRun()
{
  if (m_File.IsEmpty())
  {
    m_File = qorGetOpenFile(m_FileDir,
                            "vtk Data (*.vtk)|*.vtk;*.VTK",
                            _("Choose VTK file").utf8_str())
               .c_str();
  }
  // A chooser closed without a file leaves the name empty, and the run then ends as cancel without
  // any message.
  if (m_File.IsEmpty())
  {
    OpStop(OP_RUN_CANCEL);
    return;
  }
  // A failed import has already shown its message, so it ends as cancel.
  OpStop(ImportVTK() == QOR_OK ? OP_RUN_OK : OP_RUN_CANCEL);
}

void qorOpImporterVTK::OpStop(int result)
{
  qorEvent end(this, result);
  Send(end);
}

int qorOpImporterVTK::ImportVTK()
{
  // The busy notice lives in the optional until the function returns, so every return path takes
  // it down. In test mode, or without a GUI application, none is shown.
  std::optional<wxBusyInfo> busy;
  if (qorHasGUIApplication() && !m_TestMode)
  {
    busy.emplace(wxBusyInfoFlags().Label(_("Loading file: ...")));
  }
  // A FIFO or device would block the reader. The file is walked before the reader reads it,
  // for the reader allocates whatever the file declares.
  std::string problem = qorIsRegularFile(m_File) ? qorVTKDataFileCheck::CheckFile(m_File)
                                                 : std::string("it cannot be read");
  // An empty problem means the check passed, and only then is the header probed. A null reader
  // therefore means either a failed check (problem set) or an unsupported data type (problem
  // empty), and the message tells the two apart.
  vtkSmartPointer<vtkDataReader> reader = problem.empty() ? ReaderFor(m_File) : nullptr;
  if (!reader)
  {
    ShowVTKError(_("Unsupported file format"),
                 m_File,
                 problem.empty() ? "its data is of no kind this program imports" : problem);
    return QOR_ERROR;
  }
  reader->SetFileName(m_File);
  // The progress bar is bound to the reader before the read starts, so the read can report its
  // progress.
  qorEvent bind(this, PROGRESSBAR_BIND);
  bind.SetVtkObj(reader);
  Send(bind);
  // When ReadImported gives no data, it leaves its reason in problem.
  vtkSmartPointer<vtkDataSet> data = qorVTKDataFileCheck::ReadImported(reader, problem);
  // A data set with no points counts as a failed read, so no empty node is made.
  if (data && data->GetNumberOfPoints() == 0)
  {
    data = nullptr;
    problem = "it holds no points";
  }
  qorSmartPointer<qorVMEGeneric> imported;
  if (data)
  {
    for (const qorSmartPointer<qorVMEGeneric> &candidate : Candidates())
    {
      // Each candidate is offered the data at time 0 with DATA_DETACH; one that refuses is dropped
      // and the next is tried.
      if (candidate->SetData(data, 0, qorVMEGeneric::DATA_DETACH) == QOR_OK)
      {
        imported = candidate;
        break;
      }
    }
  }
  if (!imported)
  {
    ShowVTKError(_("Error reading VTK file."),
                 m_File,
                 problem.empty() ? "no kind of node holds its data" : problem);
    ShowVTKError(_("Unsupported file format"));
    return QOR_ERROR;
  }
  // Only a landmark cloud is opened here.
  if (auto *cloud = qorVMELandmarkCloud::SafeDownCast(imported))
  {
    cloud->Open();
  }
  imported->GetTagArray()->SetTag("VME_NATURE", "NATURAL", qorTagItem::STRING);
  // Without an input, the node is left without a parent. A failed reparent is only logged, and the
  // import still succeeds.
  if (m_Input && imported->ReparentTo(m_Input) != QOR_OK)
  {
    qorLogMessage("The imported node cannot go under %s", m_Input->GetName());
  }
  // wxFileName::GetName drops the folder and the extension, so "scans/knee.vtk" names the node
  // "knee".
  imported->SetName(qorString(wxFileName(m_File.ToWx()).GetName()));
  SetOutput(imported);
  return QOR_OK;
}
