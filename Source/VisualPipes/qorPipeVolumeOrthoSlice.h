#ifndef qorPipeVolumeOrthoSlice_h
#define qorPipeVolumeOrthoSlice_h

#include "qorPipeVolumeSliceBase.h"

class vtkPlaneSource;
class vtkPolyDataMapper;
class vtkQORVolumeOrthoSlicer;
class vtkTexture;

/**
  Draws a volume (image data or rectilinear grid) as one axis-aligned slice, or as the three
  slices through one point, each a rectangle over the volume's box textured with the cut and
  coloured through the material's lookup table. Slice views choose the direction before
  `Create` and move the slices with `SetSlice`; a normal chooses the direction.
*/
class qorPipeVolumeOrthoSlice : public qorPipeVolumeSliceBase
{
  qorTypeMacro(qorPipeVolumeOrthoSlice, qorPipeVolumeSliceBase);

public:
  /** Panel rows after the lookup table; 13239 re-runs the slicers. */
  enum
  {
    ID_SLICE_X = ID_LUT + 1,
    ID_SLICE_Y,
    ID_SLICE_Z,
    ID_OPACITY,
    ID_UPDATE_SLICERS,
    ID_INTERPOLATION
  };
  /** Slice directions: across X, Y or Z, or all three. */
  enum
  {
    SLICE_X = 0,
    SLICE_Y,
    SLICE_Z,
    SLICE_ORTHO
  };

  /**
    Before `Create`: the direction, the point the slices pass through, whether the volume's
    box corners show and the bounds outline is built, and the texture interpolation.
  */
  void InitializeSliceParameters(int direction,
                                 const double origin[3],
                                 bool showVolumeBox,
                                 bool showBounds,
                                 bool interpolate);
  /** The same; the slices then start at the centre of the node's bounds. */
  void InitializeSliceParametersNoOrigin(int direction,
                                         bool showVolumeBox,
                                         bool showBounds,
                                         bool interpolate);
  /**
    `InitializeSliceParameters` without the volume's box corners and bounds outline; a null
    origin starts the slices at the centre.
  */
  void InitializeSlice(int direction, const double *origin, bool interpolate) override;

  /** Builds the slices and the props around them from the node's data. */
  void Create(qorSceneNode *sceneNode) override;
  /** The lookup table, opacity, the position of each slice shown and interpolation. */
  qorGUI *CreateGui() override;
  /** The origin, and the axis of the direction as normal: (0, 0, 0) for all three. */
  void GetSlice(double origin[3], double normal[3]) override;
  /**
    Moves the slices whose coordinate changed, re-runs every slicer and refreshes the panel. A
    normal of exactly (1, 0, 0) or (0, 1, 0) chooses X or Y, any other Z; a pipe showing all
    three keeps them. Does not render.
  */
  void SetSlice(const double origin[3], const double normal[3]) override;

  /** Texture interpolation of every slice (default: 1); re-renders. */
  void SetInterpolation(int interpolation) override;
  int GetInterpolation() const { return m_Interpolation; }
  /** Opacity of every slice (default: 1); does not render. */
  void SetSliceOpacity(double opacity);
  /** Re-runs every slicer. */
  void UpdateSlicers();

  int GetSliceDirection() const { return m_SliceDirection; }
  /** Per direction 0..2; null for a direction not shown. */
  vtkQORVolumeOrthoSlicer *GetSlicer(int direction) const;
  vtkTexture *GetTexture(int direction) const;
  vtkPlaneSource *GetSlicePlane(int direction) const;
  vtkActor *GetSliceActor(int direction) const;

protected:
  qorPipeVolumeOrthoSlice();

  void SetTexturesLookupTable(vtkLookupTable *lut) override;
  void OnPanelEvent(int id) override;
  void OnDataUpdate() override { UpdateSlicers(); }

  /** The slicer, texture, rectangle and actor of one direction. */
  void CreateSlice(int direction);
  void DeleteSlice(int direction);
  /** Puts the rectangle of direction `axis` at the origin's coordinate on that axis. */
  void UpdateSlicePlane(int axis);

  int m_SliceDirection = SLICE_Z;
  vtkSmartPointer<vtkQORVolumeOrthoSlicer> m_Slicer[3];
  vtkSmartPointer<vtkTexture> m_Texture[3];
  vtkSmartPointer<vtkPolyDataMapper> m_SliceMapper[3];
  vtkSmartPointer<vtkActor> m_SliceActor[3];
  vtkSmartPointer<vtkPlaneSource> m_SlicePlane[3];
  int m_Interpolation = 1;
};

#endif
