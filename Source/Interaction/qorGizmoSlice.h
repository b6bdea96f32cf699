#ifndef qorGizmoSlice_h
#define qorGizmoSlice_h

#include "qorGizmoInterface.h"
#include "qorSmartPointer.h"

#include <vtkDoubleArray.h>  // For the inline getter of the snap array
#include <vtkSmartPointer.h> // For the held snap array and position point

class qorInteractorCompositorMouse;
class qorInteractorGenericMouse;
class qorMatrix;
class qorVMEGizmo;
class vtkPoints;

/**
  Marks a slice position on one axis of a data node: the outline of a plane across the node's
  bounds, shown by a gizmo node under the data node, that the left mouse button drags along the
  axis, either bounded by the node's extent or snapped to the positions of its data grid. Every
  move reaches the listener as `SLICE_GIZMO_MOVING` and the end of a drag as
  `SLICE_GIZMO_RELEASED`, with the gizmo's id as argument and a one-point `vtkPoints` holding
  the position on the axis (zero on the other two).
*/
class qorGizmoSlice : public qorGizmoInterface
{
public:
  /**
    A gizmo node without geometry under the input. With `inverse` the plane is anchored at the
    maximum corner and extends toward the minimum; a non-zero corner factor draws only the
    plane's corners.
  */
  qorGizmoSlice(qorVME *input,
                qorObserver *listener,
                const char *name,
                bool inverse = false,
                double cornerFactor = 0);
  ~qorGizmoSlice() override;

  /**
    Shapes the plane across the input's bounds at the position on the axis (0 X, 1 Y, 2 Z),
    enlarged by 1/50 of the bounds' diagonal with a margin, and moves it in bounded mode.
  */
  void BuildSlicePlane(int id, int axis, double position, bool withMargin = true);

  /** Drags move freely between the input's bounds on the axis. */
  void SetMoveModeBounded();
  /** Drags jump between the snap positions; the gizmo snaps to the nearest one at once. */
  void SetMoveModeSnap();
  /** Moves the gizmo to the snap position nearest to it on the axis and reports it. */
  void SnapToNearest(int axis);

  /** The diffuse colour of the gizmo node's material. */
  void SetColor(double r, double g, double b);
  /** Shows or hides the plane by the opacity of its material; the node stays. */
  void Show(bool show) override;
  /** A new gizmo node under the node, without geometry until the plane is built again. */
  void SetInput(qorVME *node) override;

  /** Behaviour steps move the gizmo node and are reported; other framework events pass on. */
  void OnEvent(qorEventBase *event) override;

  ///@{
  /** Snap positions are regular steps from the minimum bound instead of the data's grid
   * (default: off, step 0.1); read when the plane is built. */
  void SetUseRegularStep(bool regular) { m_UseRegularStep = regular; }
  bool GetUseRegularStep() const { return m_UseRegularStep; }
  void SetSnapStep(double step) { m_SnapStep = step; }
  double GetSnapStep() const { return m_SnapStep; }
  ///@}

  qorVMEGizmo *GetGizmoVME() const { return m_GizmoVME; }
  qorInteractorCompositorMouse *GetMouseCompositor() const { return m_MouseCompositor; }
  /** The left-button translate behaviour, owned by the compositor. */
  qorInteractorGenericMouse *GetMouseBehavior() const { return m_MouseBehavior; }
  vtkDoubleArray *GetSnapArray() const { return m_SnapArray; }
  /** The gizmo's pose, into which the behaviour accumulates every step. */
  qorMatrix *GetPoseMatrix() const { return m_PoseMatrix; }
  int GetId() const { return m_Id; }
  int GetAxis() const { return m_Axis; }
  bool GetSnapMode() const { return m_SnapMode; }

protected:
  void CreateGizmoNode(qorVME *input,
                       qorObserver *listener,
                       const char *name,
                       bool inverse,
                       double cornerFactor);
  void DestroyGizmoNode();
  /** The snap positions of the input's data along the axis; other kinds of data keep the last. */
  void BuildSnapArray(qorVME *input, int axis);
  /** Moves the gizmo node by the step and tells the listener the position with the event id. */
  void MoveAndReport(qorMatrix *step, int id);

  int m_Id = 0;
  qorSmartPointer<qorVMEGizmo> m_GizmoVME;
  qorSmartPointer<qorInteractorCompositorMouse> m_MouseCompositor;
  vtkSmartPointer<vtkDoubleArray> m_SnapArray;
  qorSmartPointer<qorMatrix> m_PoseMatrix;
  vtkSmartPointer<vtkPoints> m_PositionPoint;
  bool m_UseRegularStep = false;
  double m_SnapStep = 0.1;
  int m_Axis = 2;
  bool m_SnapMode = true;
  qorInteractorGenericMouse *m_MouseBehavior = nullptr;
  bool m_Inverse = false;
  double m_CornerFactor = 0;
};

#endif
