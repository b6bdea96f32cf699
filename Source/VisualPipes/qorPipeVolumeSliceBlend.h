#ifndef qorPipeVolumeSliceBlend_h
#define qorPipeVolumeSliceBlend_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

class jyaVolumeMaterial;
class qorLODActor;
class vtkActor;
class vtkDataSet;
class vtkLookupTable;
class vtkPlaneSource;
class vtkQORVolumeOrthoSlicer;
class vtkTexture;

/**
  Draws two parallel axis-aligned slices of a volume, one over the other, so that the lower
  one shows through the upper one: across Z the slice with the lower Z takes the pipe's
  opacity and the other is opaque. The slice-blend views choose the direction and origins
  before `Create`, then move the two cuts with `SetSlice` and set the window with
  `SetLutRange`. The rectangles stay where `Create` put them; only the cut images follow.
*/
class qorPipeVolumeSliceBlend : public qorPipe
{
  qorTypeMacro(qorPipeVolumeSliceBlend, qorPipe);

public:
  /** Panel rows. */
  enum
  {
    ID_LUT = 13234,
    ID_OPACITY = 13238
  };

  /**
    Before `Create`: the direction (0..2 across x, y or z; any other shows z, the blend having
    no form with all three), the origins of slice 0 and slice 1, whether the volume's box
    corners show and whether the bounds outline is built.
  */
  void InitializeSliceParameters(int direction,
                                 const double origin0[3],
                                 const double origin1[3],
                                 bool showVolumeBox,
                                 bool showBounds);
  /** The same; both slices then start at the centre of the node's bounds. */
  void InitializeSliceParametersNoOrigin(int direction, bool showVolumeBox, bool showBounds);

  /**
    Builds both slices from the node's data; window and level start at the data's full scalar
    range.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the corners of the volume's box while selected. */
  void Select(bool select) override;
  /** The lookup table and the opacity. */
  qorGUI *CreateGui() override;

  /**
    Cuts slice `index` (0 or 1; others are ignored) at the origin, re-runs both slicers and
    applies the opacity again, since the lower slice may have changed. Does not render.
  */
  void SetSlice(int index, const double origin[3]);
  /** Copies the origin of slice `index` (0 or 1); leaves `origin` alone for any other. */
  void GetSliceOrigin(int index, double origin[3]) const;
  /**
    Opacity of the blended slice (default: 1). Across Z the lower slice takes it (slice 0 when
    both are level) and the other becomes opaque; across X or Y the slices keep what they had.
    Does not render.
  */
  void SetOpacity(double opacity);
  /** Window and level of the material from the range low..high. Does not render. */
  void SetLutRange(double low, double high);
  /**
    A table for both slices in place of the material's; null gives them the material's back.
    Does not render.
  */
  void SetColorLookupTable(vtkLookupTable *lut);

  int GetSliceDirection() const { return m_SliceDirection; }
  double GetSliceOpacity() const { return m_SliceOpacity; }
  bool GetShowVolumeBox() const { return m_ShowVolumeBox; }
  bool GetShowBounds() const { return m_ShowBounds; }
  bool GetSliceParametersInitialized() const { return m_SliceParametersInitialized; }
  /** The material's table, null before `Create`. */
  vtkLookupTable *GetColorLookupTable() const { return m_ColorLUT; }
  /** The last table given to `SetColorLookupTable`. */
  vtkLookupTable *GetCustomColorLookupTable() const { return m_CustomColorLUT; }
  /** The assembly of the slices and the bounds; null before `Create`. */
  vtkQORAssembly *GetAssemblyUsed() const { return m_AssemblyUsed; }

  /**
    @name Parts of slice 0 or 1
    Null for any other index and before `Create`.
  */
  ///@{
  vtkQORVolumeOrthoSlicer *GetSlicer(int index) const;
  vtkTexture *GetTexture(int index) const;
  vtkPlaneSource *GetSlicePlane(int index) const;
  vtkActor *GetSliceActor(int index) const;
  /** Null without a back renderer. */
  vtkActor *GetGhostActor(int index) const;
  ///@}
  vtkActor *GetVolumeBoxActor() const;
  /** Null unless the bounds were asked for. */
  qorLODActor *GetBoundsActor() const;

protected:
  qorPipeVolumeSliceBlend();

  Unhandled GetUnhandled() const override { return Unhandled::PassAll; }

  /**
    The lookup-table row makes the material read the edited table back, the opacity row
    applies the opacity; both re-render. Other rows go to the listener, and so does every other
    event, the node's own included.
  */
  void OnPanelEvent(int id) override;

  /** The slicer, texture, rectangle and actor of both slices. */
  void CreateSlices(vtkDataSet *data);
  /** The volume's material, null before `Create` or when the output has none. */
  jyaVolumeMaterial *GetMaterial() const;

  double m_Origin[2][3] = { { 0, 0, 0 }, { 0, 0, 0 } };
  double m_SliceOpacity = 1.0;
  int m_SliceDirection = 2;
  vtkQORAssembly *m_AssemblyUsed = nullptr;
  vtkSmartPointer<vtkQORVolumeOrthoSlicer> m_Slicer[2];
  vtkSmartPointer<vtkTexture> m_Texture[2];
  vtkLookupTable *m_ColorLUT = nullptr;
  vtkLookupTable *m_CustomColorLUT = nullptr;
  vtkSmartPointer<vtkPlaneSource> m_SlicePlane[2];
  vtkSmartPointer<vtkActor> m_SliceActor[2];
  vtkSmartPointer<vtkActor> m_VolumeBoxActor;
  vtkSmartPointer<vtkActor> m_GhostActor[2];
  vtkSmartPointer<qorLODActor> m_BoundsActor;
  bool m_SliceParametersInitialized = false;
  bool m_ShowVolumeBox = false;
  bool m_ShowBounds = false;
};

#endif
