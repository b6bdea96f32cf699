#ifndef qorPipeGizmo_h
#define qorPipeGizmo_h

#include "qorPipe.h"
#include "qorSmartPointer.h"
#include "qorString.h"

#include <vtkSmartPointer.h>

class qorGizmoAutoscaleHelper;
class qorGizmoInterface;
class vtkActor;
class vtkCaptionActor2D;
class vtkPolyDataMapper;

/**
  Draws a gizmo node: the handle surface an interactive gizmo shows, with the node's material,
  and the node's caption. The gizmo that owns the node chooses whether the handle stays on top
  of the scene (always visible) and whether it keeps one size on screen (auto-scale). The
  caption follows the node's data updates.
*/
class qorPipeGizmo : public qorPipe
{
  qorTypeMacro(qorPipeGizmo, qorPipe);

public:
  /** Builds the handle, its selection outline and the caption; nothing for other nodes. */
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the outline while selected, if the handle is visible. */
  void Select(bool select) override;
  /** Copies the node's caption settings into the caption and places it again. */
  void UpdateText();

  vtkActor *GetActor() const;
  vtkActor *GetOutlineActor() const;
  vtkCaptionActor2D *GetCaptionActor() const;
  /** Null unless the gizmo asks for a constant size. */
  qorGizmoAutoscaleHelper *GetAutoscaler() const { return m_Autoscaler; }
  /** The gizmo that owns the node, read at `Create`. */
  qorGizmoInterface *GetGizmoInterface() const { return m_GizmoInterface; }

protected:
  qorPipeGizmo();
  ~qorPipeGizmo() override;

  /** A data update of the pipe's node refreshes the caption. */
  void OnNodeEvent(int id) override;

  /**
    Offsets the caption from its attachment point so that its centre, not its corner, sits
    there: half of its height share of the renderer's size in each direction.
  */
  void PlaceCaption();

  qorString m_CaptionText;
  qorSmartPointer<qorGizmoAutoscaleHelper> m_Autoscaler;
  qorGizmoInterface *m_GizmoInterface = nullptr;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  vtkSmartPointer<vtkCaptionActor2D> m_CaptionActor;
};

#endif
