#ifndef qorPipeSurfaceEditor_h
#define qorPipeSurfaceEditor_h

#include "qorPipe.h"

#include <vtkSmartPointer.h> // For the held mapper and actor

class vtkActor;
class vtkPolyData;
class vtkPolyDataMapper;

/**
  Draws the surface an editing operation changes while the user works, coloured by its active
  scalars through the node material's colour table: its cell scalars when it has them, else
  its point scalars. Each data update of the node stretches the colours over the new values.
  No settings.
*/
class qorPipeSurfaceEditor : public qorPipe
{
  qorTypeMacro(qorPipeSurfaceEditor, qorPipe);

public:
  /** Draws the node's surface in the front assembly; nothing for a node without surface. */
  void Create(qorSceneNode *sceneNode) override;
  /** An empty panel. */
  qorGUI *CreateGui() override;

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkPolyDataMapper *GetMapper() const;
  vtkActor *GetActor() const;
  ///@}

protected:
  qorPipeSurfaceEditor();
  ~qorPipeSurfaceEditor() override;

  /** A data update of the node takes the new range. */
  void OnNodeEvent(int id) override;

  /** The node's surface, its output brought up to date; null for other nodes. */
  vtkPolyData *GetSurface() const;
  /** The mapper colours the active cell scalars, else point scalars, over their range. */
  void MapScalars(vtkPolyData *surface);

  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
};

#endif
