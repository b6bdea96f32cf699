#ifndef qorVMESlicer_h
#define qorVMESlicer_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVMEFromVolume.h"

#include <vtkSmartPointer.h> // For the owned filters

class jyaMaterial;
class qorTransform;
class vtkImageData;
class vtkQORVolumeSlicer;
class vtkTransformPolyDataFilter;

/**
  A flat textured polygon that cuts the volume linked as "SlicedVME" along the plane of the
  slicer's own pose: at each update one slicer cuts the volume's box into the polygon, a
  second samples the volume on the plane into the texture image, and the polygon, brought
  back into the slicer's frame, is the node's data, shown with the texture through a surface
  output. The node has no data or times of its own; it follows its pose, its parent's, the
  volume's pose and data, and the time.
*/
class qorVMESlicer : public qorVMEFromVolume
{
  qorTypeMacro(qorVMESlicer, qorVMEFromVolume);

public:
  /** The panel's "Volume" button. */
  static constexpr int ID_VOLUME_LINK = MINID + 3;

  ~qorVMESlicer() override;

  /** Refuses nodes other than slicers. */
  bool CanCopy(qorVME *node) override;
  qorResult DeepCopy(qorVME *source) override;
  /** Also the same name shown for the sliced volume. */
  bool Equals(qorVME *node) override;

  /** Also newer when the sliced volume moves in the world. */
  vtkMTimeType GetMTime() override;
  qorString GetVisualPipe() override { return qorString("qorPipeSurfaceTextured"); }

  ///@{
  /** The volume linked as "SlicedVME"; setting it marks the slicer modified. */
  qorVME *GetSlicedVME();
  void SetSlicedVME(qorVME *volume);
  ///@}

  /** The "MaterialAttributes" material, made with the grey table when missing. */
  jyaMaterial *GetMaterial();

  /** The base panel, then the "Volume" button showing the sliced volume's name. */
  qorGUI *CreateGui() override;
  /** The "Volume" button asks up the tree for a volume and links it. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of slicer nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMESlicer();

  /** Places the plane in the sliced volume's frame and sets both slicers up. */
  void InternalPreUpdate() override;
  /** Cuts, and spans the material's lookup table over the cut's values. */
  void InternalUpdate() override;

  /** Feeds the custom data pipe the polygon and the texture, and hands its texture on. */
  void SetUpDataPipe();
  /** Gives the material the texture and the texture's value range; applies it when asked. */
  void UpdateMaterial(jyaMaterial *material);

  /** The slicer's pose in the sliced volume's frame, rebuilt at each pre-update. */
  qorSmartPointer<qorTransform> m_CopyTransform;
  vtkSmartPointer<vtkQORVolumeSlicer> m_PolygonSlicer;
  vtkSmartPointer<vtkQORVolumeSlicer> m_ImageSlicer;
  /** Brings the polygon from the volume's frame back into the slicer's. */
  vtkSmartPointer<vtkTransformPolyDataFilter> m_BackTransform;
  /** The image slicer's output. */
  vtkImageData *m_Texture = nullptr;
  /** The sliced volume's name, or "none", for the panel. */
  qorString m_SlicedName;
  int m_TextureRes = 512;
  double m_Xspc = 0.3;
  double m_Yspc = 0.3;
  /** Applies the material to its property and table after each new texture (default: on). */
  bool m_UpdateVTKPropertiesFromMaterial = true;
  /** Set while DeepCopy runs: nothing is cut, so a copy equals its source until either changes. */
  bool m_Copying = false;
};

#endif
