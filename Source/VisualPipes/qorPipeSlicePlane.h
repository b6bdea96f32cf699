#ifndef qorPipeSlicePlane_h
#define qorPipeSlicePlane_h

#include <vtkSmartPointer.h> // For the owned plane and transform

class qorVME;
class vtkPlane;
class vtkQORToLinearTransform;

/**
  The cutting plane of a slice pipe that cuts a node's data in the node's own frame: the
  plane is given in world coordinates and carries the node's pose, so the cut stays where the
  view slices while the node moves.
*/
class qorPipeSlicePlane
{
public:
  qorPipeSlicePlane();
  ~qorPipeSlicePlane();
  qorPipeSlicePlane(const qorPipeSlicePlane &) = delete;
  qorPipeSlicePlane &operator=(const qorPipeSlicePlane &) = delete;

  /** Makes the plane through `origin` along `normal`, with the node's current pose. */
  void Build(qorVME *node, const double origin[3], const double normal[3]);
  /** Moves the plane; false before `Build`. */
  bool Move(const double origin[3], const double normal[3]);
  /** Takes the node's pose again, after it changed; nothing before `Build`. */
  void FollowPose(qorVME *node);

  /** Null before `Build`. */
  vtkPlane *GetPlane() const;

private:
  vtkSmartPointer<vtkPlane> m_Plane;
  vtkSmartPointer<vtkQORToLinearTransform> m_Transform;
};

#endif
