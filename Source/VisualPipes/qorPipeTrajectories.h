#ifndef qorPipeTrajectories_h
#define qorPipeTrajectories_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

#include <vector>

class qorVMELandmark;
class vtkActor;
class vtkAppendPolyData;
class vtkPolyDataMapper;
class vtkSphereSource;

/**
  Draws the path of an animated landmark over a window of its time stamps around the current
  time, and a sphere where the landmark is now. The actors sit in the landmark's own assembly,
  which carries its pose now, so every point is drawn relative to the current position. The
  path is rebuilt when the node's output changes and when the window changes.
*/
class qorPipeTrajectories : public qorPipe
{
  qorTypeMacro(qorPipeTrajectories, qorPipe);

public:
  /** Panel rows. */
  enum
  {
    ID_INTERVAL = 13234
  };

  /** Builds the path and the sphere; nothing for a node that is not a landmark. */
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the outline while selected, if the path is visible. */
  void Select(bool select) override;
  /** Rebuilds the path for the landmark's current time. */
  void UpdateProperty(bool fromTag = false) override;
  /** The window's half-width in time stamps. */
  qorGUI *CreateGui() override;

  /** Half-width of the window in time stamps (0: the current one alone). */
  void SetInterval(int interval) { m_Interval = interval; }
  int GetInterval() const { return m_Interval; }

  vtkAppendPolyData *GetAppendPolyData() const;
  vtkSphereSource *GetSphere() const;
  vtkActor *GetActor() const;
  vtkActor *GetOutlineActor() const;

protected:
  qorPipeTrajectories();
  ~qorPipeTrajectories() override;

  Unhandled GetUnhandled() const override { return Unhandled::PassRows; }

  /**
    The window row rebuilds the path and re-renders; other rows go to the listener, and no
    other event does.
  */
  void OnPanelEvent(int id) override;
  /** An output update of the landmark rebuilds the path. */
  void OnNodeEvent(int id) override;

  vtkSmartPointer<vtkAppendPolyData> m_AppendPolyData;
  vtkSmartPointer<vtkSphereSource> m_Sphere;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  qorVMELandmark *m_Landmark = nullptr;
  /** The landmark's local time stamps in time order, read at `Create`. */
  std::vector<double> m_TimeStamps;
  int m_Interval = 0;
};

#endif
