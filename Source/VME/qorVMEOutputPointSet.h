#ifndef qorVMEOutputPointSet_h
#define qorVMEOutputPointSet_h

#include "qorSmartPointer.h"
#include "qorVMEOutputVTK.h"

class jyaMaterial;
class vtkPolyData;

/**
  The output of point-set and landmark nodes: their polygonal data, the material the point
  pipes draw them with and, in its panel, the number of points drawn (the vertex cells).
*/
class qorVMEOutputPointSet : public qorVMEOutputVTK
{
  qorTypeMacro(qorVMEOutputPointSet, qorVMEOutputVTK);

public:
  ~qorVMEOutputPointSet() override;

  /** The node's data as polygonal data; null for other data. */
  virtual vtkPolyData *GetPointSetData();

  ///@{
  /**
    The material the node handed over, else the node's "MaterialAttributes" when it is a
    material; never makes one. The output holds a reference on the material it was handed, so
    that it outlives a replaced node attribute.
  */
  void SetMaterial(jyaMaterial *material);
  jyaMaterial *GetMaterial();
  ///@}

  /** Updates the node, then counts the vertex cells for the panel. */
  void Update() override;
  /** The base panel, then "points: " with the count. */
  qorGUI *CreateGui() override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEOutputPointSet();

  /** The count shown in the panel. */
  qorString m_NumPoints;
  qorSmartPointer<jyaMaterial> m_Material;

private:
  void CountVertices();
};

#endif
