#ifndef qorVMEOutputVolume_h
#define qorVMEOutputVolume_h

#include "qorSmartPointer.h"
#include "qorVMEOutputVTK.h"

class jyaVolumeMaterial;
class vtkImageData;
class vtkRectilinearGrid;
class vtkUnstructuredGrid;

/**
  The output of volume nodes: their data set and the volume material for the visual pipes,
  and in its panel the data's class, its bounds per axis and its scalar range.
*/
class qorVMEOutputVolume : public qorVMEOutputVTK
{
  qorTypeMacro(qorVMEOutputVolume, qorVMEOutputVTK);

public:
  ~qorVMEOutputVolume() override;

  ///@{
  /** The node's data when it is of that class, else null. */
  virtual vtkImageData *GetStructuredData();
  virtual vtkRectilinearGrid *GetRectilinearData();
  virtual vtkUnstructuredGrid *GetUnstructuredData();
  ///@}

  ///@{
  /**
    The material the node handed over, else the node's "VolumeMaterialAttributes" when it is
    a volume material; never creates one. The output holds a reference on the material it was
    handed, so that it outlives a replaced node attribute.
  */
  void SetMaterial(jyaVolumeMaterial *material);
  jyaVolumeMaterial *GetMaterial();
  ///@}

  /**
    Updates the node, then, when it has data, the texts of the panel: the data's class, the
    local bounds rounded to two decimals and the scalar range.
  */
  void Update() override;
  /** The base panel, then "vtk type: ", " bounds: " and "scalar range:" with their texts. */
  qorGUI *CreateGui() override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEOutputVolume();

  qorString m_VtkDataType;
  qorString m_XBounds;
  qorString m_YBounds;
  qorString m_ZBounds;
  qorString m_ScalarRange;
  qorSmartPointer<jyaVolumeMaterial> m_Material;
};

#endif
