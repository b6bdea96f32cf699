#ifndef qorVisualPipeVolumeRayCasting_h
#define qorVisualPipeVolumeRayCasting_h

#include "qorPipeVolumeRenderingBase.h"

class vtkActor;
class vtkImageCast;
class vtkQORAdaptiveVolumeMapper;

/**
  Renders a volume with the adaptive ray caster through the 2-D transfer function of the
  node's volume material, giving the material a default one (a single white widget over the
  upper nine tenths of the values) when it has none. 8- and 16-bit integer data reach the
  caster as they are; other data are cast to 16-bit integers, a rectilinear grid through an
  image over the same samples, resampled when its spacing is uneven.
*/
class qorVisualPipeVolumeRayCasting : public qorPipeVolumeRenderingBase
{
  qorTypeMacro(qorVisualPipeVolumeRayCasting, qorPipeVolumeRenderingBase);

public:
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the white corners of the volume while selected. */
  void Select(bool select) override;
  /** An empty panel. */
  qorGUI *CreateGui() override { return NewGui(); }

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkQORAdaptiveVolumeMapper *GetMapper() const;
  /** Set only when the data had to be cast. */
  vtkImageCast *GetCast() const;
  vtkActor *GetOutlineActor() const;
  ///@}

protected:
  qorVisualPipeVolumeRayCasting();

  /** The image a grid stands for: its own arrays over even steps, else resampled onto them. */
  static vtkSmartPointer<vtkImageData> GridAsImage(vtkRectilinearGrid *grid);

  vtkSmartPointer<vtkQORAdaptiveVolumeMapper> m_Mapper;
  vtkSmartPointer<vtkImageCast> m_Cast;
  vtkSmartPointer<vtkActor> m_OutlineActor;
};

#endif
