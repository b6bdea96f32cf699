#ifndef qorVMEOutputScalarMatrix_h
#define qorVMEOutputScalarMatrix_h

#include "qorVMEOutput.h"

#include <vnl/vnl_matrix.h>
#include <vtkSmartPointer.h>

class vtkPolyData;

/**
  The output of scalar-matrix nodes: the matrix at the node's current time, and a curve
  representing it, one point per element of the chosen arrays, joined in order by lines, with
  one array as point scalars. The curve is refilled in place; its object never changes.
*/
class qorVMEOutputScalarMatrix : public qorVMEOutput
{
  qorTypeMacro(qorVMEOutputScalarMatrix, qorVMEOutput);

public:
  ~qorVMEOutputScalarMatrix() override;

  /** The matrix of the node's data pipe, brought up to date. */
  virtual vnl_matrix<double> GetScalarData();
  /** Rebuilds the curve and answers it. */
  vtkDataSet *GetVTKData() override;
  /**
    Rebuilds the curve from the node's settings; without a matrix at the current time the
    curve keeps its previous content.
  */
  void UpdateVTKRepresentation();
  /** Shows the matrix's size; the node is not updated. */
  void Update() override;
  /** The output's panel with the matrix's size. */
  qorGUI *CreateGui() override;

  /** The sizes shown by the panel, as texts. */
  const qorString &GetNumberOfRowsText() const { return m_NumberOfRows; }
  const qorString &GetNumberOfColumnsText() const { return m_NumberOfColumns; }

protected:
  qorVMEOutputScalarMatrix();

  /** Sets the size texts from the current matrix. */
  void UpdateSizeTexts();

  qorString m_NumberOfRows = "0";
  qorString m_NumberOfColumns = "0";
  vtkSmartPointer<vtkPolyData> m_Polydata;
  /** Set while the curve is rebuilt: the pipe's update reaches the node, which asks again. */
  bool m_Rebuilding = false;
};

#endif
