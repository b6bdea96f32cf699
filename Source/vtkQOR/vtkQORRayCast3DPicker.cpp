/*
 * Picks along a world-space segment instead of from a window position. Pick derives a world
 * tolerance from the viewport's size at the segment's depth and walks every assembly path of the
 * candidate props. For each prop it moves the segment into the prop's local frame and hands it to
 * IntersectWithLine. IntersectWithLine tests every cell of the prop's input and keeps the nearest
 * hit over all props in GlobalTMin, together with the picked path, cell and positions. Pick
 * records every prop that was hit at all, and Initialize clears this state at the start of each
 * pick.
 */
#include "vtkQORRayCast3DPicker.h"

#include <vtkAbstractVolumeMapper.h>
#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkAssemblyNode.h>
#include <vtkAssemblyPath.h>
#include <vtkCommand.h>
#include <vtkDataSet.h>
#include <vtkGenericCell.h>
#include <vtkLODProp3D.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkVolume.h>

#include <cmath>

namespace
{
/** VTK's large-float marker, as the single-precision value it is. */
const double vtkQORRayCast3DPickerNoHit = static_cast<double>(VTK_FLOAT_MAX);

/** The mapper to pick a prop by, or null when the prop is not picked. */
vtkAbstractMapper3D *vtkQORRayCast3DPickerMapperOf(vtkProp *prop)
{
  // Fully transparent actors are skipped; otherwise the actor's mapper is returned as is, and a
  // null mapper makes the caller skip the prop.
  if (auto *actor = vtkActor::SafeDownCast(prop))
  {
    if (actor->GetProperty()->GetOpacity() <= 0)
    {
      return nullptr;
    }
    return actor->GetMapper();
  }
  if (auto *lod = vtkLODProp3D::SafeDownCast(prop))
  {
    // A level-of-detail prop is picked through the LOD chosen for picking. Opacity is checked only
    // when that LOD has a surface mapper, so volume LODs are always tested.
    const int id = lod->GetPickLODID();
    vtkAbstractMapper3D *mapper = lod->GetLODMapper(id);
    if (vtkMapper::SafeDownCast(mapper))
    {
      vtkProperty *property = nullptr;
      lod->GetLODProperty(id, &property);
      if (property && property->GetOpacity() <= 0)
      {
        return nullptr;
      }
    }
    return mapper;
  }
  // Volumes are tested by geometry alone, so every voxel cell counts whatever its value.
  if (auto *volume = vtkVolume::SafeDownCast(prop))
  {
    return volume->GetMapper();
  }
  return nullptr;
}

vtkDataSet *vtkQORRayCast3DPickerInputOf(vtkAbstractMapper3D *mapper)
{
  if (auto *surface = vtkMapper::SafeDownCast(mapper))
  {
    return surface->GetInput();
  }
  // Volume mappers expose their input as a data set; any other mapper kind gives null and is never
  // hit.
  if (auto *volume = vtkAbstractVolumeMapper::SafeDownCast(mapper))
  {
    return volume->GetDataSetInput();
  }
  return nullptr;
}
} // namespace

vtkObjectFactoryNewMacro(vtkQORRayCast3DPicker);

vtkQORRayCast3DPicker::vtkQORRayCast3DPicker()
  : Cell(vtkGenericCell::New())
  , GlobalTMin(vtkQORRayCast3DPickerNoHit)
  , Transform(vtkTransform::New())
  , Actors(vtkActorCollection::New())
  , Prop3Ds(vtkProp3DCollection::New())
  , PickedPositions(vtkPoints::New())
{
}

vtkQORRayCast3DPicker::~vtkQORRayCast3DPicker()
{
  this->Cell->Delete();
  this->Transform->Delete();
  this->Actors->Delete();
  this->Prop3Ds->Delete();
  this->PickedPositions->Delete();
}

void vtkQORRayCast3DPicker::Initialize()
{
  this->CellId = -1;
  this->SubId = -1;
  this->Superclass::Initialize();
  this->Actors->RemoveAllItems();
  this->Prop3Ds->RemoveAllItems();
  this->PickedPositions->Reset();
  for (int i = 0; i < 3; ++i)
  {
    this->MapperPosition[i] = 0;
  }
  this->Mapper = nullptr;
  this->DataSet = nullptr;
  this->GlobalTMin = vtkQORRayCast3DPickerNoHit;
}

// Keeps the base class's window-position entry point defined, but it never picks anything.
int vtkQORRayCast3DPicker::Pick(double, double, double, vtkRenderer *)
{
  return 0;
}

int vtkQORRayCast3DPicker::Pick(const double p1[3], const double p2[3], vtkRenderer *renderer)
{
  // Runs before the renderer check, so a failed call still leaves no results from an earlier pick.
  this->Initialize();
  this->Renderer = renderer;
  if (!renderer)
  {
    vtkErrorMacro(<< "Must specify renderer!");
    return 0;
  }
  this->InvokeEvent(vtkCommand::StartPickEvent, nullptr);

  // The tolerance: a fraction of the viewport's diagonal at the depth of the segment.
  double display[3];
  // The display depth of the segment's midpoint fixes the plane at which the viewport's size is
  // measured in world units.
  renderer->SetWorldPoint((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2, 1);
  renderer->WorldToDisplay();
  renderer->GetDisplayPoint(display);
  const double z = display[2];
  const double *viewport = renderer->GetViewport();
  const int *size = renderer->GetRenderWindow() ? renderer->GetRenderWindow()->GetSize() : nullptr;
  const double width = size ? size[0] : 0;
  const double height = size ? size[1] : 0;
  double corners[2][4];
  for (int c = 0; c < 2; ++c)
  {
    // c = 0 takes the viewport's lower-left corner and c = 1 its upper-right corner, both in
    // pixels at that depth. Without a render window both corners collapse to one point and the
    // tolerance becomes 0.
    renderer->SetDisplayPoint(width * viewport[2 * c], height * viewport[2 * c + 1], z);
    renderer->DisplayToWorld();
    renderer->GetWorldPoint(corners[c]);
    if (corners[c][3] != 0)
    {
      for (int i = 0; i < 3; ++i)
      {
        corners[c][i] /= corners[c][3];
      }
    }
  }
  // The world length of the viewport diagonal times the fraction: a diagonal of 200 world units
  // and a Tolerance of 0.01 give 2.
  this->PickTolerance =
    std::sqrt(vtkMath::Distance2BetweenPoints(corners[0], corners[1])) * this->Tolerance;

  // With PickFromList set, only the pick list is searched; otherwise every prop of the renderer is
  // searched.
  vtkPropCollection *candidates = this->PickFromList ? this->PickList : renderer->GetViewProps();
  int result = 0;
  vtkNew<vtkMatrix4x4> inverse;
  vtkCollectionSimpleIterator propIt;
  candidates->InitTraversal(propIt);
  while (vtkProp *prop = candidates->GetNextProp(propIt))
  {
    prop->InitPathTraversal();
    while (vtkAssemblyPath *path = prop->GetNextPath())
    {
      vtkProp *candidate = path->GetLastNode()->GetViewProp();
      if (!candidate->GetPickable() || !candidate->GetVisibility())
      {
        continue;
      }
      vtkAbstractMapper3D *mapper = vtkQORRayCast3DPickerMapperOf(candidate);
      if (!mapper)
      {
        continue;
      }
      vtkMatrix4x4 *matrix = path->GetLastNode()->GetMatrix();
      if (!matrix)
      {
        // Ends the whole pick at once and returns 0 even when earlier props were hit; EndPickEvent
        // is still sent first.
        vtkErrorMacro(<< "Pick: Null matrix.");
        result = 0;
        this->InvokeEvent(vtkCommand::EndPickEvent, nullptr);
        return result;
      }
      // Kept for IntersectWithLine, which uses it to map the local hit back into the world.
      this->Transform->SetMatrix(matrix);
      vtkMatrix4x4::Invert(matrix, inverse);
      double w1[4] = { p1[0], p1[1], p1[2], 1 };
      double w2[4] = { p2[0], p2[1], p2[2], 1 };
      double local1[4];
      double local2[4];
      // The segment is moved into the prop's frame instead of moving every cell into the world.
      // For an affine matrix a point's parameter t is the same in both frames, so the world hit
      // below is interpolated straight from p1 and p2.
      inverse->MultiplyPoint(w1, local1);
      inverse->MultiplyPoint(w2, local2);
      for (int i = 0; i < 3; ++i)
      {
        local1[i] /= local1[3];
        local2[i] /= local2[3];
      }
      auto *prop3D = vtkProp3D::SafeDownCast(candidate);
      const double t =
        this->IntersectWithLine(local1, local2, this->PickTolerance, path, prop3D, mapper);
      if (t < vtkQORRayCast3DPickerNoHit)
      {
        result = 1;
        // Prop3Ds and PickedPositions grow together. Actors receives only actors, so its indices
        // match those two only when every prop hit is an actor.
        this->Prop3Ds->AddItem(prop3D);
        this->PickedPositions->InsertNextPoint(
          (1 - t) * p1[0] + t * p2[0], (1 - t) * p1[1] + t * p2[1], (1 - t) * p1[2] + t * p2[2]);
        if (auto *actor = vtkActor::SafeDownCast(candidate))
        {
          this->Actors->AddItem(actor);
        }
      }
    }
  }
  this->InvokeEvent(vtkCommand::EndPickEvent, nullptr);
  return result;
}

double vtkQORRayCast3DPicker::IntersectWithLine(const double p1[3],
                                                const double p2[3],
                                                double tol,
                                                vtkAssemblyPath *path,
                                                vtkProp3D *prop,
                                                vtkAbstractMapper3D *mapper)
{
  vtkDataSet *input = vtkQORRayCast3DPickerInputOf(mapper);
  if (!input)
  {
    return vtkQORRayCast3DPickerNoHit;
  }
  const vtkIdType cells = input->GetNumberOfCells();
  if (cells == 0)
  {
    return 2.0;
  }
  double a[3] = { p1[0], p1[1], p1[2] };
  double b[3] = { p2[0], p2[1], p2[2] };
  double tMin = vtkQORRayCast3DPickerNoHit;
  vtkIdType minCell = -1;
  int minSubId = -1;
  double minPoint[3] = { 0, 0, 0 };
  double minPCoords[3] = { 0, 0, 0 };
  for (vtkIdType cellId = 0; cellId < cells; ++cellId)
  {
    // One generic cell is reused for every cell, so no cell is allocated per test.
    input->GetCell(cellId, this->Cell);
    double t;
    double pcoords[3];
    int subId;
    // t is the parametric position along a-b. Only a strictly smaller t replaces the current best,
    // so on a tie the lower cell id wins.
    if (this->Cell->IntersectWithLine(a, b, tol, t, this->CellHitPoint, pcoords, subId) && t < tMin)
    {
      tMin = t;
      minCell = cellId;
      minSubId = subId;
      for (int i = 0; i < 3; ++i)
      {
        minPoint[i] = this->CellHitPoint[i];
        minPCoords[i] = pcoords[i];
      }
    }
  }
  // The prop's nearest hit becomes the pick only when it is nearer than every hit of the props
  // tested before it in this pick.
  if (minCell >= 0 && tMin < this->GlobalTMin)
  {
    this->SetPath(path);
    this->GlobalTMin = tMin;
    for (int i = 0; i < 3; ++i)
    {
      this->MapperPosition[i] = minPoint[i];
      this->PCoords[i] = minPCoords[i];
    }
    this->Mapper = mapper;
    this->DataSet = input;
    // The hit was found in the prop's frame; Transform, which Pick set to this prop's matrix,
    // brings it into world coordinates.
    this->Transform->TransformPoint(this->MapperPosition, this->PickPosition);
    if (prop)
    {
      prop->Pick();
    }
    this->InvokeEvent(vtkCommand::PickEvent, nullptr);
    this->CellId = minCell;
    this->SubId = minSubId;
  }
  // Returned whether or not it became the pick, so that Pick records every prop that was hit.
  return tMin;
}

void vtkQORRayCast3DPicker::PrintSelf(ostream &os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  if (this->DataSet)
  {
    os << indent << "DataSet: " << this->DataSet << "\n";
  }
  else
  {
    os << indent << "DataSet: (none)\n";
  }
  os << indent << "Mapper: " << this->Mapper << "\n";
  os << indent << "Tolerance: " << this->Tolerance << "\n";
  os << indent << "Mapper Position: (" << this->MapperPosition[0] << "," << this->MapperPosition[1]
     << "," << this->MapperPosition[2] << ")\n";
}
