#ifndef qorPipeMesh_h
#define qorPipeMesh_h

#include "qorPipeGenericPolydata.h"

class qorParabolicMeshToLinearMeshFilter;
class vtkGeometryFilter;

/**
  Draws a mesh node's finite-element mesh by the outer faces of its cells, quadratic cells
  made linear, with the element edges shown from the start. Nodes whose output is not a mesh
  output have nothing to draw: the pipe shows an empty surface.
*/
class qorPipeMesh : public qorPipeGenericPolydata
{
  qorTypeMacro(qorPipeMesh, qorPipeGenericPolydata);

protected:
  qorPipeMesh();
  ~qorPipeMesh() override;

  /** The outer faces of the mesh, made by the pipe's filters from the node's mesh. */
  vtkPolyData *GetInputAsPolyData() override;
  /** The faces follow the mesh, so that a change of its active scalars shows. */
  vtkAlgorithmOutput *GetInputAsPolyDataPort() override;

  vtkSmartPointer<qorParabolicMeshToLinearMeshFilter> m_LinearizeFilter;
  vtkSmartPointer<vtkGeometryFilter> m_GeometryFilter;
};

#endif
