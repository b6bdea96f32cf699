#ifndef qorPipeTensorFieldSurface_h
#define qorPipeTensorFieldSurface_h

#include "qorPipeTensorField.h"

#include <vtkSmartPointer.h> // For the held pipeline
#include <wx/weakref.h>

class vtkActor;
class vtkAlgorithm;
class vtkDataSet;
class vtkLookupTable;
class vtkPolyDataMapper;
class vtkScalarBarActor;

/**
  Colours the outer surface of a node's data set by its chosen tensor array: by the length of
  the tensor taken as a vector of its components, by one eigenvalue, or by one component,
  through a lookup table with a colour bar. The eigenvalues are computed into the pipe's own
  copy of the data; the node's arrays stay as they are.
*/
class qorPipeTensorFieldSurface : public qorPipeTensorField
{
  qorTypeMacro(qorPipeTensorFieldSurface, qorPipeTensorField);

public:
  /** Panel rows. */
  enum
  {
    ID_TENSOR_FIELD = 13234,
    ID_COLOR_MODE,
    ID_LUT,
    ID_SHOW_MAPPING
  };
  /** Colour modes: magnitude, eigenvalue 0 to 2, then component c at COLOR_COMPONENT + c. */
  enum
  {
    COLOR_MAGNITUDE = 0,
    COLOR_EIGENVALUE,
    COLOR_COMPONENT = 4
  };

  qorGUI *CreateGui() override;

  /** @name Settings, applied by the next update (defaults: magnitude, colour bar shown) */
  ///@{
  void SetColorMode(int mode) { m_ColorMode = mode; }
  int GetColorMode() const { return m_ColorMode; }
  void SetShowMapping(int show) { m_ShowMapping = show; }
  void SetTensorFieldIndex(int index) { m_TensorFieldIndex = index; }
  ///@}
  /** Applies the settings to the pipeline; nothing before it is built. */
  void Update() { UpdateVTKPipe(); }

  /** @name The pipeline, null for a node without tensor arrays */
  ///@{
  vtkPolyDataMapper *GetMapper() const;
  vtkActor *GetActor() const;
  vtkLookupTable *GetLookupTable() const;
  vtkScalarBarActor *GetScalarBar() const;
  /** The pipe's copy of the node's data, with the eigenvalues while they colour. */
  vtkDataSet *GetColouredData() const;
  ///@}
  wxComboBox *GetColorModeCombo() const { return m_ColorModeCombo; }

  /**
    Eigenvalue k (0 to 2) of every tensor of the array (nine values, or six of a symmetric
    tensor) as VTK's symmetric diagonalisation orders them, into `eigenvalues`, and their
    range. False, with nothing changed, for tensors of other sizes or an empty array.
  */
  static bool ComputeEigenvalueScalars(vtkDataArray *tensors,
                                       int k,
                                       vtkDataArray *eigenvalues,
                                       double range[2]);

protected:
  qorPipeTensorFieldSurface();
  ~qorPipeTensorFieldSurface() override;

  /** Panel rows apply their setting and render the views; other rows go to the listener. */
  void OnPanelEvent(int id) override;

  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;
  /**
    Fills "Color by:": magnitude, the three eigenvalues, then one entry per component of the
    chosen array; a choice beyond the new entries goes back to magnitude.
  */
  virtual void PopulateColorModeCombo();
  /** The chosen tensor array of the node; the active tensors when it is unnamed or gone. */
  vtkDataArray *GetChosenTensors() const;

  int m_ColorMode = COLOR_MAGNITUDE;
  vtkSmartPointer<vtkLookupTable> m_SurfaceLUT;
  int m_ShowMapping = 1;
  vtkSmartPointer<vtkScalarBarActor> m_ScalarBar;
  vtkSmartPointer<vtkPolyDataMapper> m_SurfaceMapper;
  vtkSmartPointer<vtkActor> m_SurfaceActor;
  /** What the mapper draws: the outer surface here, the cut in the slice pipe. */
  vtkSmartPointer<vtkAlgorithm> m_Shape;
  /** A shallow copy of the node's data that may carry the eigenvalues as well. */
  vtkSmartPointer<vtkDataSet> m_ColouredData;
  wxWeakRef<wxComboBox> m_ColorModeCombo;
};

#endif
