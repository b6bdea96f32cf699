#ifndef qorVMEOutputMesh_h
#define qorVMEOutputMesh_h

#include "qorSmartPointer.h"
#include "qorVMEOutputVTK.h"

class jyaMaterial;
class vtkUnstructuredGrid;

/**
  The output of mesh nodes: their finite-element mesh, the material the mesh node made for
  it and, in its panel, the numbers of elements and nodes.
*/
class qorVMEOutputMesh : public qorVMEOutputVTK
{
  qorTypeMacro(qorVMEOutputMesh, qorVMEOutputVTK);

public:
  ~qorVMEOutputMesh() override;

  /** The node's data when it is an unstructured grid; null otherwise. */
  virtual vtkUnstructuredGrid *GetUnstructuredData();

  ///@{
  /** The material the mesh node handed over, held by the output (default: none). */
  void SetMaterial(jyaMaterial *material);
  jyaMaterial *GetMaterial() const { return m_Material; }
  ///@}

  /** Updates the node, then counts the mesh's elements and nodes ("0" without a mesh). */
  void Update() override;
  /** The base panel, then "Elements: " and "Nodes: ". */
  qorGUI *CreateGui() override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEOutputMesh();

  /** Sets both counts from the mesh, or to "0" without one. */
  void CountMesh();

  qorString m_NumCells;
  qorString m_NumNodes;
  qorSmartPointer<jyaMaterial> m_Material;
};

#endif
