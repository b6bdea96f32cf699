#include "qorPipeVolumeDecorations.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>

#include <vector>

vtkSmartPointer<vtkActor> qorPipeVolumeDecorations::MakeTicks(vtkDataSet *data)
{
  std::vector<double> heights;
  if (vtkRectilinearGrid *grid = vtkRectilinearGrid::SafeDownCast(data))
  {
    if (vtkDataArray *z = grid->GetZCoordinates())
    {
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
      heights.push_back(static_cast<float>(k * spacing[2] + origin[2]));
    }
  }

  double b[6];
  data->GetBounds(b);
  const double dx = (b[1] - b[0]) / 30.0;
  const double dy = (b[3] - b[2]) / 30.0;
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  for (double z : heights)
  {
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
