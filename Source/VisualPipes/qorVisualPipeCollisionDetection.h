#ifndef qorVisualPipeCollisionDetection_h
#define qorVisualPipeCollisionDetection_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

#include <vector>

class vtkActor;
class vtkMatrix4x4;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkQORCollisionDetectionFilter;

/**
  Draws a surface node with the cells where it touches the surfaces the user chose in red and
  all others in green. Each chosen surface is drawn too, in world coordinates, with its own
  touching cells red. The contacts of every chosen surface are computed again whenever the
  node or any chosen surface moves; a chosen surface that leaves the tree is dropped.
*/
class qorVisualPipeCollisionDetection : public qorPipe
{
  qorTypeMacro(qorVisualPipeCollisionDetection, qorPipe);

public:
  /** Panel rows. */
  enum
  {
    ID_SELECT_SURFACE = 13234,
    ID_ADD_SURFACE
  };

  /** Draws the node's surface; nothing for a node without surface data. */
  void Create(qorSceneNode *sceneNode) override;
  void Select(bool select) override { m_Selected = select; }
  /** "Select Surface:" and "Add Surface:". */
  qorGUI *CreateGui() override;

  /** Adds a surface to the chosen ones, unless it is one already, and computes the contacts. */
  void AddSurface(qorVME *node);
  /** Makes the surface the only chosen one and computes the contacts. */
  void SelectSurface(qorVME *node);
  /**
    Computes the contacts with every chosen surface; unless `forced`, only when the node or
    a chosen surface moved since the last computation.
  */
  void UpdateCollisions(bool forced);
  /** Whether the node can be chosen: its output is a surface. */
  static bool SurfaceAccept(qorVME *node);

  int GetNumberOfSurfaces() const { return static_cast<int>(m_Surfaces.size()); }
  qorVME *GetSurface(int i) const { return m_Surfaces.at(static_cast<size_t>(i)).Node; }
  /** The actor of chosen surface i, in world coordinates. */
  vtkActor *GetContactActor(int i) const;
  vtkPolyDataMapper *GetMapper() const;
  vtkActor *GetActor() const;

protected:
  qorVisualPipeCollisionDetection();
  ~qorVisualPipeCollisionDetection() override;

  /** The buttons ask the listener for a surface; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** A pose change of the node recomputes the contacts. */
  void OnNodeEvent(int id) override;
  /**
    A pose change of a chosen surface recomputes the contacts; a chosen surface that leaves
    the tree is dropped.
  */
  void OnOtherEvent(qorEventBase *event) override;

  /** A chosen surface, its pose at the last computation and its drawing. */
  struct Surface
  {
    qorVME *Node = nullptr;
    vtkSmartPointer<vtkMatrix4x4> Pose;
    vtkSmartPointer<vtkPolyDataMapper> Mapper;
    vtkSmartPointer<vtkActor> Actor;
  };

  /** Stops hearing surface i and takes its drawing out. */
  void Forget(size_t i);
  /** Asks the listener for a surface; null when none came back. */
  qorVME *ChooseSurface();
  void ComputeCollisions(bool forced);

  std::vector<Surface> m_Surfaces;
  vtkSmartPointer<vtkPolyData> m_Polydata;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkQORCollisionDetectionFilter> m_CollisionFilter;
  /** The node's absolute pose at the last computation. */
  vtkSmartPointer<vtkMatrix4x4> m_Pose;
  /** Set while the contacts are computed. */
  bool m_Updating = false;
};

#endif
