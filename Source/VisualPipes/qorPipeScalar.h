#ifndef qorPipeScalar_h
#define qorPipeScalar_h

#include "qorPipe.h"

#include <vtkSmartPointer.h> // For the held actors

class vtkActor;
class vtkCubeAxesActor2D;

/**
  Draws the polygonal form that a scalar node builds of its values, coloured by its scalars,
  inside a box of axes labelled with the values' coordinates (five labels per axis, "%6.4g").
*/
class qorPipeScalar : public qorPipe
{
  qorTypeMacro(qorPipeScalar, qorPipe);

public:
  /** Draws the node's data in the front assembly and its axes in the front renderer. */
  void Create(qorSceneNode *sceneNode) override;
  /** Nothing shows the selection. */
  void Select(bool select) override { m_Selected = select; }
  /** A panel of one gap. */
  qorGUI *CreateGui() override;

  /** @name The props, null before `Create` or for a node without data */
  ///@{
  vtkActor *GetActor() const;
  vtkCubeAxesActor2D *GetCubeAxes() const;
  ///@}

protected:
  qorPipeScalar();
  ~qorPipeScalar() override;

  /** Every panel event renders the views again. */
  void OnPanelEvent(int id) override;

  vtkSmartPointer<vtkCubeAxesActor2D> m_CubeAxes;
  vtkSmartPointer<vtkActor> m_Actor;
};

#endif
