/*
 * Static factories, each building fresh VTK objects and handing them back through smart pointers,
 * with no state kept between calls. An axis-aligned slice is made in four steps: MakeSlicer cuts
 * the data, MakeSliceTexture colours the slicer's output through a lookup table,
 * MakeSliceRectangle places the rectangle that carries it, and MakeSliceActor draws the rectangle
 * with the texture. The other factories build the marks around a volume (ticks, corners, bounds
 * outline and ghost). Sources and mappers made with vtkNew stay alive only through the references
 * the returned actor holds.
 */
#include "qorPipeVolumeDecorations.h"

#include "qorLODActor.h"
#include "vtkQORVolumeOrthoSlicer.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkLookupTable.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkOutlineSource.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkTexture.h>

#include <vector>

vtkSmartPointer<vtkActor> qorPipeVolumeDecorations::MakeTicks(vtkDataSet *data)
{
  // One entry per tick; if it stays empty, the actor is still returned but draws nothing.
  std::vector<double> heights;
  if (vtkRectilinearGrid *grid = vtkRectilinearGrid::SafeDownCast(data))
  {
    if (vtkDataArray *z = grid->GetZCoordinates())
    {
      // Only the first component of each z coordinate is used.
      for (vtkIdType i = 0; i < z->GetNumberOfTuples(); ++i)
      {
        heights.push_back(z->GetComponent(i, 0));
      }
    }
  }
  else if (vtkImageData *image = vtkImageData::SafeDownCast(data))
  {
    int dims[3];
    double spacing[3];
    double origin[3];
    image->GetDimensions(dims);
    image->GetSpacing(spacing);
    image->GetOrigin(origin);
    for (int k = 0; k < dims[2]; ++k)
    {
      // Each plane sits at origin plus k spacings, rounded to single precision; for example,
      // origin 10, spacing 2.5 and three planes give 10, 12.5 and 15.
      heights.push_back(static_cast<float>(k * spacing[2] + origin[2]));
    }
  }

  double b[6];
  data->GetBounds(b);
  // Each tick reaches a thirtieth of the box; for example, x bounds 0..60 give dx = 2.
  const double dx = (b[1] - b[0]) / 30.0;
  const double dy = (b[3] - b[2]) / 30.0;
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  for (double z : heights)
  {
    // Each tick runs diagonally outwards from the box's (xmax, ymax) edge at its own height.
    const vtkIdType ends[2] = { points->InsertNextPoint(b[1], b[3], z),
                                points->InsertNextPoint(b[1] + dx, b[3] + dy, z) };
    lines->InsertNextCell(2, ends);
  }
  vtkNew<vtkPolyData> ticks;
  ticks->SetPoints(points);
  ticks->SetLines(lines);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(ticks);

  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  vtkProperty *property = actor->GetProperty();
  property->SetColor(1, 0, 0);
  property->SetAmbient(1.0);
  property->SetRepresentationToWireframe();
  property->SetInterpolationToFlat();
  actor->PickableOff();
  return actor;
}

vtkSmartPointer<vtkActor> qorPipeVolumeDecorations::MakeCorners(vtkDataSet *data)
{
  vtkNew<vtkOutlineCornerFilter> corners;
  corners->SetInputData(data);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(corners->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->PickableOff();
  return actor;
}

vtkSmartPointer<vtkActor> qorPipeVolumeDecorations::MakeVolumeBox(vtkDataSet *data,
                                                                  bool visible,
                                                                  bool withSlices)
{
  vtkSmartPointer<vtkActor> box = MakeCorners(data);
  box->SetVisibility(visible);
  // VTK scales about the actor's origin, (0,0,0) unless changed, so the 1% growth is measured from
  // that point.
  const double scale = withSlices ? 1.01 : 1.0;
  box->SetScale(scale, scale, scale);
  return box;
}

vtkSmartPointer<qorLODActor> qorPipeVolumeDecorations::MakeBounds(const double bounds[6])
{
  vtkNew<vtkOutlineSource> outline;
  // The outline follows the given bounds, not any data set, and unlike the other marks it is left
  // pickable.
  outline->SetBounds(bounds);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(outline->GetOutputPort());
  auto actor = vtkSmartPointer<qorLODActor>::New();
  actor->SetMapper(mapper);
  return actor;
}

vtkSmartPointer<vtkActor> qorPipeVolumeDecorations::MakeGhost(vtkMapper *sliceMapper)
{
  auto ghost = vtkSmartPointer<vtkActor>::New();
  // Sharing the slice's mapper makes the ghost follow the slice's geometry with no copy to keep in
  // step.
  ghost->SetMapper(sliceMapper);
  ghost->PickableOff();
  vtkProperty *property = ghost->GetProperty();
  // Zero opacity and point representation make the ghost draw nothing visible.
  property->SetOpacity(0);
  property->SetRepresentationToPoints();
  property->SetInterpolationToFlat();
  return ghost;
}

vtkSmartPointer<vtkQORVolumeOrthoSlicer> qorPipeVolumeDecorations::MakeSlicer(
  vtkDataSet *data, int direction, const double origin[3])
{
  auto slicer = vtkSmartPointer<vtkQORVolumeOrthoSlicer>::New();
  slicer->SetSclicingMode(direction);
  slicer->SetSliceOrigin(origin);
  // The input is connected last, after the mode and origin are set.
  slicer->SetInputData(data);
  return slicer;
}

vtkSmartPointer<vtkTexture> qorPipeVolumeDecorations::MakeSliceTexture(
  vtkQORVolumeOrthoSlicer *slicer, vtkLookupTable *lut, int interpolate)
{
  auto texture = vtkSmartPointer<vtkTexture>::New();
  // With repeat off, texture coordinates outside 0..1 clamp to the edge instead of tiling.
  texture->RepeatOff();
  texture->SetInterpolate(interpolate);
  texture->SetQualityTo32Bit();
  texture->SetInputConnection(slicer->GetOutputPort());
  texture->SetLookupTable(lut);
  // Scalars are always mapped through the table, even when they could be used directly as colours.
  texture->SetColorModeToMapScalars();
  return texture;
}

vtkSmartPointer<vtkPlaneSource> qorPipeVolumeDecorations::MakeSliceRectangle(
  const double bounds[6], int direction, double coordinate)
{
  const double *b = bounds;
  const double o = coordinate;
  auto plane = vtkSmartPointer<vtkPlaneSource>::New();
  // Direction 0 gives a rectangle at x = coordinate spanning y then z, and 1 gives y = coordinate
  // spanning x then z. Any other value falls to z = coordinate spanning x then y. For example,
  // bounds (0,10, 0,20, 0,30) with direction 1 at 5 give origin (0,5,0), point1 (10,5,0) and
  // point2 (0,5,30).
  switch (direction)
  {
    case 0:
      plane->SetOrigin(o, b[2], b[4]);
      plane->SetPoint1(o, b[3], b[4]);
      plane->SetPoint2(o, b[2], b[5]);
      break;
    case 1:
      plane->SetOrigin(b[0], o, b[4]);
      plane->SetPoint1(b[1], o, b[4]);
      plane->SetPoint2(b[0], o, b[5]);
      break;
    default:
      plane->SetOrigin(b[0], b[2], o);
      plane->SetPoint1(b[1], b[2], o);
      plane->SetPoint2(b[0], b[3], o);
      break;
  }
  return plane;
}

vtkSmartPointer<vtkActor> qorPipeVolumeDecorations::MakeSliceActor(vtkPlaneSource *rectangle,
                                                                   vtkTexture *texture,
                                                                   double opacity)
{
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(rectangle->GetOutputPort());
  // The rectangle's own scalars would fight the texture, so they are not used for colour.
  mapper->ScalarVisibilityOff();
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->SetTexture(texture);
  // Full ambient and no diffuse light keep the slice's colours unchanged by the scene's lights.
  actor->GetProperty()->SetAmbient(1.0);
  actor->GetProperty()->SetDiffuse(0.0);
  actor->GetProperty()->SetOpacity(opacity);
  return actor;
}
