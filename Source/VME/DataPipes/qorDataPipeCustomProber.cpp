/*
 * Builds a two-filter chain in which the point normals of a surface feed a distance filter whose
 * source is a volume, and reruns that chain each time the pipe executes. The setters store the
 * surface and volume nodes and the probe settings, reject invalid mode values and negative
 * distances, and mark the pipe modified. PreExecute updates both nodes, feeds their current data
 * to the chain and chooses density or distance filtering. When the pipe has a node, it passes that
 * node's pose in the volume's frame. The distance filter's output then becomes the pipe's input.
 */
#include "qorDataPipeCustomProber.h"

#include "qorAbsMatrixPipe.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorTransformFrame.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORDataPipe.h"
#include "vtkQORDistanceFilter.h"

#include <vtkDataSet.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyDataNormals.h>

namespace
{
vtkDataSet *DataOf(qorVME *node)
{
  // Null when the node or its output is missing, so the setters accept a null node.
  return node && node->GetOutput() ? node->GetOutput()->GetVTKData() : nullptr;
}

qorMatrix *AbsPoseOf(qorVME *node)
{
  // The absolute-matrix pipe is updated first so that the matrix reflects the current pose; the
  // node is dereferenced, so it must not be null.
  qorAbsMatrixPipe *pipe = node->GetAbsMatrixPipe();
  pipe->Update();
  return pipe->GetMatrix();
}
} // namespace

qorDataPipeCustomProber::qorDataPipeCustomProber()
  : m_NormalsFilter(vtkPolyDataNormals::New()), m_DistanceFilter(vtkQORDistanceFilter::New())
{
  // The chain is connected once here; the setters and PreExecute change only its inputs and
  // settings.
  m_DistanceFilter->SetInputConnection(m_NormalsFilter->GetOutputPort());
}

qorDataPipeCustomProber::~qorDataPipeCustomProber()
{
  m_NormalsFilter->Delete();
  m_DistanceFilter->Delete();
}

void qorDataPipeCustomProber::SetSurface(qorVME *node)
{
  m_Surface = node;
  m_NormalsFilter->SetInputData(DataOf(node));
}

void qorDataPipeCustomProber::SetVolume(qorVME *node)
{
  m_Volume = node;
  m_DistanceFilter->SetSourceData(DataOf(node));
}

void qorDataPipeCustomProber::SetMode(int mode)
{
  if (mode != DENSITY_MODE && mode != DISTANCE_MODE)
  {
    qorErrorMacro("trying to set the map mode to invalid type: allowed types are DENSITY_MODE & "
                  "DISTANCE_MODE");
    return;
  }
  m_Mode = mode;
  Modified();
}

void qorDataPipeCustomProber::SetDistanceMode(int mode)
{
  if (mode != DISTANCE_MODE_SCALAR && mode != DISTANCE_MODE_VECTOR)
  {
    qorErrorMacro("trying to set the map distance mode to invalid type: allowed types are "
                  "DISTANCE_MODE_SCALAR & DISTANCE_MODE_VECTOR");
    return;
  }
  m_DistanceMode = mode;
  Modified();
}

void qorDataPipeCustomProber::SetMaxDistance(float value)
{
  if (value < 0)
  {
    qorErrorMacro("Bad max distance value.");
    return;
  }
  m_MaxDistance = value;
  Modified();
}

void qorDataPipeCustomProber::SetDistanceThreshold(float value)
{
  m_DistanceThreshold = value;
  Modified();
}

void qorDataPipeCustomProber::SetHighDensity(float value)
{
  m_HighDensity = value;
  Modified();
}

void qorDataPipeCustomProber::SetLowDensity(float value)
{
  m_LowDensity = value;
  Modified();
}

qorResult qorDataPipeCustomProber::DeepCopy(qorDataPipe *pipe)
{
  if (qorDataPipe::DeepCopy(pipe) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorDataPipeCustomProber *other = SafeDownCast(pipe);
  if (!other)
  {
    return QOR_ERROR;
  }
  SetSurface(other->m_Surface);
  SetVolume(other->m_Volume);
  m_DistanceThreshold = other->m_DistanceThreshold;
  m_MaxDistance = other->m_MaxDistance;
  m_DistanceMode = other->m_DistanceMode;
  m_Mode = other->m_Mode;
  m_HighDensity = other->m_HighDensity;
  m_LowDensity = other->m_LowDensity;
  Modified();
  return QOR_OK;
}

void qorDataPipeCustomProber::PreExecute()
{
  // Without both nodes, the distance source is cleared and the pipe's input is left as it was.
  if (!m_Volume || !m_Surface)
  {
    m_DistanceFilter->SetSourceData(nullptr);
    return;
  }
  m_Surface->GetOutput()->Update();
  m_Volume->GetOutput()->Update();
  vtkDataSet *surface = DataOf(m_Surface);
  vtkDataSet *volume = DataOf(m_Volume);
  if (!surface || !volume)
  {
    return;
  }
  // The data is fetched again after the node updates, since SetSurface took it as it was at that
  // time.
  m_NormalsFilter->SetInputData(surface);
  m_NormalsFilter->ComputePointNormalsOn();
  m_NormalsFilter->SplittingOff();
  m_NormalsFilter->Update();
  m_DistanceFilter->SetSourceData(volume);
  // Any mode other than DENSITY_MODE, including the unset -1, takes the distance branch: filter
  // mode 1, with scalar or vector mapped to 1 or 2. Density is filter mode 2.
  if (m_Mode != DENSITY_MODE)
  {
    m_DistanceFilter->SetFilterMode(1);
    m_DistanceFilter->SetThreshold(m_DistanceThreshold);
    m_DistanceFilter->SetMaxDistance(m_MaxDistance);
    m_DistanceFilter->SetDistanceMode(m_DistanceMode == DISTANCE_MODE_SCALAR ? 1 : 2);
  }
  else
  {
    m_DistanceFilter->SetFilterMode(2);
  }
  if (m_VME)
  {
    // The pipe node's absolute pose is re-expressed in the volume's frame and copied into a fresh
    // VTK matrix before the frame object is deleted.
    qorTransformFrame *frame = qorTransformFrame::New();
    frame->SetInputMatrix(*AbsPoseOf(m_VME));
    frame->SetTargetFrameMatrix(*AbsPoseOf(m_Volume));
    frame->Update();
    vtkNew<vtkMatrix4x4> pose;
    pose->DeepCopy(frame->GetMatrix()->GetVTKMatrix());
    m_DistanceFilter->SetInputMatrix(pose);
    frame->Delete();
  }
  // The surface coloured by the probe becomes the pipe's data.
  m_DistanceFilter->Update();
  SetInput(vtkDataSet::SafeDownCast(m_DistanceFilter->GetOutputDataObject(0)));
}
