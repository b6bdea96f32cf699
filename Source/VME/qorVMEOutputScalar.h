#ifndef qorVMEOutputScalar_h
#define qorVMEOutputScalar_h

#include "qorVMEOutput.h"

#include <vtkSmartPointer.h>

class vtkPolyData;

/**
  The output of scalar nodes: the value at the node's current time, and one point at the
  origin carrying it as its scalar, refilled in place.
*/
class qorVMEOutputScalar : public qorVMEOutput
{
  qorTypeMacro(qorVMEOutputScalar, qorVMEOutput);

public:
  /** Answered while the node holds no value. */
  static constexpr double NO_VALUE = -1e299;

  ~qorVMEOutputScalar() override;

  /** The value at the current time: the last one at or before it, else the first one. */
  virtual double GetScalarData();
  /** Rebuilds the point and answers it. */
  vtkDataSet *GetVTKData() override;
  void UpdateVTKRepresentation();
  /** Shows the value; the node is not updated. */
  void Update() override;
  /** The output's panel with the value. */
  qorGUI *CreateGui() override;

  /** The value as the panel shows it. */
  const qorString &GetValueText() const { return m_ValueText; }

protected:
  qorVMEOutputScalar();

  vtkSmartPointer<vtkPolyData> m_Polydata;
  qorString m_ValueText;
};

#endif
