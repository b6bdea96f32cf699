/*
 * Extends the framework slice view to keep slicer-box pipes at the height of the current slice and
 * to cut polyline slice pipes again on each camera update. VmeCreatePipe gives each slicer-box
 * scene node the trace mode and height, then registers it in m_SlicerBoxes. SetSlice walks that
 * list after every slice move. The delete, remove and hide overrides drop the node from the list
 * before the framework acts, so the list never keeps a node past these calls.
 */
#include "appViewSlice.h"

#include "appVisualPipeSlicerBox.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorSlicePipeInterface.h"

#include <algorithm>

appViewSlice *appViewSlice::New(const qorString &label,
                                int cameraPosition,
                                bool showAxes,
                                bool showGrid,
                                int stereo)
{
  auto *view = new appViewSlice(label, cameraPosition, showAxes, showGrid, stereo);
  view->SetHeapFlag(true);
  return view;
}

appViewSlice::appViewSlice(const qorString &label,
                           int cameraPosition,
                           bool showAxes,
                           bool showGrid,
                           int stereo)
  : qorViewSlice(label, cameraPosition, showAxes, showGrid, stereo, false, true)
{
}

qorView *appViewSlice::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  appViewSlice *view = New(m_Label, m_CameraPosition, m_ShowAxes, m_ShowGrid, m_StereoType);
  // Only the trace mode is copied beyond the construction values.
  view->m_SliceTraceMode = m_SliceTraceMode;
  return FinishCopy(view, listener, lightCopyEnabled);
}

double appViewSlice::GetTraceHeight()
{
  double origin[3];
  // A null normal asks for the origin only; ApplyVolumePose takes it into world coordinates, and
  // the z of that point is returned.
  GetSlice(origin, nullptr);
  ApplyVolumePose(origin);
  return origin[2];
}

void appViewSlice::VmeCreatePipe(qorVME *node)
{
  qorViewSlice::VmeCreatePipe(node);
  qorSceneNode *sceneNode = m_Sg ? m_Sg->Vme2Node(node) : nullptr;
  auto *box = sceneNode ? appVisualPipeSlicerBox::SafeDownCast(sceneNode->GetPipe()) : nullptr;
  if (!box)
  {
    return;
  }
  // The mode first, so the slice views never show the box's outline.
  box->SetSliceTraceMode(m_SliceTraceMode);
  // Placed at the current slice's height at once, so the new box matches the slice before any
  // slice move.
  box->SetTraceHeight(GetTraceHeight());
  box->UpdateSlicerBox();
  m_SlicerBoxes.push_back(sceneNode);
}

void appViewSlice::RemoveSlicerBox(qorVME *node)
{
  qorSceneNode *sceneNode = m_Sg ? m_Sg->Vme2Node(node) : nullptr;
  // Erases every matching entry, duplicates included.
  m_SlicerBoxes.erase(std::remove(m_SlicerBoxes.begin(), m_SlicerBoxes.end(), sceneNode),
                      m_SlicerBoxes.end());
}

void appViewSlice::VmeDeletePipe(qorVME *node)
{
  // Dropped from the list before the framework deletes the pipe, so SetSlice never walks to a
  // deleted node.
  RemoveSlicerBox(node);
  qorViewSlice::VmeDeletePipe(node);
}

void appViewSlice::VmeRemove(qorVME *node)
{
  RemoveSlicerBox(node);
  qorViewSlice::VmeRemove(node);
}

void appViewSlice::VmeShow(qorVME *node, bool show)
{
  if (!show)
  {
    RemoveSlicerBox(node);
  }
  qorViewSlice::VmeShow(node, show);
}

void appViewSlice::SetSlice(const double origin[3], const double normal[3])
{
  // The framework moves the plane first, so GetTraceHeight reads the new origin.
  qorViewSlice::SetSlice(origin, normal);
  const double height = GetTraceHeight();
  for (qorSceneNode *sceneNode : m_SlicerBoxes)
  {
    if (auto *box = appVisualPipeSlicerBox::SafeDownCast(sceneNode->GetPipe()))
    {
      box->SetTraceHeight(height);
      box->UpdateSlicerBox();
    }
  }
}

void appViewSlice::CameraUpdate()
{
  double origin[3];
  double normal[3];
  GetSlice(origin, normal);
  // Gives the same world origin as GetTraceHeight; it is passed, with the normal, to every
  // polyline pipe that takes a slice.
  ApplyVolumePose(origin);
  for (qorSceneNode *sceneNode : m_CurrentPolyline)
  {
    if (auto *plane = dynamic_cast<qorSlicePipeInterface *>(sceneNode->GetPipe()))
    {
      plane->SetSlice(origin, normal);
    }
  }
  // The polylines are cut before the framework's update, so that update already shows them at the
  // slice.
  qorViewSlice::CameraUpdate();
}
