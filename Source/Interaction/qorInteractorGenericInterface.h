#ifndef qorInteractorGenericInterface_h
#define qorInteractorGenericInterface_h

#include "qorInteractor.h"
#include "qorSmartPointer.h"

#include <memory>

class qorInteractorConstraint;
class qorMatrix;
class qorRefSys;
class qorTransform;

/**
  The base of the transform behaviours: a translation, a rotation and a scaling constraint, a
  pivot frame whose origin rotations turn about, the mode switches, and an optional result
  matrix into which behaviours accumulate their steps. Built with the translation and rotation
  read in the view and the pivot at the node's own origin.
*/
class qorInteractorGenericInterface : public qorInteractor
{
  qorAbstractTypeMacro(qorInteractorGenericInterface, qorInteractor);

public:
  ~qorInteractorGenericInterface() override;

  /** Also the renderer of the three constraints' frames and of the pivot frame. */
  void SetRenderer(vtkRenderer *renderer) override;
  /** Also the node of the three constraints' frames and of the pivot frame. */
  void SetVME(qorVME *node) override;

  ///@{
  /** The modes (default: all on); the base only sets its own flag. */
  virtual void EnableTranslation(bool enable) { m_TranslationFlag = enable; }
  virtual void EnableRotation(bool enable) { m_RotationFlag = enable; }
  virtual void EnableScaling(bool enable) { m_ScalingFlag = enable; }
  virtual void EnableUniformScaling(bool enable) { m_UniformScalingFlag = enable; }
  bool GetTranslationFlag() const { return m_TranslationFlag; }
  bool GetRotationFlag() const { return m_RotationFlag; }
  bool GetScalingFlag() const { return m_ScalingFlag; }
  bool GetUniformScalingFlag() const { return m_UniformScalingFlag; }
  ///@}

  ///@{
  /** Translation in the view plane snaps onto the surface under the mouse (default: off). */
  void SetSurfaceSnap(bool snap) { m_SurfaceSnap = snap; }
  bool GetSurfaceSnap() const { return m_SurfaceSnap; }
  /** The same, also turning the node's x axis along the surface normal (default: off). */
  void SetSurfaceNormal(bool snap) { m_SurfaceNormal = snap; }
  bool GetSurfaceNormal() const { return m_SurfaceNormal; }
  ///@}

  qorInteractorConstraint *GetTranslationConstraint() const
  {
    return m_TranslationConstraint.get();
  }
  qorInteractorConstraint *GetRotationConstraint() const { return m_RotationConstraint.get(); }
  qorInteractorConstraint *GetScaleConstraint() const { return m_ScaleConstraint.get(); }
  qorRefSys *GetPivotRefSys() const { return m_PivotRefSys.get(); }

  /** The matrix (shared, not copied) into which steps accumulate; null stops accumulating. */
  void SetResultMatrix(qorMatrix *matrix);
  /** The result matrix brought up to date; null without one. */
  qorMatrix *GetResultMatrix();

protected:
  qorInteractorGenericInterface();

  std::unique_ptr<qorInteractorConstraint> m_TranslationConstraint;
  std::unique_ptr<qorInteractorConstraint> m_RotationConstraint;
  std::unique_ptr<qorInteractorConstraint> m_ScaleConstraint;
  std::unique_ptr<qorRefSys> m_PivotRefSys;
  qorSmartPointer<qorTransform> m_ResultTransform;
  bool m_TranslationFlag = true;
  bool m_RotationFlag = true;
  bool m_ScalingFlag = true;
  bool m_UniformScalingFlag = true;
  bool m_SurfaceSnap = false;
  bool m_SurfaceNormal = false;
};

#endif
