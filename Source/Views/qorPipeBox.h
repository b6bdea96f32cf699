#ifndef qorPipeBox_h
#define qorPipeBox_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

#include <memory>

class qorAxes;
class qorLODActor;
class vtkOutlineCornerFilter;
class vtkOutlineSource;
class vtkPolyDataMapper;
class vtkProperty;

/**
  Draws a node as the outline of its bounding box: the node's own bounds, or those of its
  sub-tree, at the current time or over all time stamps, chosen in the pipe's panel. The
  box sits in the node's assembly and so takes the node's pose; world bounds are brought
  into the node's frame. Selecting the node lights up white corner marks and, in a view
  with a front renderer, an axes triad on the node. A change of the node's data goes back to
  the node's own current bounds. Views draw nodes without data this way.
*/
class qorPipeBox : public qorPipe
{
  qorTypeMacro(qorPipeBox, qorPipe);

public:
  /** The bounds choice of the panel. */
  enum
  {
    ID_BOUNDS_MODE = 13234
  };
  /** Which bounds the box shows. */
  enum
  {
    BOUNDS_3D = 0,
    BOUNDS_4D,
    BOUNDS_3D_SUBTREE,
    BOUNDS_4D_SUBTREE
  };

  /** Builds the outline from the node's own bounds and the hidden selection marks. */
  void Create(qorSceneNode *sceneNode) override;
  /** While the outline shows, shows or hides the corner marks and the axes. */
  void Select(bool select) override;
  /** Takes the node's own current bounds again. */
  void UpdateProperty(bool fromTag = false) override;
  /** One read-only choice: "bounds" among "3D", "4D", "3D Subtree", "4D Subtree". */
  qorGUI *CreateGui() override;

  int GetBoundsMode() const { return m_BoundsMode; }
  /** The box outline and the corner marks. */
  qorLODActor *GetOutlineActor() const;
  qorLODActor *GetCornerActor() const;
  vtkOutlineSource *GetOutlineSource() const;
  /** The axes triad on the node; null without front renderer. */
  qorAxes *GetAxes() const { return m_Axes.get(); }

protected:
  qorPipeBox();
  // Defined where the axes' class is complete.
  ~qorPipeBox() override;

  /**
    The panel's choice applies the chosen bounds, other rows are logged; both re-render the
    views.
  */
  void OnPanelEvent(int id) override;
  /** A change of the node's output data runs `UpdateProperty`. */
  void OnNodeEvent(int id) override;

  /** The bounds of the mode, in the node's own frame. */
  void ComputeBounds(int mode, double bounds[6]);
  /** Gives the bounds to the outline; an empty box shrinks to the node's origin. */
  void SetOutlineBounds(const double bounds[6]);

  vtkSmartPointer<vtkOutlineSource> m_Outline;
  vtkSmartPointer<vtkPolyDataMapper> m_OutlineMapper;
  vtkSmartPointer<qorLODActor> m_OutlineActor;
  vtkSmartPointer<vtkOutlineCornerFilter> m_Corners;
  vtkSmartPointer<vtkPolyDataMapper> m_CornerMapper;
  vtkSmartPointer<vtkProperty> m_SelectionProperty;
  vtkSmartPointer<qorLODActor> m_CornerActor;
  std::unique_ptr<qorAxes> m_Axes;
  int m_BoundsMode = BOUNDS_3D;
};

#endif
