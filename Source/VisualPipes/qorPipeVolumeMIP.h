#ifndef qorPipeVolumeMIP_h
#define qorPipeVolumeMIP_h

#include "qorPipeVolumeRenderingBase.h"

class qorLODActor;
class vtkImageCast;
class vtkImageResample;
class vtkLookupTable;
class vtkPiecewiseFunction;
class vtkQORVolumeRayCastMapper;
class vtkVolumeProperty;

/**
  Draws a volume image by maximum-intensity projection: the image is resampled to half
  resolution, cast to unsigned 16-bit values and ray cast. The resample factor sets how
  coarsely the picture is sampled (1: a ray through every pixel). The opacity follows the
  pipe's lookup table, one point per table entry, in the material's own opacity function. A
  rectilinear grid is not projected: the user is asked to resample it and only its box shows.
*/
class qorPipeVolumeMIP : public qorPipeVolumeRenderingBase
{
  qorTypeMacro(qorPipeVolumeMIP, qorPipeVolumeRenderingBase);

public:
  /** Panel rows. */
  enum
  {
    ID_RESAMPLE_FACTOR = 13234,
    ID_LUT = 13235
  };

  /** The smallest resample factor: a ray through every hundredth pixel. */
  static constexpr double MinimumResampleFactor = 0.01;

  void Create(qorSceneNode *sceneNode) override;
  /** Stores the flag; nothing is drawn for selection. */
  void Select(bool select) override { m_Selected = select; }
  /** The "volren Glow" table and the resample factor; empty for a rectilinear grid. */
  qorGUI *CreateGui() override;

  ///@{
  /** The picture's sampling, clamped to [`MinimumResampleFactor`, 1]; does not render. */
  void SetResampleFactor(double factor);
  double GetResampleFactor() const { return m_ResampleFactor; }
  ///@}

  /** @name The pipeline, null before `Create` or for a rectilinear grid */
  ///@{
  vtkImageResample *GetResample() const;
  vtkImageCast *GetCast() const;
  vtkQORVolumeRayCastMapper *GetMapper() const;
  vtkLookupTable *GetLut() const;
  vtkPiecewiseFunction *GetOpacityFunction() const;
  /** The box drawn for a rectilinear grid. */
  qorLODActor *GetOutlineActor() const;
  ///@}

protected:
  qorPipeVolumeMIP();

  /**
    The resample factor changes the picture's sampling (not the resampled volume); the lookup
    table row rebuilds the opacity. Other rows are ignored.
  */
  void OnPanelEvent(int id) override;

  /**
    One opacity point per table entry over the cast volume's range, opacity the entry's alpha;
    re-renders. Nothing before the cast exists.
  */
  void UpdateOpacity();
  /** Applies the resample factor to the mapper's image sampling. */
  void ApplySampling();

  double m_ResampleFactor = 0.5;
  vtkSmartPointer<vtkImageCast> m_Cast;
  vtkSmartPointer<vtkImageResample> m_Resample;
  vtkSmartPointer<vtkPiecewiseFunction> m_OpacityFunction;
  vtkSmartPointer<vtkVolumeProperty> m_Property;
  vtkSmartPointer<vtkQORVolumeRayCastMapper> m_Mapper;
  vtkSmartPointer<vtkLookupTable> m_Lut;
  vtkSmartPointer<qorLODActor> m_OutlineActor;
};

#endif
