/*
 * Turns a mesh node's unstructured grid into polydata for the generic polydata pipe. The grid
 * passes through a linearising filter and then a geometry filter that keeps its outer faces.
 * `GetInputAsPolyData` builds both filters; `GetInputAsPolyDataPort` hands out the geometry
 * filter's port, null until that first call.
 */
#include "qorPipeMesh.h"

#include "qorParabolicMeshToLinearMeshFilter.h"
#include "qorVME.h"
#include "qorVMEOutputMesh.h"

#include <vtkGeometryFilter.h>
#include <vtkPolyData.h>
#include <vtkUnstructuredGrid.h>

qorPipeMesh::qorPipeMesh()
{
  m_ShowEdges = 1;
}

qorPipeMesh::~qorPipeMesh() = default;

vtkPolyData *qorPipeMesh::GetInputAsPolyData()
{
  qorVMEOutputMesh *output = qorVMEOutputMesh::SafeDownCast(m_Vme->GetOutput());
  if (!output)
  {
    return nullptr;
  }
  output->Update();
  vtkUnstructuredGrid *mesh = vtkUnstructuredGrid::SafeDownCast(output->GetVTKData());
  if (!mesh)
  {
    return nullptr;
  }
  // Each call makes new filters, so the port handed out afterwards belongs to the latest call.
  m_LinearizeFilter = vtkSmartPointer<qorParabolicMeshToLinearMeshFilter>::New();
  m_LinearizeFilter->SetInputData(mesh);
  m_LinearizeFilter->Update();
  m_GeometryFilter = vtkSmartPointer<vtkGeometryFilter>::New();
  m_GeometryFilter->SetInputConnection(m_LinearizeFilter->GetOutputPort());
  m_GeometryFilter->Update();
  return m_GeometryFilter->GetOutput();
}

vtkAlgorithmOutput *qorPipeMesh::GetInputAsPolyDataPort()
{
  return m_GeometryFilter ? m_GeometryFilter->GetOutputPort() : nullptr;
}
