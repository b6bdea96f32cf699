#ifndef qorPipeVolumeDRR_h
#define qorPipeVolumeDRR_h

#include "qorPipeVolumeRenderingBase.h"

#include <wx/colour.h>

class vtkImageResample;
class vtkXRayVolumeMapper;

/**
  Draws a volume as a radiograph. The panel sets the X-ray settings, which every radiograph
  of the process shares, so a change shows in every DRR view, and the camera of the pipe's
  view. An image can be resampled before projection; a rectilinear grid is projected as it is.
*/
class qorPipeVolumeDRR : public qorPipeVolumeRenderingBase
{
  qorTypeMacro(qorPipeVolumeDRR, qorPipeVolumeRenderingBase);

public:
  /** Panel rows. */
  enum
  {
    ID_COLOR = 13235,
    ID_EXPOSURE_MIN = 13236,
    ID_EXPOSURE_MAX = 13237,
    ID_GAMMA = 13238,
    ID_CAMERA_ANGLE = 13239,
    ID_CAMERA_POSITION = 13240,
    ID_CAMERA_FOCUS = 13241,
    ID_CAMERA_ROLL = 13242,
    ID_RESAMPLE_FACTOR = 13244
  };

  void Create(qorSceneNode *sceneNode) override;
  /** Stores the flag; nothing is drawn for selection. */
  void Select(bool select) override { m_Selected = select; }
  /**
    The resample factor, the shared X-ray settings and the view's camera, both copied when the
    panel is built.
  */
  qorGUI *CreateGui() override;

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkXRayVolumeMapper *GetMapper() const;
  /** Without input for a rectilinear grid. */
  vtkImageResample *GetResample() const;
  ///@}

protected:
  qorPipeVolumeDRR();

  /**
    Applies a panel row (settings refused by the shared setters are read back), then renders
    every view and refreshes the panel. Other rows go to the listener.
  */
  void OnPanelEvent(int id) override;

  /** @name What the panel edits; the shared settings and the camera are copied into it */
  ///@{
  double m_ResampleFactor = 1.0;
  double m_ExposureCorrection[2] = { 0.0, 0.0 };
  double m_Gamma = 0.0;
  /** Black until a colour is chosen, while the shared colour starts grey. */
  wxColour m_Color{ 0, 0, 0 };
  double m_CameraAngle = 0.0;
  double m_CameraPosition[3] = {};
  double m_CameraFocus[3] = {};
  double m_CameraRoll = 0.0;
  ///@}
  vtkSmartPointer<vtkXRayVolumeMapper> m_Mapper;
  vtkSmartPointer<vtkImageResample> m_Resample;
};

#endif
