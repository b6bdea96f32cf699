#ifndef appViewArbitraryBlendCT_h
#define appViewArbitraryBlendCT_h

#include "appPlanningViewInterface.h"
#include "qorViewCompound.h"

class appViewArbitrarySlice;
class appViewBlendCT;

/**
  The planning view "Blend CT + Arbitrary Slice": the blend-CT view beside the arbitrary-slice
  view. The layout decides which of the two shows: 0 the blend-CT view alone, 1 both (the
  blend-CT view in the left 7/12), 2 the arbitrary slice alone, 3 the blend-CT view's slices
  alone. The slicer is shown, and the transform-buttons panel usable, only while the arbitrary
  slice is.

  Made as the application makes compound views: construction, `BuildSubViewTemplates`, then
  `Copy`.
*/
class appViewArbitraryBlendCT
  : public qorViewCompound
  , public appPlanningViewInterface
{
  qorTypeMacro(appViewArbitraryBlendCT, qorViewCompound);

public:
  /** Module id of the panel's layout choice. */
  static constexpr int ID_LAYOUT = 13237;

  static appViewArbitraryBlendCT *New(const qorString &label);

  /** The layout choice sets the layout; the rest is the compound's. */
  void OnEvent(qorEventBase *event) override;
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** A slicer added becomes the compound's slicer. */
  void VmeAdd(qorVME *node) override;
  void VmeRemove(qorVME *node) override;
  /** Showing the slicer is ignored while the arbitrary slice is not shown. */
  void VmeShow(qorVME *node, bool show) override;
  /** The layout choice, then the panels of the two sub-views. */
  qorGUI *CreateGui() override;
  /** Plugs the blend-CT view with its own sub-views and the arbitrary-slice view. */
  void BuildSubViewTemplates() override;
  /** The compound's change, then the slicer shows only in the layouts with the arbitrary slice. */
  void SetLayoutConfiguration(int layout) override;
  void LayoutSubViews(int width, int height) override;

  /** Null before the sub-views are made. */
  appViewBlendCT *GetBlendCTView() const { return m_BlendCT; }
  /** Null before the sub-views are made. */
  appViewArbitrarySlice *GetArbitrarySliceView() const { return m_Arbitrary; }
  qorVME *GetSlicer() const { return m_Slicer; }

  /** @name As the planning view */
  ///@{
  void SetPlanningLayout(int layout) override { SetLayoutConfiguration(layout); }
  /** The arbitrary slice follows the slicer; the blend-CT view draws it where it went. */
  void OnSlicerMoved() override;
  void AdjustSlices() override;
  void SaveState() override;
  void ResetSlicesCommand() override;
  void SetLateralProjection(int projection) override;
  bool GetFollowSelected() const override;
  void SetFollowSelected(bool follow) override;
  void UpdateBlendCTCamera() override;
  appViewSliceBlendCompound *GetBlendCompound() const override;
  bool IsSlicerLocked() const override;
  bool AlignToImplantFrontalPlane() override;
  void UpdateArbitraryCamera() override;
  ///@}

protected:
  explicit appViewArbitraryBlendCT(const qorString &label = "BlendCT-ArbitrarySlice");

  /** Finds the two sub-views. */
  void OnSubViewsCreated() override;
  /** Whether the layout shows the arbitrary slice. */
  static bool ShowsArbitrarySlice(int layout);
  /** The blend-CT view's own layout, laid out again when it changes. */
  void ForceBlendCTLayout(int layout);

  qorVME *m_Slicer = nullptr;
  appViewBlendCT *m_BlendCT = nullptr;
  appViewArbitrarySlice *m_Arbitrary = nullptr;
  /** The panel's layout choice. */
  int m_LayoutChoice = LAYOUT_BLENDCT;
};

#endif
