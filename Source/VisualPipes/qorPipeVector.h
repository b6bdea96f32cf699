#ifndef qorPipeVector_h
#define qorPipeVector_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

#include <memory>
#include <vector>

class jyaMaterial;
class qorGUIMaterialButton;
class qorVMEVector;
class vtkActor;
class vtkAlgorithm;
class vtkAppendPolyData;
class vtkConeSource;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkSphereSource;

/**
  Draws a vector node: its segment as a line, a cone at the tip ("Arrow"), a sphere at the
  point of application ("COP"), and on request its vectogram, the segments of a window of time
  frames together in green. Cone and sphere follow the node's time; the vectogram changes
  only through the panel.
*/
class qorPipeVector : public qorPipe
{
  qorTypeMacro(qorPipeVector, qorPipe);

public:
  /** Panel rows. */
  enum
  {
    ID_USE_VTK_PROPERTY = 13234,
    ID_USE_ARROW = 13236,
    ID_USE_SPHERE,
    ID_USE_VECTOGRAM,
    ID_INTERVAL,
    ID_STEP,
    ID_SHOW_ALL
  };

  /** Builds line, sphere, cone and the empty vectogram; nothing for other nodes. */
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the outline while selected, if the vector is visible. */
  void Select(bool select) override;
  /** Places the sphere and the cone on the node's segment now. */
  void UpdateProperty(bool fromTag = false) override;
  qorGUI *CreateGui() override;

  /**
    Adds one green line per drawn frame of the window around the node's time, every `Step`
    frames from the window's first, then gives the node its time back.
  */
  void BuildVectogram();
  /** Enables the vectogram's rows as "Vectogram" and "Complete" allow. */
  void EnableWidgets();

  void SetInterval(int interval) { m_Interval = interval; }
  int GetInterval() const { return m_Interval; }
  void SetStep(int step) { m_Step = step; }
  int GetStep() const { return m_Step; }
  int GetShowAll() const { return m_ShowAll; }

  vtkAppendPolyData *GetAppendPolyData() const;
  vtkAppendPolyData *GetVectogramAppend() const;
  vtkConeSource *GetArrowTip() const;
  vtkSphereSource *GetSphere() const;
  vtkActor *GetActor() const;
  vtkActor *GetVectogramActor() const;
  vtkActor *GetOutlineActor() const;

protected:
  qorPipeVector();
  ~qorPipeVector() override;

  /** Panel rows change the drawing; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** The node's time change places the parts at the new time. */
  void OnNodeEvent(int id) override;

  /** Puts the source's output into the joined drawing, or takes it out. */
  void ShowPart(vtkAlgorithm *part, bool show);
  void ClearVectogram();
  /** Shows the panel's values, then draws the vectogram again while it is on. */
  void RebuildVectogram();

  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkPolyDataMapper> m_MapperVectogram;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkActor> m_ActorVectogram;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  jyaMaterial *m_Material = nullptr;
  vtkSmartPointer<vtkAppendPolyData> m_AppendPolyData;
  vtkSmartPointer<vtkConeSource> m_ArrowTip;
  vtkSmartPointer<vtkSphereSource> m_Sphere;
  vtkPolyData *m_Vector = nullptr;
  qorVMEVector *m_VectorVME = nullptr;
  vtkSmartPointer<vtkAppendPolyData> m_VectogramAppend;
  /** The node's time stamps in time order, read at `Create`. */
  std::vector<double> m_TimeVector;
  int m_UseArrow = 1;
  int m_UseSphere = 1;
  int m_UseVTKProperty = 1;
  int m_Interval = 0;
  int m_Step = 20;
  int m_UseVectogram = 0;
  int m_ShowAll = 0;
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
};

#endif
