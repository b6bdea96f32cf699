#ifndef appPlanningViewInterface_h
#define appPlanningViewInterface_h

class appViewSliceBlendCompound;

/**
  What the planning logic asks of the planning view ("Blend CT + Arbitrary Slice"): its
  layouts and the two sub-views it is made of, the blend-CT view with its slices and the
  arbitrary-slice view with its slicer. The logic finds it on the selected view by
  `dynamic_cast`; with another view selected the planning actions do nothing.
*/
class appPlanningViewInterface
{
public:
  /** Layouts: 0 blend CT, 1 blend CT and arbitrary slice, 2 arbitrary slice, 3 slices. */
  enum Layout
  {
    LAYOUT_BLENDCT = 0,
    LAYOUT_BLENDCT_ARBITRARY = 1,
    LAYOUT_ARBITRARY = 2,
    LAYOUT_SLICES = 3
  };

  virtual ~appPlanningViewInterface() = default;

  /** One of the layouts above. */
  virtual void SetPlanningLayout(int layout) = 0;
  /** The slicer node moved: the arbitrary slice follows. */
  virtual void OnSlicerMoved() = 0;

  /** @name The blend-CT sub-view */
  ///@{
  /** Fits the slices to the selected object. */
  virtual void AdjustSlices() = 0;
  virtual void SaveState() = 0;
  virtual void ResetSlicesCommand() = 0;
  /** 0 none, 1 left, 2 right. */
  virtual void SetLateralProjection(int projection) = 0;
  /** Whether the slices follow the selected object. */
  virtual bool GetFollowSelected() const = 0;
  virtual void SetFollowSelected(bool follow) = 0;
  virtual void UpdateBlendCTCamera() = 0;
  /** The blend of slice and projection; null before the sub-views are made. */
  virtual appViewSliceBlendCompound *GetBlendCompound() const = 0;
  ///@}

  /** @name The arbitrary-slice sub-view */
  ///@{
  virtual bool IsSlicerLocked() const = 0;
  /**
    Aligns the slicer to the implant's frontal plane through the transform-buttons panel;
    false when the view has no such panel.
  */
  virtual bool AlignToImplantFrontalPlane() = 0;
  virtual void UpdateArbitraryCamera() = 0;
  ///@}
};

#endif
