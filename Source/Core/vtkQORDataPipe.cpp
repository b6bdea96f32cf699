/*
 * Wraps a qorDataPipe in a VTK algorithm: each output port gets the structure and attribute arrays
 * of the input with the same index. Before VTK inspects the inputs, the data pipe receives the
 * pre-update notice, and also the update notice if it is a custom pipe that sets its inputs
 * itself. Other pipes receive the update notice at the end of RequestInformation. m_Prepared is
 * shared by UpdateInformation and ProcessRequest so that one pass sends the notices once. GetMTime
 * folds in the data pipe's time, and m_LastInputPoints remembers, per output, which points object
 * was last shared.
 */
#include "vtkQORDataPipe.h"

#include "qorDataPipe.h"
#include "qorEventBase.h"

#include <vtkCellData.h>
#include <vtkDataObject.h>
#include <vtkDataSet.h>
#include <vtkDemandDrivenPipeline.h>
#include <vtkFieldData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>

namespace
{
/** The output of the port, replaced by a new one of the input's class when it is not one. */
vtkDataSet *OutputLike(vtkInformation *outInfo, vtkDataSet *input)
{
  // An output of the wrong class is replaced. Example: an output holding poly data, fed an image
  // input, gets a new image object.
  vtkDataSet *output = vtkDataSet::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT()));
  if (!output || !output->IsA(input->GetClassName()))
  {
    vtkSmartPointer<vtkDataSet> made;
    // NewInstance returns an object with one reference. TakeReference adopts that reference
    // without adding another, so after Set the information object keeps the new output alive.
    made.TakeReference(input->NewInstance());
    outInfo->Set(vtkDataObject::DATA_OBJECT(), made);
    output = made;
  }
  return output;
}
} // namespace

vtkStandardNewMacro(vtkQORDataPipe);

vtkQORDataPipe::vtkQORDataPipe()
{
  SetNumberOfInputPorts(1);
  SetNumberOfOutputPorts(1);
}

void vtkQORDataPipe::PrintSelf(ostream &os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "DataPipe: " << m_DataPipe << "\n";
}

// A negative index is ignored. Index 2 on a one-port filter grows both inputs and outputs to 3
// ports, so input i always has an output i.
void vtkQORDataPipe::SetNthInput(int index, vtkDataSet *data)
{
  if (index < 0)
  {
    return;
  }
  if (index >= GetNumberOfInputPorts())
  {
    SetNumberOfInputPorts(index + 1);
    SetNumberOfOutputPorts(index + 1);
  }
  SetInputDataObject(index, data);
}

// Taking the later time makes the filter count as modified whenever the data pipe is, so VTK runs
// it again.
vtkMTimeType vtkQORDataPipe::GetMTime()
{
  const vtkMTimeType own = Superclass::GetMTime();
  return m_DataPipe ? std::max(own, m_DataPipe->GetMTime()) : own;
}

// Without a data pipe nothing is sent. Events go out marked to travel up.
void vtkQORDataPipe::Notify(int id)
{
  if (m_DataPipe)
  {
    qorEventBase event(this, id, nullptr, MCH_UP);
    m_DataPipe->OnEvent(&event);
  }
}

bool vtkQORDataPipe::IsCustom() const
{
  return m_DataPipe && m_DataPipe->IsATypeName("qorDataPipeCustom");
}

void vtkQORDataPipe::Prepare()
{
  Notify(VME_OUTPUT_DATA_PREUPDATE);
  // Custom nodes compute and set the filter's inputs in their update step, which must come
  // before VTK looks at the inputs.
  if (IsCustom())
  {
    Notify(VME_OUTPUT_DATA_UPDATE);
  }
}

bool vtkQORDataPipe::HasInput()
{
  for (int i = 0; i < GetNumberOfInputPorts(); ++i)
  {
    if (GetInputDataSet(i))
    {
      return true;
    }
  }
  return false;
}

void vtkQORDataPipe::UpdateInformation()
{
  Prepare();
  // Without input there is nothing to describe (and no output to make).
  if (!HasInput())
  {
    return;
  }
  // While the superclass pass runs, ProcessRequest sees the flag and does not call Prepare a
  // second time for the data-object request.
  m_Prepared = true;
  Superclass::UpdateInformation();
  m_Prepared = false;
}

vtkDataSet *vtkQORDataPipe::GetOutput(int index)
{
  // The information pass runs when the output object does not exist yet, and also for an index
  // past the ports. If the ports still have not grown after that, the result is null.
  if (index >= GetNumberOfOutputPorts() ||
      !GetOutputInformation(index)->Get(vtkDataObject::DATA_OBJECT()))
  {
    UpdateInformation();
  }
  if (index >= GetNumberOfOutputPorts())
  {
    return nullptr;
  }
  return vtkDataSet::SafeDownCast(GetOutputDataObject(index));
}

vtkTypeBool vtkQORDataPipe::ProcessRequest(vtkInformation *request,
                                           vtkInformationVector **inputVector,
                                           vtkInformationVector *outputVector)
{
  // Downstream updates reach the node here, not through UpdateInformation; a repeated notice
  // is ignored by the data pipe while nothing changed.
  if (request->Has(vtkDemandDrivenPipeline::REQUEST_DATA_OBJECT()) && !m_Prepared)
  {
    Prepare();
  }
  return Superclass::ProcessRequest(request, inputVector, outputVector);
}

int vtkQORDataPipe::FillInputPortInformation(int, vtkInformation *info)
{
  // Every port takes any vtkDataSet and may stay unconnected, which is why ports without input are
  // skipped throughout.
  info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkDataSet");
  info->Set(vtkAlgorithm::INPUT_IS_OPTIONAL(), 1);
  return 1;
}

vtkDataSet *vtkQORDataPipe::GetInputDataSet(int index)
{
  // Null for a port beyond the count or with no connection. Only the first connection of a port is
  // read.
  if (index >= GetNumberOfInputPorts() || GetNumberOfInputConnections(index) < 1)
  {
    return nullptr;
  }
  return vtkDataSet::SafeDownCast(GetInputDataObject(index, 0));
}

int vtkQORDataPipe::RequestDataObject(vtkInformation *,
                                      vtkInformationVector **,
                                      vtkInformationVector *outputVector)
{
  for (int i = 0; i < GetNumberOfOutputPorts(); ++i)
  {
    vtkDataSet *input = GetInputDataSet(i);
    if (!input)
    {
      continue;
    }
    // Only ports with an input get an output object; the rest keep whatever they had.
    OutputLike(outputVector->GetInformationObject(i), input);
  }
  return 1;
}

int vtkQORDataPipe::RequestInformation(vtkInformation *,
                                       vtkInformationVector **,
                                       vtkInformationVector *outputVector)
{
  for (int i = 0; i < GetNumberOfInputPorts(); ++i)
  {
    if (!GetInputDataSet(i))
    {
      continue;
    }
    if (i >= outputVector->GetNumberOfInformationObjects())
    {
      vtkErrorMacro("DEBUG: NULL output pointer!");
      continue;
    }
    // The producer's information is brought up to date before its extent, origin, spacing and
    // direction are copied to the matching output.
    vtkAlgorithm *producer = GetInputAlgorithm(i, 0);
    if (producer)
    {
      producer->UpdateInformation();
    }
    vtkInformation *inInfo = GetInputInformation(i, 0);
    vtkInformation *outInfo = outputVector->GetInformationObject(i);
    outInfo->CopyEntry(inInfo, vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT());
    outInfo->CopyEntry(inInfo, vtkDataObject::ORIGIN());
    outInfo->CopyEntry(inInfo, vtkDataObject::SPACING());
    outInfo->CopyEntry(inInfo, vtkDataObject::DIRECTION());
  }
  // Custom pipes already had their update notice in Prepare, before the inputs were read.
  if (!IsCustom())
  {
    Notify(VME_OUTPUT_DATA_UPDATE);
  }
  return 1;
}

int vtkQORDataPipe::RequestData(vtkInformation *,
                                vtkInformationVector **,
                                vtkInformationVector *outputVector)
{
  for (int i = 0; i < GetNumberOfOutputPorts(); ++i)
  {
    vtkDataSet *input = GetInputDataSet(i);
    if (!input)
    {
      continue;
    }
    vtkDataSet *output = OutputLike(outputVector->GetInformationObject(i), input);
    // Structure is copied, not duplicated: the output shares the input's geometry objects.
    output->CopyStructure(input);
    // A point set computes its bounds again only when its points object is newer than the
    // last computation: the older points of another item would keep the previous bounds, so
    // they come in a fresh object. The same points as before leave the output as it was.
    vtkPointSet *pointSet = vtkPointSet::SafeDownCast(output);
    if (vtkPoints *shared = pointSet ? pointSet->GetPoints() : nullptr)
    {
      if (m_LastInputPoints.size() <= static_cast<size_t>(i))
      {
        m_LastInputPoints.resize(static_cast<size_t>(i) + 1, nullptr);
      }
      vtkPoints *&last = m_LastInputPoints[static_cast<size_t>(i)];
      if (last && last != shared)
      {
        vtkNew<vtkPoints> points;
        points->ShallowCopy(shared);
        pointSet->SetPoints(points);
      }
      // Remembered only so the next run can compare against it.
      last = shared;
    }
    // PassData hands the input's arrays over by reference, with no copy of values.
    output->GetPointData()->PassData(input->GetPointData());
    output->GetCellData()->PassData(input->GetCellData());
    output->GetFieldData()->PassData(input->GetFieldData());
  }
  return 1;
}
