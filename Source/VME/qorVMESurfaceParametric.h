#ifndef qorVMESurfaceParametric_h
#define qorVMESurfaceParametric_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

#include <vtkSmartPointer.h> // For the owned surface

class qorTransform;
class vtkAlgorithm;
class vtkPolyData;

/**
  A surface made from parameters: a sphere, cone, cylinder, cube, plane or ellipsoid, built
  again from the parameters of the chosen kind at every update of its data. It holds the
  parameters of all six kinds, so switching back and forth keeps each kind's values, and one
  pose that does not change over time. Drawn as a surface with its "MaterialAttributes".
*/
class qorVMESurfaceParametric : public qorVME
{
  qorTypeMacro(qorVMESurfaceParametric, qorVME);

public:
  /** The kinds of geometry (the stored "Geometry"). */
  enum GeometryTypes
  {
    PARAMETRIC_SPHERE = 0,
    PARAMETRIC_CONE = 1,
    PARAMETRIC_CYLINDER = 2,
    PARAMETRIC_CUBE = 3,
    PARAMETRIC_PLANE = 4,
    PARAMETRIC_ELLIPSOID = 5
  };

  /** The rows of each kind's part of the panel report its id; the kind's combo its own. */
  static constexpr int ID_SPHERE_PARAMETERS = MINID + 4;
  static constexpr int ID_CONE_PARAMETERS = MINID + 5;
  static constexpr int ID_CYLINDER_PARAMETERS = MINID + 6;
  static constexpr int ID_CUBE_PARAMETERS = MINID + 7;
  static constexpr int ID_PLANE_PARAMETERS = MINID + 8;
  static constexpr int ID_ELLIPSOID_PARAMETERS = MINID + 9;
  static constexpr int ID_GEOMETRY_TYPE = MINID + 10;

  ~qorVMESurfaceParametric() override;

  /** Refuses nodes other than parametric surfaces. */
  bool CanCopy(qorVME *node) override;
  /** The node, the pose, the kind and every parameter; then the surface is built again. */
  qorResult DeepCopy(qorVME *source) override;
  /** The node, the pose, the kind and every parameter, compared exactly. */
  bool Equals(qorVME *node) override;

  /** Replaces the single pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** One stamp: that of the pose. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  qorString GetVisualPipe() override { return qorString("qorPipeSurface"); }

  /** The kind (GeometryTypes; default: sphere). */
  int GetGeometryType() const { return m_GeometryType; }
  /** The surface the last build made; the data pipe's input. */
  vtkPolyData *GetSurfaceData() const;

  /** The base panel, the kind's combo, then one part per kind, only the chosen one enabled. */
  qorGUI *CreateGui() override;
  /** A changed kind or parameter builds the surface again and asks the views to redraw. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of parametric surfaces (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMESurfaceParametric();

  /** Resolves the links at every update. */
  void InternalPreUpdate() override;
  /** Builds the surface of the chosen kind; an unknown kind leaves it as it was. */
  void InternalUpdate() override;

  /** The pose, then every key; only a missing pose fails the restore. */
  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  /** Enables the part of the panel of the kind and disables the others. */
  void EnableParametricSurfaceGui(int geometryType);

  qorSmartPointer<qorTransform> m_Transform;
  vtkSmartPointer<vtkPolyData> m_PolyData;
  /** The panel's part of each kind, in GeometryTypes order; children of the panel. */
  qorGUI *m_KindGuis[6] = {};
  int m_GeometryType = PARAMETRIC_SPHERE;

  double m_SphereRadius = 2.0;
  double m_SpherePhiRes = 10;
  double m_SphereTheRes = 10;

  double m_ConeHeight = 5.0;
  double m_ConeRadius = 2.0;
  int m_ConeCapping = 0;
  double m_ConeRes = 20;
  /** 0 X, 1 Y, 2 Z. */
  int m_ConeOrientationAxis = 0;

  double m_CylinderHeight = 5.0;
  double m_CylinderRadius = 2.0;
  double m_CylinderRes = 20;
  int m_CylinderOrientationAxis = 1;

  double m_CubeXLength = 2.0;
  double m_CubeYLength = 2.0;
  double m_CubeZLength = 2.0;

  double m_PlaneXRes = 2;
  double m_PlaneYRes = 2;
  double m_PlaneOrigin[3] = { 0, 0, 0 };
  double m_PlanePoint1[3] = { 2, 0, 0 };
  double m_PlanePoint2[3] = { 0, 3, 0 };

  /** Semi-axes along X, Y and Z before the rotation; each must be above 0. */
  double m_EllipsoidXLength = 1.0;
  double m_EllipsoidYLength = 2.0;
  double m_EllipsoidZLength = 3.0;
  double m_EllipsoidPhiRes = 10;
  double m_EllipsoidTheRes = 10;
  int m_EllipsoidOrientationAxis = 0;

private:
  /** Copies the output of the last step of a build into the surface. */
  void TakeSurface(vtkAlgorithm *last);
  /** Set while ellipsoid lengths are refused, so that the refusal is logged once. */
  bool m_EllipsoidRefused = false;
};

#endif
