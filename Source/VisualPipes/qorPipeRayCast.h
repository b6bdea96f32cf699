#ifndef qorPipeRayCast_h
#define qorPipeRayCast_h

#include "qorPipeVolumeRenderingBase.h"

#include <wx/weakref.h>

class vtkActor;
class vtkColorTransferFunction;
class vtkFixedPointVolumeRayCastMapper;
class vtkPiecewiseFunction;
class vtkQORRayCastCleaner;

/**
  Renders a CT or MR volume by ray casting through transfer functions built from tissue
  bands (skin, fat, muscle, blood, bone) whose limits depend on the modality, taken from the
  node's "Modality" tag or, without one, from the sign of the volume's minimum. Each tissue's
  opacity comes from a slider or from a layer preset. The volume is first shifted to start at
  0 (the bands move with it) and, for MR, cleaned at the blood and bone boundary. The pipe
  rebuilds its pipeline when its node's data change.
*/
class qorPipeRayCast : public qorPipeVolumeRenderingBase
{
  qorTypeMacro(qorPipeRayCast, qorPipeVolumeRenderingBase);

public:
  /** Panel rows. */
  enum
  {
    ID_OPACITY = 13234,
    ID_MODALITY = 13235,
    ID_LAYER = 13236
  };
  enum Modality
  {
    CT_VIEW = 0,
    MR_VIEW = 1
  };
  enum Layer
  {
    LAYER_DEFAULT = 0,
    LAYER_MUSCULAR,
    LAYER_CIRCULATORY,
    LAYER_SKELETON
  };

  void Create(qorSceneNode *sceneNode) override;
  /** Shows the white corners of the volume while selected and the volume is shown. */
  void Select(bool select) override;
  /** The layer preset, the modality and the tissue sliders of the modality. */
  qorGUI *CreateGui() override;

  int GetModality() const { return m_Modality; }
  int GetLayer() const { return m_Layer; }

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkQORRayCastCleaner *GetCleaner() const;
  vtkFixedPointVolumeRayCastMapper *GetMapper() const;
  vtkPiecewiseFunction *GetOpacityFunction() const;
  vtkColorTransferFunction *GetColorFunction() const;
  vtkActor *GetOutlineActor() const;
  ///@}
  /** The skin and fat sliders (CT) and the blood focus slider (MR), null without a panel. */
  qorGUI *GetCTGui() const { return m_CTGui; }
  qorGUI *GetMRGui() const { return m_MRGui; }

protected:
  qorPipeRayCast(double skin = 0.2,
                 double fatMass = 0.2,
                 double muscle = 0.2,
                 double blood = 0.8,
                 double bone = 0.2);

  Unhandled GetUnhandled() const override { return Unhandled::Drop; }

  /** CT for a "CT" tag, MR for "MR", else by the sign of the volume's minimum. */
  void ChooseModality();
  /** The tissue band limits of the modality. */
  void SetModalityBands();
  /** The opacities the current layer names for the modality. */
  void ApplyLayerPreset();
  /** Cleans the node's data (resampled first when a rectilinear grid) and casts it. */
  void BuildPipeline();
  /** Opacity and colour points of the bands, at scalars shifted like the cleaned volume. */
  void BuildTransferFunctions();
  /** Shows the tissue group of the current modality. */
  void ShowModalityPanels();
  /**
    Sliders rebuild the transfer functions, the layer applies its preset, the modality
    rebuilds the pipeline with its bands; each re-renders. Other rows are ignored, and so is
    everything before `Create`: no event goes to the listener.
  */
  void OnPanelEvent(int id) override;
  /** A data update of the node rebuilds the pipeline, unless the pipe itself asked for it. */
  void OnNodeEvent(int id) override;

  vtkSmartPointer<vtkPiecewiseFunction> m_OpacityFunction;
  vtkSmartPointer<vtkColorTransferFunction> m_ColorFunction;
  vtkSmartPointer<vtkFixedPointVolumeRayCastMapper> m_Mapper;
  vtkSmartPointer<vtkQORRayCastCleaner> m_Cleaner;
  /** @name Tissue bands, in the volume's own values */
  ///@{
  double m_SkinLow = 0;
  double m_SkinHigh = 0;
  double m_FatLow = 0;
  double m_FatHigh = 0;
  /** CT: start of bone; MR: low end of the bone band. */
  double m_Bone = 0;
  double m_BoneHigh = 0;
  double m_BloodLow = 0;
  double m_BloodHigh = 0;
  double m_MuscleLow = 0;
  double m_MuscleHigh = 0;
  ///@}
  vtkSmartPointer<vtkActor> m_OutlineActor;
  /** @name Tissue opacities, 0 to 1 */
  ///@{
  double m_FatMass;
  double m_Skin;
  double m_Muscle;
  double m_BoneOpacity;
  double m_Blood;
  ///@}
  double m_BloodFocus = 0.5;
  /** Set while the pipe itself brings the node's data up to date. */
  bool m_Updating = false;
  int m_Layer = LAYER_DEFAULT;
  double m_Range[2] = { 0, 0 };
  wxWeakRef<qorGUI> m_CTGui;
  wxWeakRef<qorGUI> m_MRGui;
  int m_Modality = CT_VIEW;
};

#endif
