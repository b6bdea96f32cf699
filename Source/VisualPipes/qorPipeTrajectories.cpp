/*
 * Draws a landmark's path over a window of its time stamps, plus a sphere at its current place.
 * `Create` reads the stamps once, builds a sphere source and a `vtkAppendPolyData` that joins the
 * path with the sphere, and puts the actor and a selection outline into the front assembly.
 * `UpdateProperty` rebuilds that joined output from scratch each time. The window row and an
 * output update of the node call it again. Points are taken relative to the pose at the current
 * stamp, so the sphere stays at the origin.
 */
#include "qorPipeTrajectories.h"

#include "jyaMaterial.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorPipeSelectionOutline.h"
#include "qorString.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSphereSource.h>

#include <algorithm>

qorPipeTrajectories::qorPipeTrajectories() = default;

qorPipeTrajectories::~qorPipeTrajectories() = default;

void qorPipeTrajectories::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  m_Landmark = qorVMELandmark::SafeDownCast(m_Vme);
  if (!m_Landmark)
  {
    return;
  }
  m_Landmark->GetLocalTimeStamps(m_TimeStamps);
  ObserveNode();

  auto *cloud = qorVMELandmarkCloud::SafeDownCast(m_Landmark->GetParent());
  m_Sphere = vtkSmartPointer<vtkSphereSource>::New();
  // The sphere takes the radius of the parent landmark cloud, or 10 when the parent is not a
  // cloud.
  m_Sphere->SetRadius(cloud ? cloud->GetRadius() : 10.0);
  m_Sphere->SetPhiResolution(20);
  m_Sphere->SetThetaResolution(20);

  m_AppendPolyData = vtkSmartPointer<vtkAppendPolyData>::New();
  // The path is built before the mapper is connected, so the outline below wraps a filled output;
  // `m_Sphere` and `m_AppendPolyData` must already exist here.
  UpdateProperty();

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputConnection(m_AppendPolyData->GetOutputPort());
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  if (jyaMaterial *material = m_Landmark->GetMaterial())
  {
    m_Actor->SetProperty(material->m_Prop);
  }
  AddProp(m_AssemblyFront, m_Actor);

  m_OutlineActor = qorPipeSelectionOutline::MakeAround(m_AppendPolyData->GetOutput());
  AddProp(m_AssemblyFront, m_OutlineActor);
}

void qorPipeTrajectories::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

void qorPipeTrajectories::UpdateProperty(bool)
{
  if (!m_Landmark || !m_AppendPolyData)
  {
    return;
  }
  // Every rebuild starts from no inputs, so an old path or a sphere hidden since then does not
  // stay in the output.
  m_AppendPolyData->RemoveAllInputs();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  vtkNew<vtkPolyData> path;

  qorMatrixVector *poses = m_Landmark->GetMatrixVector();
  const int n = static_cast<int>(m_TimeStamps.size());
  qorMatrix *current = nullptr;
  int c = 0;
  if (poses && n > 0)
  {
    const double t = m_Landmark->GetTimeStamp();
    const auto after = std::upper_bound(m_TimeStamps.begin(), m_TimeStamps.end(), t);
    // `c` is the last stamp not after the node's time, clamped to 0 for a time before the first
    // stamp; with stamps {0, 1, 2, 3} and t = 1.5, `upper_bound` points at index 2 and `c` is 1.
    c = std::max(static_cast<int>(after - m_TimeStamps.begin()) - 1, 0);
    current = poses->GetNearestItem(m_TimeStamps[static_cast<size_t>(c)]);
  }
  bool visibleNow = false;
  if (current)
  {
    const double *now = current->GetElements();
    // Elements 3, 7 and 11 of the row-major 4x4 pose are its translation, taken here as the
    // current position.
    const double origin[3] = { now[3], now[7], now[11] };
    visibleNow = m_Landmark->GetLandmarkVisibility(m_TimeStamps[static_cast<size_t>(c)]);
    const int s = std::max(c - m_Interval, 0);
    // The window is `c` plus or minus `m_Interval`, clamped to the stamps; with 4 stamps, `c` = 1
    // and interval 2 it runs from 0 to 3.
    const int e = std::min(c + m_Interval, n - 1);
    // A stamp whose pose was removed since the stamps were read is left out and breaks the
    // path; so does a stamp where the landmark is hidden, on both segments that touch it.
    bool joinable = false;
    for (int k = s; k <= e; ++k)
    {
      const double stamp = m_TimeStamps[static_cast<size_t>(k)];
      qorMatrix *pose = poses->GetItemByTimeStamp(stamp);
      if (!pose)
      {
        joinable = false;
        continue;
      }
      const double *m = pose->GetElements();
      const vtkIdType id =
        points->InsertNextPoint(m[3] - origin[0], m[7] - origin[1], m[11] - origin[2]);
      const bool visible = m_Landmark->GetLandmarkVisibility(stamp);
      if (joinable && visible)
      {
        // Points are inserted one after another and `joinable` is true only if the previous stamp
        // inserted a point, so `id - 1` is that stamp's point.
        const vtkIdType segment[2] = { id - 1, id };
        lines->InsertNextCell(2, segment);
      }
      joinable = visible;
    }
  }
  // The assembly already carries the current pose, so the sphere sits at the origin of the
  // relative points.
  m_Sphere->SetCenter(0, 0, 0);
  path->SetPoints(points);
  path->SetLines(lines);
  path->Modified();
  m_AppendPolyData->AddInputData(path);
  // The sphere is drawn only while the landmark is visible at the current stamp; the path may
  // still show.
  if (visibleNow)
  {
    m_AppendPolyData->AddInputConnection(m_Sphere->GetOutputPort());
  }
  m_AppendPolyData->Update();
}

qorGUI *qorPipeTrajectories::CreateGui()
{
  qorGUI *gui = NewGui();
  // The window's half-width ranges from 0 to the number of stamps read at `Create`.
  gui->Integer(ID_INTERVAL,
               qorString(_("Interval:")),
               &m_Interval,
               0,
               static_cast<int>(m_TimeStamps.size()),
               qorString(_("Interval of frames to visualize")));
  gui->Divider(0);
  return gui;
}

void qorPipeTrajectories::OnPanelEvent(int id)
{
  if (id == ID_INTERVAL)
  {
    UpdateProperty();
    RenderViews();
  }
  else
  {
    Superclass::OnPanelEvent(id);
  }
}

void qorPipeTrajectories::OnNodeEvent(int id)
{
  if (id == VME_OUTPUT_DATA_UPDATE)
  {
    // Only an output update rebuilds the path; no render is asked for here.
    UpdateProperty();
  }
}

vtkAppendPolyData *qorPipeTrajectories::GetAppendPolyData() const
{
  return m_AppendPolyData;
}

vtkSphereSource *qorPipeTrajectories::GetSphere() const
{
  return m_Sphere;
}

vtkActor *qorPipeTrajectories::GetActor() const
{
  return m_Actor;
}

vtkActor *qorPipeTrajectories::GetOutlineActor() const
{
  return m_OutlineActor;
}
