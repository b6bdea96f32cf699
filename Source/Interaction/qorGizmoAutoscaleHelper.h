#ifndef qorGizmoAutoscaleHelper_h
#define qorGizmoAutoscaleHelper_h

#include "qorOBB.h"
#include "qorSmartPointer.h"
#include "qorTransformBase.h"

#include <vtkNew.h>          // For the owned callback
#include <vtkProp3D.h>       // For the inline accessors of the prop
#include <vtkRenderer.h>     // For the inline getter of the renderer
#include <vtkSmartPointer.h> // For the held renderer
#include <vtkWeakPointer.h>  // For the camera and the prop, not held

class qorVME;
class qorVMEGizmo;
class vtkCallbackCommand;
class vtkCamera;
class vtkObject;

/**
  Keeps a gizmo at a constant size on screen whatever the zoom: its output is a uniform scale
  computed from the camera of one renderer, so that the reference box (height 2) covers a fixed
  share of the view. It observes that renderer and, at each render start, gives the gizmo's prop
  a user matrix with that scale over the diagonal of the node the gizmo works on, times the
  gizmo's autoscale factor.
*/
class qorGizmoAutoscaleHelper : public qorTransformBase
{
  qorTypeMacro(qorGizmoAutoscaleHelper, qorTransformBase);

public:
  ~qorGizmoAutoscaleHelper() override;

  /** Observes the renderer (held; null unbinds) and recomputes the scale from its camera. */
  void SetRenderer(vtkRenderer *renderer);
  vtkRenderer *GetRenderer() const { return m_Renderer; }

  /** The gizmo node; reads the bounds of the node its gizmo works on. */
  void SetVME(qorVME *node);
  qorVMEGizmo *GetVME() const { return m_GizmoVME; }
  const double *GetInputBounds() const { return m_InputBounds; }

  ///@{
  /** Scaling on; off leaves the output at identity (default: on). */
  void SetAutoscale(bool autoscale);
  bool GetAutoscale() const { return m_AutoscaleEnabled; }
  ///@}

  ///@{
  /** The gizmo's prop, whose user matrix each render start rewrites; not held (default: none). */
  void SetActor(vtkProp3D *actor) { m_Actor = actor; }
  vtkProp3D *GetActor() const { return m_Actor; }
  ///@}

  /** The box whose height stays constant on screen (default: -1 to 1 on each axis). */
  qorOBB &GetReferenceBox() { return m_ReferenceBox; }

  /** 1 after binding to the renderer of another autoscale transform; 2 for other kinds. */
  virtual int DeepCopy(qorTransformBase *transform);

  /** Also newer when the camera moved, zoomed or was replaced, or the reference box changed. */
  vtkMTimeType GetMTime() override;

  /** Identity, times the scale from the camera when scaling is on and the box is valid. */
  void UpdateScale();

  /**
    Multiplies the matrix on the right by the uniform scale that gives the box the height of
    the renderer's view: the parallel scale or the view angle and distance of its camera.
  */
  static void ComputeScale(qorMatrix &matrix, const qorOBB &box, vtkRenderer *renderer);

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorGizmoAutoscaleHelper();

  /** Recomputes the scale and tells the observers when bound to a renderer with a camera. */
  void InternalUpdate() override;

  /** Renderer events: a render start rescales the prop, a camera reset the output. */
  static void OnRendererEvent(vtkObject *caller,
                              unsigned long eventId,
                              void *clientData,
                              void *callData);
  /** The prop's user matrix at a render start. */
  void UpdateActor();

  vtkSmartPointer<vtkRenderer> m_Renderer;
  vtkWeakPointer<vtkCamera> m_Camera;
  bool m_AutoscaleEnabled = true;
  qorOBB m_ReferenceBox;
  double m_InputBounds[6] = { 0, 0, 0, 0, 0, 0 };
  float m_ViewAngle = -1;
  double m_CameraDistance = -1;
  qorSmartPointer<qorMatrix> m_ViewMatrix;
  vtkNew<vtkCallbackCommand> m_Callback;
  vtkWeakPointer<vtkProp3D> m_Actor;
  qorVMEGizmo *m_GizmoVME = nullptr;
};

#endif
