/*
 * Colours a surface node's cells by contact with one or more chosen surfaces: touching cells turn
 * red and the rest green. Each chosen surface is drawn in world place with its own contact cells.
 * Create takes the node's surface and pose and feeds them to the collision filter as input 0.
 * Surfaces picked through the panel buttons are observed for moves and removal. Every pose
 * announcement reaches UpdateCollisions, which, guarded against re-entry, recomputes all contacts
 * when any pose changed. A node without a surface leaves the pipe empty.
 */
#include "qorVisualPipeCollisionDetection.h"

#include "qorEventBase.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorMatrix.h"
#include "qorPipeNodeRequest.h"
#include "qorString.h"
#include "qorVME.h"
#include "qorVMEOutputSurface.h"
#include "vtkQORCollisionDetectionFilter.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <algorithm>

namespace
{
/** The node's surface, brought up to date; null for other nodes. */
vtkPolyData *SurfaceOf(qorVME *node)
{
  auto *output = node ? qorVMEOutputSurface::SafeDownCast(node->GetOutput()) : nullptr;
  if (!output)
  {
    return nullptr;
  }
  // Updated first, so the surface read afterwards matches the node's current state.
  output->Update();
  return output->GetSurfaceData();
}

/** A copy of the node's absolute pose now. */
vtkSmartPointer<vtkMatrix4x4> PoseOf(qorVME *node)
{
  auto pose = vtkSmartPointer<vtkMatrix4x4>::New();
  if (qorMatrix *abs = node->GetOutput()->GetAbsMatrix())
  {
    pose->DeepCopy(abs->GetVTKMatrix());
  }
  return pose;
}

bool SamePose(vtkMatrix4x4 *a, vtkMatrix4x4 *b)
{
  // Exact comparison of all 16 doubles; the smallest change counts as a move.
  return std::equal(&a->Element[0][0], &a->Element[0][0] + 16, &b->Element[0][0]);
}

/** Contact cells red, all others green, by the cells' "CONTACT" value. */
vtkSmartPointer<vtkPolyDataMapper> NewContactMapper()
{
  vtkNew<vtkColorTransferFunction> colours;
  // 0 maps to green and 1 to red; with the table's own range, the mapper uses [0, 1] from these
  // two points.
  colours->AddRGBPoint(0, 0, 1, 0);
  colours->AddRGBPoint(1, 1, 0, 0);
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->ScalarVisibilityOn();
  mapper->SetScalarModeToUseCellData();
  mapper->SetLookupTable(colours);
  mapper->UseLookupTableScalarRangeOn();
  return mapper;
}

/** A "CONTACT" cell array of the surface, 0 on every cell. */
vtkSmartPointer<vtkDoubleArray> ContactArray(vtkPolyData *surface)
{
  auto contact = vtkSmartPointer<vtkDoubleArray>::New();
  contact->SetName("CONTACT");
  contact->SetNumberOfTuples(surface->GetNumberOfCells());
  contact->FillValue(0);
  return contact;
}

/** Marks the listed cells 1. */
void MarkContacts(vtkDoubleArray *contact, vtkIdTypeArray *cells)
{
  for (vtkIdType i = 0; cells && i < cells->GetNumberOfTuples(); ++i)
  {
    const vtkIdType cell = cells->GetValue(i);
    if (cell >= 0 && cell < contact->GetNumberOfTuples())
    {
      contact->SetValue(cell, 1);
    }
  }
}
} // namespace

qorVisualPipeCollisionDetection::qorVisualPipeCollisionDetection() = default;

qorVisualPipeCollisionDetection::~qorVisualPipeCollisionDetection() = default;

void qorVisualPipeCollisionDetection::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Polydata = SurfaceOf(m_Vme);
  if (!m_Polydata)
  {
    return;
  }
  m_Pose = PoseOf(m_Vme);
  ObserveNode();
  m_CollisionFilter = vtkSmartPointer<vtkQORCollisionDetectionFilter>::New();
  m_CollisionFilter->SetInputData(0, m_Polydata);
  m_CollisionFilter->SetMatrix(0, m_Pose);

  // A shallow copy is shown, so the contact colours can be set on it without adding an array to
  // the node's own surface.
  vtkNew<vtkPolyData> shown;
  shown->ShallowCopy(m_Polydata);
  m_Mapper = NewContactMapper();
  m_Mapper->SetInputData(shown);
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  // The node's actor joins the front assembly; the contact surfaces' actors, already moved into
  // world place, go to the front renderer.
  AddProp(m_AssemblyFront, m_Actor);
}

qorGUI *qorVisualPipeCollisionDetection::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Button(ID_SELECT_SURFACE,
              qorString(_("Select Surface:")),
              "",
              qorString(_("Select a surface to compute collisions")));
  gui->Button(ID_ADD_SURFACE,
              qorString(_("Add Surface:")),
              "",
              qorString(_("Add a surface to compute collisions")));
  return gui;
}

void qorVisualPipeCollisionDetection::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_SELECT_SURFACE:
    case ID_ADD_SURFACE:
      // Without a surface on the node, the buttons are handed to the base.
      if (!m_Polydata)
      {
        Superclass::OnPanelEvent(id);
      }
      else if (qorVME *node = ChooseSurface())
      {
        if (id == ID_SELECT_SURFACE)
        {
          SelectSurface(node);
        }
        else
        {
          AddSurface(node);
        }
      }
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

void qorVisualPipeCollisionDetection::OnNodeEvent(int id)
{
  if (id == VME_ABSMATRIX_UPDATE)
  {
    UpdateCollisions(false);
  }
}

void qorVisualPipeCollisionDetection::OnOtherEvent(qorEventBase *event)
{
  const int id = event->GetId();
  if (id == VME_ABSMATRIX_UPDATE)
  {
    UpdateCollisions(false);
    return;
  }
  // Removal events from nodes that are not chosen surfaces, and all other events, go to the base.
  if (id != NODE_DETACHED_FROM_TREE && id != NODE_DESTROYED)
  {
    Superclass::OnOtherEvent(event);
    return;
  }
  const auto gone = std::find_if(m_Surfaces.begin(),
                                 m_Surfaces.end(),
                                 [event](const Surface &surface)
                                 { return surface.Node == event->GetSender(); });
  if (gone == m_Surfaces.end())
  {
    Superclass::OnOtherEvent(event);
    return;
  }
  // Forget drops the observer and the surface's actor; the forced update repaints the node without
  // that surface's contacts.
  Forget(static_cast<size_t>(gone - m_Surfaces.begin()));
  UpdateCollisions(true);
  RenderViews();
}

qorVME *qorVisualPipeCollisionDetection::ChooseSurface()
{
  // The pipe's own node and any node whose output yields no surface data are refused.
  qorVME *node =
    qorPipeNodeRequest::Ask(this, m_Listener, qorString(_("Choose Surface")), &SurfaceAccept);
  // The pipe's own node cannot touch itself.
  return node != m_Vme && SurfaceOf(node) ? node : nullptr;
}

bool qorVisualPipeCollisionDetection::SurfaceAccept(qorVME *node)
{
  // Serves as the picker's filter; it checks only the output type, not whether surface data
  // exists.
  return node && node->GetOutput() && node->GetOutput()->IsATypeName("qorVMEOutputSurface");
}

void qorVisualPipeCollisionDetection::AddSurface(qorVME *node)
{
  if (!m_Polydata || !SurfaceOf(node) || node == m_Vme)
  {
    return;
  }
  // A surface already chosen is not added twice.
  if (std::any_of(m_Surfaces.begin(),
                  m_Surfaces.end(),
                  [node](const Surface &surface) { return surface.Node == node; }))
  {
    return;
  }
  Surface surface;
  surface.Node = node;
  surface.Pose = PoseOf(node);
  // Observed so that its pose and removal events reach this pipe; Forget removes the observer
  // again.
  node->AddObserver(this);
  m_Surfaces.push_back(surface);
  UpdateCollisions(true);
}

void qorVisualPipeCollisionDetection::SelectSurface(qorVME *node)
{
  if (!m_Polydata || !SurfaceOf(node) || node == m_Vme)
  {
    return;
  }
  while (!m_Surfaces.empty())
  {
    // Removed from the back, so no index shifts during the loop.
    Forget(m_Surfaces.size() - 1);
  }
  // The forced update in AddSurface clears the old contacts, even when the same surface is chosen
  // again.
  AddSurface(node);
}

void qorVisualPipeCollisionDetection::Forget(size_t i)
{
  Surface &surface = m_Surfaces[i];
  surface.Node->RemoveObserver(this);
  if (surface.Actor)
  {
    RemoveProp(surface.Actor);
  }
  m_Surfaces.erase(m_Surfaces.begin() + static_cast<std::ptrdiff_t>(i));
}

void qorVisualPipeCollisionDetection::UpdateCollisions(bool forced)
{
  // Reading a pose brings it up to date, which announces the pose again.
  if (!m_Polydata || m_Updating)
  {
    return;
  }
  // Cleared after ComputeCollisions; an update that arrives meanwhile is dropped, not queued.
  m_Updating = true;
  ComputeCollisions(forced);
  m_Updating = false;
}

void qorVisualPipeCollisionDetection::ComputeCollisions(bool forced)
{
  vtkSmartPointer<vtkMatrix4x4> pose = PoseOf(m_Vme);
  // One moved surface changes nothing of the others' contacts, but the node's colours come
  // from all of them: every contact is computed again.
  bool moved = forced || !SamePose(pose, m_Pose);
  std::vector<vtkSmartPointer<vtkMatrix4x4>> poses;
  for (const Surface &surface : m_Surfaces)
  {
    poses.push_back(PoseOf(surface.Node));
    // Every surface pose is read before deciding, so each is brought up to date even when an
    // earlier one already moved.
    moved = moved || !SamePose(poses.back(), surface.Pose);
  }
  if (!moved)
  {
    return;
  }
  m_Pose = pose;
  // The node's contacts start at 0 and each surface only sets more cells to 1, so a cell is red
  // when it touches any chosen surface.
  vtkSmartPointer<vtkDoubleArray> contact = ContactArray(m_Polydata);
  for (size_t i = 0; i < m_Surfaces.size(); ++i)
  {
    Surface &surface = m_Surfaces[i];
    surface.Pose = poses[i];
    vtkPolyData *other = SurfaceOf(surface.Node);
    m_CollisionFilter->SetInputData(1, other);
    m_CollisionFilter->SetCollisionMode(2);
    m_CollisionFilter->SetMatrix(0, m_Pose);
    m_CollisionFilter->SetMatrix(1, surface.Pose);
    m_CollisionFilter->Update();
    MarkContacts(contact, m_CollisionFilter->GetContactCells(0));

    vtkNew<vtkTransform> place;
    place->SetMatrix(surface.Pose);
    vtkNew<vtkTransformPolyDataFilter> inWorld;
    inWorld->SetInputData(other);
    inWorld->SetTransform(place);
    inWorld->Update();
    vtkNew<vtkPolyData> placed;
    // The deep copy gives the placed surface cell data of its own to carry the contact scalars.
    placed->DeepCopy(inWorld->GetOutput());
    vtkSmartPointer<vtkDoubleArray> theirs = ContactArray(placed);
    MarkContacts(theirs, m_CollisionFilter->GetContactCells(1));
    placed->GetCellData()->SetScalars(theirs);
    if (!surface.Actor)
    {
      surface.Mapper = NewContactMapper();
      surface.Actor = vtkSmartPointer<vtkActor>::New();
      surface.Actor->SetMapper(surface.Mapper);
      AddProp(m_RenFront, surface.Actor);
    }
    surface.Mapper->SetInputData(placed);
    surface.Mapper->Update();
  }
  // A fresh shallow copy each time hands the mapper new input carrying the new contact array.
  vtkNew<vtkPolyData> shown;
  shown->ShallowCopy(m_Polydata);
  shown->GetCellData()->SetScalars(contact);
  m_Mapper->SetInputData(shown);
  m_Mapper->Update();
  RenderViews();
}

vtkActor *qorVisualPipeCollisionDetection::GetContactActor(int i) const
{
  // at throws for an index outside the chosen surfaces; the actor is null until that surface's
  // contacts are first computed.
  return m_Surfaces.at(static_cast<size_t>(i)).Actor;
}

vtkPolyDataMapper *qorVisualPipeCollisionDetection::GetMapper() const
{
  return m_Mapper;
}

vtkActor *qorVisualPipeCollisionDetection::GetActor() const
{
  return m_Actor;
}
