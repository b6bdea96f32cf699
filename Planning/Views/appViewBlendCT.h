#ifndef appViewBlendCT_h
#define appViewBlendCT_h

#include "appPlanningViewInterface.h"
#include "qorGUILutSlider.h"
#include "qorSmartPointer.h"
#include "qorViewCompound.h"

#include <vtkSmartPointer.h> // For the CT colour table
#include <wx/weakref.h>

#include <array>
#include <memory>

class appViewRX;
class appViewSlice;
class appViewSliceBlend;
class appViewSliceBlendCompound;
class qorGizmoSlice;
class qorInteractorCameraMove;
class vtkLookupTable;

/**
  The main planning view: a frontal and a lateral X-ray-like projection of the CT, six
  colour-coded axial slices (grey, red, green, yellow, orange, magenta, top to bottom) and a
  blend of two axial slices. Each slice has a gizmo in both projections whose drag moves it,
  the slices staying sorted from the highest down; two more gizmos place the blend's slices.
  The slices can be reset over the volume, adjusted over the selected object or made to follow
  it. Windowing sliders under the views set the projections' and the slices' grey ranges.
  Slice heights, blend heights and windowing are kept for the next view of the session.

  Made as the application makes compound views: construction, `BuildSubViewTemplates`, then
  `Copy`. Sub-views: 0 frontal and 1 lateral projection, 2 the six slices ("CT view"), 3 the
  blend ("Blend"). On its own it is a planning view without arbitrary slice: its slicer is
  never locked and has no transform panel.
*/
class appViewBlendCT
  : public qorViewCompound
  , public appPlanningViewInterface
{
  qorTypeMacro(appViewBlendCT, qorViewCompound);

public:
  /** Module ids of the panel. */
  enum
  {
    ID_MOVE_ALL = 13239,
    ID_LATERAL_SIDE = 13240,
    ID_ADJUST = 13242,
    ID_FOLLOW = 13243,
    ID_THICKNESS = 13244,
    ID_RESET = 13246
  };
  /** Layouts: the default one, and the six slices alone. */
  enum
  {
    LAYOUT_ALL = 0,
    LAYOUT_SLICES_ONLY = 1
  };
  static constexpr int NUMBER_OF_SLICES = 6;
  static constexpr int NUMBER_OF_GIZMOS = 8;
  /** The slices' colours by slice index, and the blend's. */
  static const double SLICE_COLORS[NUMBER_OF_SLICES][3];
  static const double BLEND_COLOR[3];

  static appViewBlendCT *New(const qorString &label, int rows = 1, int columns = 3);

  void OnEvent(qorEventBase *event) override;
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  void VmeRemove(qorVME *node) override;
  void VmeSelect(qorVME *node, bool select) override;
  /** See the class: a volume shown fills every sub-view and brings the gizmos. */
  void VmeShow(qorVME *node, bool show) override;
  qorGUI *CreateGui() override;
  /** Plugs the two projections, the slices' compound and the blend compound. */
  void BuildSubViewTemplates() override;
  /** Places the sub-views by the layout; other layouts move nothing. */
  void LayoutSubViews(int width, int height) override;

  /** @name The slices */
  ///@{
  /** Spreads the six slices over the selected object's z extent. */
  void AdjustSlices() override;
  /** Follow off, then the slices over the whole volume. */
  void ResetSlicesCommand() override;
  /** The six slices evenly inside the volume's z extent, top to bottom. */
  void ResetSlices(qorVME *volume);
  /** Selection changes adjust the slices (default: off). */
  void SetFollowSelected(bool follow) override;
  bool GetFollowSelected() const override { return m_FollowSelected != 0; }
  ///@{
  /** A drag of one slice gizmo moves all six (default: off). */
  void SetMoveAllSlices(bool all) { m_MoveAllSlices = all ? 1 : 0; }
  bool GetMoveAllSlices() const { return m_MoveAllSlices != 0; }
  ///@}
  /** The slice heights by slice index, and which slice each slice view shows. */
  const std::array<double, NUMBER_OF_SLICES> &GetSliceHeights() const { return m_Heights; }
  const std::array<int, NUMBER_OF_SLICES> &GetSliceOrder() const { return m_Order; }
  ///@}

  /** Keeps heights and windowing for every blend-CT view of the session. */
  void SaveState() override;
  /**
    The lateral projection of the whole volume (0), its left (1) or right (2) half; a half
    is the operated side, which the lateral view then looks from.
  */
  void SetLateralProjection(int mode) override;
  /** The side the lateral view looks from, as "Lateral Side" shows it: 0 left, 1 right. */
  void SetLateralSide(int side);
  int GetLateralSide() const { return m_LateralSide; }

  /** @name As the planning view */
  ///@{
  /** The slices alone for the slices layout, everything for the others. */
  void SetPlanningLayout(int layout) override;
  /** The projections and slices draw the slicer where it went. */
  void OnSlicerMoved() override { UpdateBlendCTCamera(); }
  void UpdateBlendCTCamera() override { CameraUpdate(); }
  bool IsSlicerLocked() const override { return false; }
  bool AlignToImplantFrontalPlane() override { return false; }
  void UpdateArbitraryCamera() override {}
  ///@}

  /** @name Sub-views */
  ///@{
  appViewRX *GetRXView(int index);
  qorViewCompound *GetCTCompound() const { return m_CTCompound; }
  appViewSlice *GetSliceView(int index);
  appViewSliceBlendCompound *GetBlendCompound() const override { return m_BlendCompound; }
  appViewSliceBlend *GetSliceBlendView();
  qorGizmoSlice *GetGizmo(int index) const;
  qorVME *GetCurrentVolume() const { return m_CurrentVolume; }
  /** 0 and 1 the projections' windowing, 2 the slices'; null without the bottom panel. */
  qorGUILutSlider *GetWindowingSlider(int index) const;
  vtkLookupTable *GetCTLookupTable() const;
  ///@}

  /** Forgets the saved state of the session. */
  static void ForgetSavedState();

protected:
  explicit appViewBlendCT(const qorString &label = "View BlendCT", int rows = 1, int columns = 3);
  ~appViewBlendCT() override;

  /** Finds the sub-views and makes the bottom panel. */
  void OnSubViewsCreated() override;
  void CreateBottomPanel();

  void ShowVolume(qorVME *volume);
  void CreateGizmos();
  void DeleteGizmos();
  /** Rebuilds gizmo i at the height, with or without margin. */
  void PlaceGizmo(int index, double z, bool margin);
  void OnGizmoMoved(int index, const double point[3]);
  /** Sorts the views from the highest slice down; true when anything moved. */
  bool SortSlices();
  /** Slice view j shows slice order[j] at its height with its colour. */
  void ShowSliceInView(int view, double x, double y, double z);
  void OnWindowing(qorGUILutSlider *slider);
  void OnCameraMoved(qorEventBase *event);
  /** The projection half of the lateral view and the blend compound's buttons. */
  void ProjectLateralHalf(int mode);
  void ApplyThickness();
  void RestoreState();
  /** Reset, Adjust, Follow and Move-all are usable exactly while a volume is shown. */
  void EnableSliceCommands();
  /** The thickness and Adjust controls follow the selected node. */
  void EnableThicknessControls(bool enable);
  void RenderRXViews();
  void RenderAll();
  /** The bounds of the current volume's data; false without one. */
  bool GetVolumeBounds(double bounds[6]);

  std::array<int, NUMBER_OF_SLICES> m_Order = { 0, 1, 2, 3, 4, 5 };
  std::array<double, NUMBER_OF_SLICES> m_Heights = {};
  std::array<std::unique_ptr<qorGizmoSlice>, NUMBER_OF_GIZMOS> m_Gizmos;
  qorVME *m_CurrentVolume = nullptr;
  qorVME *m_SelectedNode = nullptr;
  int m_LateralSide = 0;
  int m_MoveAllSlices = 0;
  int m_FollowSelected = 0;
  double m_Thickness = 2.0;
  qorViewCompound *m_CTCompound = nullptr;
  appViewSliceBlendCompound *m_BlendCompound = nullptr;
  std::array<wxWeakRef<qorGUILutSlider>, 3> m_WindowingSliders;
  wxWeakRef<wxWindow> m_ProjectionSliders;
  wxWeakRef<qorGUI> m_BottomPanel;
  vtkSmartPointer<vtkLookupTable> m_CTLut;
  double m_BlendHeights[2] = { 0, 0 };
  bool m_Busy = false;
  bool m_ThicknessEnabled = false;
  qorSmartPointer<qorInteractorCameraMove> m_CameraInteractor;
};

#endif
