#ifndef qorVMEMesh_h
#define qorVMEMesh_h

#include "qorVMEGeneric.h"

class jyaMaterial;
class vtkUnstructuredGrid;

/**
  A node holding a finite-element mesh (an unstructured grid) over time, drawn by the mesh
  pipe with a plain surface material under the attribute name "MaterialAttributes".
*/
class qorVMEMesh : public qorVMEGeneric
{
  qorTypeMacro(qorVMEMesh, qorVMEGeneric);

public:
  /** A mesh output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeMesh"); }

  /** Unstructured grids only; anything else (null included) is logged and refused (1). */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  virtual qorResult SetData(vtkUnstructuredGrid *data, double t, int mode = DATA_COPY);

  /** The tree picture of mesh nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEMesh() = default;

  /** Gives the node its material when it has none; a mesh's material is a plain property. */
  qorResult InternalInitialize() override;
};

#endif
