#ifndef qorPipePointSet_h
#define qorPipePointSet_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkPolyDataMapper;

/**
  Draws the points of a point-set node with the material of its output, and the white corners
  of their box while selected. The drawing follows the node's data through VTK alone: the pipe
  ignores every event.
*/
class qorPipePointSet : public qorPipe
{
  qorTypeMacro(qorPipePointSet, qorPipe);

public:
  /** Builds the points and the outline; nothing for a node without a point-set output. */
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the outline while selected, if the points are visible. */
  void Select(bool select) override;

  vtkPolyDataMapper *GetMapper() const;
  vtkActor *GetActor() const;
  vtkActor *GetOutlineActor() const;

protected:
  qorPipePointSet();
  ~qorPipePointSet() override;

  Unhandled GetUnhandled() const override { return Unhandled::Drop; }

  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkActor> m_OutlineActor;
};

#endif
