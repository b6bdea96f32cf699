/*
 * Extends the framework's RX view so that a projected-volume pipe is made unpickable and projects
 * either the whole volume or one half of its planes across x. VmeCreatePipe and SetProjectionMode
 * both end in ApplyProjectionMode. ApplyProjectionMode always works on the current volume's pipe
 * and reads the plane count from the volume's data. Copy carries the mode over to the new view.
 */
#include "appViewRX.h"

#include "qorPipeVolumeProjected.h"
#include "qorSceneNode.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkImageData.h>
#include <vtkRectilinearGrid.h>

appViewRX *appViewRX::New(const qorString &label,
                          int cameraPosition,
                          bool showAxes,
                          bool showGrid,
                          int stereo)
{
  auto *view = new appViewRX(label, cameraPosition, showAxes, showGrid, stereo);
  view->SetHeapFlag(true);
  return view;
}

appViewRX::appViewRX(const qorString &label,
                     int cameraPosition,
                     bool showAxes,
                     bool showGrid,
                     int stereo)
  : qorViewRX(label, cameraPosition, showAxes, showGrid, stereo)
{
}

qorView *appViewRX::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  appViewRX *view = New(m_Label, m_CameraPosition, m_ShowAxes, m_ShowGrid, m_StereoType);
  // Carried over by hand, since the construction values passed to New do not include the mode.
  view->m_ProjectionMode = m_ProjectionMode;
  return FinishCopy(view, listener, lightCopyEnabled);
}

void appViewRX::VmeCreatePipe(qorVME *node)
{
  qorViewRX::VmeCreatePipe(node);
  if (auto *projected = qorPipeVolumeProjected::SafeDownCast(GetNodePipe(node)))
  {
    projected->SetActorPicking(0);
    // Works on the current volume's pipe, which is not necessarily the pipe just made for this
    // node.
    ApplyProjectionMode();
  }
}

void appViewRX::SetProjectionMode(int mode)
{
  m_ProjectionMode = mode;
  ApplyProjectionMode();
}

void appViewRX::ApplyProjectionMode()
{
  qorVME *volume = m_CurrentVolume ? m_CurrentVolume->GetVME() : nullptr;
  auto *projected = volume ? qorPipeVolumeProjected::SafeDownCast(GetNodePipe(volume)) : nullptr;
  if (!projected)
  {
    return;
  }
  vtkDataSet *data = volume->GetOutput()->GetVTKData();
  int planes = -1;
  if (auto *grid = vtkRectilinearGrid::SafeDownCast(data))
  {
    planes = grid->GetDimensions()[0];
  }
  else if (auto *image = vtkImageData::SafeDownCast(data))
  {
    planes = image->GetDimensions()[0];
  }
  // When the data is neither a rectilinear grid nor image data, the pipe keeps whatever range
  // setting it had before.
  if (planes < 0)
  {
    return;
  }
  // Any mode other than 1 or 2 turns range projection off, which also keeps the index below within
  // the table's two rows.
  if (m_ProjectionMode != PROJECT_LEFT_HALF && m_ProjectionMode != PROJECT_RIGHT_HALF)
  {
    projected->EnableRangeProjection(false);
    return;
  }
  // Row 0 serves PROJECT_LEFT_HALF (1) and row 1 serves PROJECT_RIGHT_HALF (2); with 101 planes,
  // left is [50, 101) and right is [0, 50).
  const int range[2][2] = { { planes / 2, planes }, { 0, planes / 2 } };
  projected->SetProjectionRange(range[m_ProjectionMode - 1]);
  projected->EnableRangeProjection(true);
}
