#ifndef qorPipeVolumeArbSlice_h
#define qorPipeVolumeArbSlice_h

#include "qorPipeVolumeSliceBase.h"

class vtkImageData;
class vtkPolyDataMapper;
class vtkQORVolumeSlicer;
class vtkTexture;

/**
  Draws a volume (image data or rectilinear grid) cut by a plane of any orientation: the
  polygon in which the plane meets the volume's box, textured with a square image resampled
  on the plane and coloured through the material's lookup table. Slicing runs on the CPU or,
  when enabled, on the graphics card, with or without tri-linear interpolation.
*/
class qorPipeVolumeArbSlice : public qorPipeVolumeSliceBase
{
  qorTypeMacro(qorPipeVolumeArbSlice, qorPipeVolumeSliceBase);

public:
  /** Panel rows after the lookup table; 13236 re-runs the slicers. */
  enum
  {
    ID_OPACITY = ID_LUT + 1,
    ID_UPDATE_SLICE,
    ID_INTERPOLATION
  };

  /**
    Before `Create`: the plane's origin, whether the volume's box corners show and the bounds
    outline is built, and the texture interpolation.
  */
  void InitializeSliceParameters(const double origin[3],
                                 bool showVolumeBox,
                                 bool showBounds,
                                 bool interpolate);
  /** The same; the plane then passes through the centre of the node's bounds. */
  void InitializeSliceParametersNoOrigin(bool showVolumeBox, bool showBounds, bool interpolate);
  /**
    `InitializeSliceParameters` without the volume's box corners and bounds outline; a null
    origin starts the plane at the centre. The plane's orientation comes with `SetSlice`, so
    the direction is ignored.
  */
  void InitializeSlice(int direction, const double *origin, bool interpolate) override;

  /**
    Builds the plane's frame from its axes as `SetSlice` left them, the slice and the props
    around it.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** The lookup table, opacity and tri-linear interpolation. */
  qorGUI *CreateGui() override;
  /** The origin, and the plane's normal as this pipe uses it. */
  void GetSlice(double origin[3], double normal[3]) override;
  /**
    Moves the plane: a normal is kept as given and yields two in-plane axes; the slicers run
    again. Does not render. The base's normal stays as it was.
  */
  void SetSlice(const double origin[3], const double normal[3]) override;

  /** Slicing on the graphics card where it can be used (default: 0); re-runs the slicers. */
  void SetEnableGPU(int enable);
  int GetEnableGPU() const { return m_EnableGPU; }
  /** Tri-linear interpolation in the slicers, on exactly for 1 (default: 1); see `UpdateSlice`. */
  void SetTrilinearInterpolationOn(int interpolation)
  {
    m_TrilinearInterpolationOn = interpolation;
  }
  int GetTrilinearInterpolationOn() const { return m_TrilinearInterpolationOn; }
  /** Sets the tri-linear interpolation and runs the slicers with it. */
  void SetInterpolation(int interpolation) override;
  /** Hands the GPU and interpolation settings to the slicers and runs them. */
  void UpdateSlice();
  /** Opacity of the slice (default: 1); does not render. */
  void SetSliceOpacity(double opacity);

  /** The first in-plane axis, the second one and the normal, single precision. */
  const float *GetXVector() const { return m_XVector; }
  const float *GetYVector() const { return m_YVector; }
  const float *GetPlaneNormal() const { return m_PlaneNormal; }
  bool GetTextureInterpolation() const { return m_TextureInterpolation; }
  /** The slicers of the image and of the textured polygon, null before `Create`. */
  vtkQORVolumeSlicer *GetImageSlicer() const;
  vtkQORVolumeSlicer *GetPolygonSlicer() const;
  vtkTexture *GetTexture() const;
  vtkActor *GetSliceActor() const;

protected:
  qorPipeVolumeArbSlice();

  void SetTexturesLookupTable(vtkLookupTable *lut) override;
  void OnPanelEvent(int id) override;
  void OnDataUpdate() override { UpdateSlice(); }

  /** The two slicers, the texture and the slice actor. */
  void CreateSlice(vtkDataSet *data);
  /** Hands origin and axes to the slicers. */
  void SetSlicersPlane();

  float m_XVector[3] = { 0.0001f, 1.0f, 0.0f };
  float m_YVector[3] = { 0.0f, 0.0f, 1.0f };
  float m_PlaneNormal[3] = { 0.0f, 0.0f, 1.0f };
  int m_TextureRes = 512;
  int m_EnableGPU = 0;
  vtkSmartPointer<vtkQORVolumeSlicer> m_SlicerImage;
  vtkSmartPointer<vtkQORVolumeSlicer> m_SlicerPolygonal;
  vtkSmartPointer<vtkTexture> m_Texture;
  vtkSmartPointer<vtkPolyDataMapper> m_SliceMapper;
  vtkSmartPointer<vtkActor> m_SliceActor;
  bool m_TextureInterpolation = true;
  int m_TrilinearInterpolationOn = 1;
};

#endif
