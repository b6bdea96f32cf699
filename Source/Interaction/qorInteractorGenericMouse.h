#ifndef qorInteractorGenericMouse_h
#define qorInteractorGenericMouse_h

#include "qorInteractorGenericInterface.h"

class vtkCamera;
class vtkDoubleArray;

/**
  Turns one mouse drag into rigid transform steps of a node, read through the behaviour's
  constraints and frames: translations along an axis or in a plane (free, bounded, by steps or
  between snap values), rotations about an axis or by trackball, roll about the line of sight,
  and translation in the view plane, optionally snapped onto the surface under the mouse.
  It never moves the node itself: each step goes to the listener as `DRAG_TRANSFORM` (mode 0
  at the start, 1 per step, 2 at the end), and accumulates into the result matrix when one is
  set. The mouse compositor drives it through `OnButtonDownAt`, `OnMouseMove` and
  `OnButtonUpFinal`.
*/
class qorInteractorGenericMouse : public qorInteractorGenericInterface
{
  qorTypeMacro(qorInteractorGenericMouse, qorInteractorGenericInterface);

public:
  ~qorInteractorGenericMouse() override;

  /** @name The four modes exclude each other: switching one sets the others to the opposite */
  ///@{
  void EnableTranslation(bool enable) override;
  void EnableRotation(bool enable) override;
  void EnableScaling(bool enable) override;
  void EnableUniformScaling(bool enable) override;
  ///@}

  /** The camera of the view being dragged in; not held (default: none). */
  virtual void SetCurrentCamera(vtkCamera *camera) { m_CurrentCamera = camera; }

  /** @name Steps in the view */
  ///@{
  /** Turns about the pivot by the motion since the last trackball step. */
  virtual void TrackballRotate();
  /** Moves the node in the view plane through its prop's centre. */
  virtual void TranslateInViewPlane();
  /** Turns about the line of sight through the pivot. */
  virtual void RollAboutViewNormal();
  ///@}

  /** Starts a drag: pivot from the pick under the mouse, snap index, mode-0 step. */
  void OnButtonDownAt(int x, int y);
  /** One drag step to the position. */
  void OnMouseMove(int x, int y);
  /** Ends the drag with a mode-2 step. */
  void OnButtonUpFinal();

  /** The rotation step for a motion between two world points at the pivot's depth. */
  void RotateDrag(const double p0[3], const double p1[3]);
  /** The translation step for a motion between two world points at the pivot's depth. */
  void TranslateDrag(const double p0[3], const double p1[3]);
  /** Moves the node onto the surface under the mouse; in the view plane on a miss. */
  void SnapToSurface();
  /** Like `SnapToSurface`, then turns the node's x axis along the surface normal there. */
  void SnapToSurfaceWithNormal();

  /** Accumulates the step when asked to, then tells the listener. */
  void SendTransformMatrix(const qorMatrix &step, int mode, double value);
  /** A translation step by direction * amount. */
  void SendTranslation(const double direction[3], double amount, int mode);
  /** Concatenates the step into the result matrix by the concatenation policy. */
  void AccumulateResult(const qorMatrix &step);

  /**
    The index of the last snap value at or below v (-1 below all, the last index above all),
    with `exact` 1 when v equals that value.
  */
  static int FindSnapIndex(double v, vtkDoubleArray *values, int &exact);

  ///@{
  /** 1: each step multiplies the result on the left, 0 on the right, other: not (default: 1). */
  void SetResultMatrixConcatenationPolicy(int policy)
  {
    m_ResultMatrixConcatenationPolicy = policy;
  }
  int GetResultMatrixConcatenationPolicy() const { return m_ResultMatrixConcatenationPolicy; }
  ///@}
  ///@{
  /** Steps accumulate into the result matrix (default: on). */
  void SetAccumulateResult(bool accumulate) { m_AccumulateResult = accumulate; }
  bool GetAccumulateResult() const { return m_AccumulateResult; }
  ///@}

  const double *GetPivotPoint() const { return m_PivotPoint; }
  void SetPivotPoint(const double pivot[3]);
  /** Motion along a bounded or snapped axis not yet applied. */
  double GetOvershoot() const { return m_Overshoot; }
  int GetSnapIndex() const { return m_SnapIndex; }
  int GetSnapStartExact() const { return m_SnapStartExact; }

protected:
  qorInteractorGenericMouse();

  /**
    Picks at the position through the interacting mouse's selected view, with the parts of the
    behaviour's prop unpickable when asked; false on a miss or without a mouse.
  */
  bool PickThroughMouse(int x, int y, bool skipOwnProp, double position[3], qorVME **node);
  /** The origin of the pivot frame, what rotations turn about. */
  void GetPivot(double pivot[3]);
  /** The node's local position; the origin without node. */
  void GetNodePosition(double position[3]);
  /** Sends T(P) * R(axis, angle) * T(-P) for the pivot P. */
  void SendRotationAboutPivot(const double axis[3], double angle, double value);
  /** `TranslateDrag` with one unlocked axis. */
  void TranslateOnAxis(int axis, const double motion[3]);
  /** The BOUNDS and SNAP_ARRAY modes of one axis. */
  void TranslateBounded(int axis,
                        int type,
                        const double u[3],
                        const double mp[3],
                        double d,
                        double x);
  void TranslateSnapArray(int axis, int type, const double u[3], double d, double x);

  int m_SnapStartExact = 0;
  int m_SnapIndex = 0;
  qorMatrix *m_FrameMatrix = nullptr;
  int m_ResultMatrixConcatenationPolicy = 1;
  int m_TrackballPrevious[2] = { 0, 0 };
  int m_CurrentPosition[2] = { 0, 0 };
  int m_LastPosition[2] = { 0, 0 };
  vtkCamera *m_CurrentCamera = nullptr;
  double m_PivotPoint[3] = { 0, 0, 0 };
  double m_Overshoot = 0;
  bool m_AccumulateResult = true;
};

#endif
