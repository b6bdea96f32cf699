#ifndef qorPipeVolumeVR_h
#define qorPipeVolumeVR_h

#include "qorPipeVolumeRenderingBase.h"

class vtkColorTransferFunction;
class vtkImageResample;
class vtkImageShiftScale;
class vtkLODProp3D;
class vtkPiecewiseFunction;
class vtkQORVolumeTextureMapper2D;
class vtkVolumeProperty;

/**
  Draws a volume by direct volume rendering under a two-level prop: a fine, shaded rendering
  for still pictures and a coarse one while the view moves. Colour and opacity are built-in
  ramps chosen by the range class (8-bit, 12-bit or wider) of the values rendered; a volume
  with negative values is shifted to start at 0 first. A rectilinear grid is resampled onto a
  regular lattice with 64 steps in Z. The resample factor scales an image's resolution.
*/
class qorPipeVolumeVR : public qorPipeVolumeRenderingBase
{
  qorTypeMacro(qorPipeVolumeVR, qorPipeVolumeRenderingBase);

public:
  /** Panel row. */
  enum
  {
    ID_RESAMPLE_FACTOR = 13235
  };

  /** The number of equal Z steps a rectilinear grid is resampled into. */
  static constexpr int GridZSteps = 64;

  void Create(qorSceneNode *sceneNode) override;
  /** Stores the flag once the prop exists; nothing is drawn for selection. */
  void Select(bool select) override;
  /** The resample factor. */
  qorGUI *CreateGui() override;

  ///@{
  /** The resolution scale of an image, clamped to [1e-5, 1] (default: 1); does not render. */
  void SetResampleFactor(double factor);
  double GetResampleFactor() const { return m_ResampleFactor; }
  ///@}

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkLODProp3D *GetLODProp() const;
  vtkColorTransferFunction *GetColorFunction() const;
  vtkPiecewiseFunction *GetOpacityFunction() const;
  vtkQORVolumeTextureMapper2D *GetFineMapper() const;
  vtkQORVolumeTextureMapper2D *GetCoarseMapper() const;
  vtkVolumeProperty *GetFineProperty() const;
  /** Images only. */
  vtkImageResample *GetResample() const;
  /** Volumes with negative values only. */
  vtkImageShiftScale *GetShift() const;
  /** Rectilinear grids only: the lattice the grid was resampled onto. */
  vtkImageData *GetGridLattice() const;
  ///@}

protected:
  qorPipeVolumeVR();

  /**
    The resample row rescales an image and renders; a rectilinear grid, which is not
    resampled by the factor, ignores it. Other rows are ignored.
  */
  void OnPanelEvent(int id) override;

  /** Opacity and colour ramps for the range class of the values rendered. */
  void BuildTransferFunctions(double highest);

  double m_ResampleFactor = 1.0;
  vtkSmartPointer<vtkColorTransferFunction> m_ColorFunction;
  vtkSmartPointer<vtkPiecewiseFunction> m_OpacityFunction;
  vtkSmartPointer<vtkPiecewiseFunction> m_GradientFunction;
  vtkSmartPointer<vtkVolumeProperty> m_FineProperty;
  vtkSmartPointer<vtkQORVolumeTextureMapper2D> m_FineMapper;
  vtkSmartPointer<vtkVolumeProperty> m_CoarseProperty;
  vtkSmartPointer<vtkQORVolumeTextureMapper2D> m_CoarseMapper;
  vtkSmartPointer<vtkLODProp3D> m_LODProp;
  vtkSmartPointer<vtkImageShiftScale> m_Shift;
  vtkSmartPointer<vtkImageData> m_GridLattice;
  vtkSmartPointer<vtkImageResample> m_Resample;
};

#endif
