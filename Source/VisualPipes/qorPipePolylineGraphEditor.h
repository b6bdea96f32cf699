#ifndef qorPipePolylineGraphEditor_h
#define qorPipePolylineGraphEditor_h

#include "qorGraphEditorPipeInterface.h"
#include "qorPipeSlice.h"
#include "qorPipeSlicePlane.h"

#include <vtkSmartPointer.h> // For the held pipeline

class vtkActor;
class vtkLookupTable;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkQORFixedCutter;

/**
  Shows a polyline graph in a slice view while it is edited: the editing node's data marks the
  elements being worked on with the scalar 1, the others 0, and the pipe draws them red and
  yellow. In its selected state it shows the whole graph, else only where the graph crosses
  the view's slice plane (a plane that misses it shows nothing). The plane is in world
  coordinates and carries the node's pose; the view moves it with `SetSlice`, also before
  `Create`. The drawing follows the node's data through VTK alone.
*/
class qorPipePolylineGraphEditor
  : public qorPipeSlice
  , public qorGraphEditorPipeInterface
{
  qorTypeMacro(qorPipePolylineGraphEditor, qorPipeSlice);

public:
  /** Draws the node's graph, whole or cut after the state, in the front assembly. */
  void Create(qorSceneNode *sceneNode) override;
  /** An empty panel. */
  qorGUI *CreateGui() override;
  /** Stores the plane (a null pointer keeps that value) and cuts again once built. */
  void SetSlice(const double origin[3], const double normal[3]) override;

  /** @name The state, also before `Create` (default: selected) */
  ///@{
  /** The whole graph. */
  void SelectionOn();
  /** Only the cut by the slice plane. */
  void SelectionOff();
  void SetSelection(bool selected) override;
  bool GetSelection() const { return m_SelectionMode != 0; }
  ///@}

  /** @name The pipeline, null before `Create` or for a node without polyline data */
  ///@{
  vtkPolyDataMapper *GetMapper() const;
  vtkActor *GetActor() const;
  vtkQORFixedCutter *GetCutter() const;
  vtkLookupTable *GetLookupTable() const;
  ///@}

protected:
  qorPipePolylineGraphEditor();
  ~qorPipePolylineGraphEditor() override;

  /** The node's data, its output brought up to date; null for other nodes. */
  vtkPolyData *GetGraph() const;
  /** Feeds the mapper the whole graph or the cut, after the state. */
  void ConnectMapper();

  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkQORFixedCutter> m_Cutter;
  qorPipeSlicePlane m_SlicePlane;
  int m_SelectionMode = 1;
  vtkSmartPointer<vtkLookupTable> m_LookupTable;
};

#endif
