#ifndef qorPipeVectorFieldSurface_h
#define qorPipeVectorFieldSurface_h

#include "qorPipeVectorField.h"

class vtkActor;
class vtkPolyDataMapper;

/**
  Colours the outer surface of a node's data by one of its vector fields: by the vectors'
  length or by one component, over that quantity's range, through a lookup table shown as a
  colour bar.
*/
class qorPipeVectorFieldSurface : public qorPipeVectorField
{
  qorTypeMacro(qorPipeVectorFieldSurface, qorPipeVectorField);

public:
  /** Panel rows. */
  enum
  {
    ID_VECTORFIELD = 13234,
    ID_COLOR_MODE,
    ID_SURFACE_LUT,
    ID_SHOW_COLOR_MAPPING,
    ID_LAST_SURFACE = ID_SHOW_COLOR_MAPPING
  };
  /** What the colours show. */
  enum
  {
    COLOR_MAGNITUDE = 0,
    COLOR_X,
    COLOR_Y,
    COLOR_Z
  };

  qorGUI *CreateGui() override;

  /** @name Settings; `ApplySettings` shows them */
  ///@{
  void SetColorMode(int mode) { m_ColorMode = mode; }
  int GetColorMode() const { return m_ColorMode; }
  void SetVectorFieldIndex(int index) { m_VectorFieldIndex = index; }
  void SetShowMapping(bool on) { m_ShowMapping = on; }
  ///@}
  /** Applies the settings; nothing without a pipeline. */
  void ApplySettings();

  vtkLookupTable *GetSurfaceLut() const;
  vtkPolyDataMapper *GetSurfaceMapper() const;
  vtkActor *GetSurfaceActor() const;
  vtkScalarBarActor *GetScalarBar() const;

protected:
  qorPipeVectorFieldSurface() = default;
  ~qorPipeVectorFieldSurface() override;

  /** The panel's rows recolour; other rows go to the listener. */
  void OnPanelEvent(int id) override;

  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;
  /** The rows of the surface's panel into `gui`; false when only the explanation was added. */
  bool AddSurfaceRows(qorGUI *gui);

  int m_ColorMode = COLOR_MAGNITUDE;
  vtkSmartPointer<vtkLookupTable> m_SurfaceLUT;
  int m_ShowMapping = 1;
  vtkSmartPointer<vtkScalarBarActor> m_ScalarBar;
  vtkSmartPointer<vtkPolyDataMapper> m_SurfaceMapper;
  vtkSmartPointer<vtkActor> m_SurfaceActor;
};

#endif
