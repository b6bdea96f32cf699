#ifndef qorVMEOutputPolyline_h
#define qorVMEOutputPolyline_h

#include "qorSmartPointer.h"
#include "qorVMEOutputVTK.h"

class jyaMaterial;
class vtkPolyData;

/**
  The output of polyline-like nodes: their polygonal data, the material the polyline pipes
  draw them with and, in its panel, the length along the points and their number.
*/
class qorVMEOutputPolyline : public qorVMEOutputVTK
{
  qorTypeMacro(qorVMEOutputPolyline, qorVMEOutputVTK);

public:
  ~qorVMEOutputPolyline() override;

  /** The node's data as polygonal data; null for other data. */
  virtual vtkPolyData *GetPolylineData();

  ///@{
  /**
    The material the node handed over, else the node's "MaterialAttributes" when it is a
    material; never makes one. The output holds a reference on the material it was handed.
  */
  void SetMaterial(jyaMaterial *material);
  jyaMaterial *GetMaterial();
  ///@}

  /**
    The length of the line cells: the distances between successive points of each cell, summed
    over the cells (no jump from one cell to the next); 0 without points or lines.
  */
  double CalculateLength();

  /** Updates the node, then the length and the number of points, when there is data. */
  void Update() override;
  /** The base panel, then the data's class, " Length: " and "Points: ". */
  qorGUI *CreateGui() override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEOutputPolyline();

  qorSmartPointer<jyaMaterial> m_Material;
  qorString m_Length;
  qorString m_NumPoints;
};

#endif
