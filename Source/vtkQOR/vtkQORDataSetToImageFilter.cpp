/*
 * Declares a filter that takes an optional data set and produces structured points, and that asks
 * its input for the whole extent on each update.
 */
#include "vtkQORDataSetToImageFilter.h"

#include <vtkDataObject.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkStreamingDemandDrivenPipeline.h>

int vtkQORDataSetToImageFilter::FillInputPortInformation(int, vtkInformation *info)
{
  info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkDataSet");
  // Optional, so the pipeline still runs this filter with nothing connected.
  info->Set(vtkAlgorithm::INPUT_IS_OPTIONAL(), 1);
  return 1;
}

int vtkQORDataSetToImageFilter::FillOutputPortInformation(int, vtkInformation *info)
{
  // The executive creates the output data object from this type name.
  info->Set(vtkDataObject::DATA_TYPE_NAME(), "vtkStructuredPoints");
  return 1;
}

int vtkQORDataSetToImageFilter::RequestUpdateExtent(vtkInformation *,
                                                    vtkInformationVector **inputVector,
                                                    vtkInformationVector *)
{
  vtkInformation *inInfo = inputVector[0]->GetInformationObject(0);
  // Without input information or a known whole extent, the update extent is left as the pipeline
  // set it.
  if (inInfo && inInfo->Has(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()))
  {
    inInfo->Set(vtkStreamingDemandDrivenPipeline::UPDATE_EXTENT(),
                inInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()),
                6);
  }
  return 1;
}
