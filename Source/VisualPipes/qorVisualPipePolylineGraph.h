#ifndef qorVisualPipePolylineGraph_h
#define qorVisualPipePolylineGraph_h

#include "qorPipe.h"
#include "qorPipePolylineShape.h"
#include "qorString.h"

#include <vtkSmartPointer.h> // For the held pipeline

#include <memory>
#include <vector>

class qorAxes;
class vtkActor;
class vtkActor2D;
class vtkColorTransferFunction;
class vtkDataSetMapper;
class vtkPolyData;

/**
  Draws a polyline graph node in the 3-D views as lines, tubes, lines with a sphere at every
  vertex, or spheres alone, coloured by one of its point or cell arrays from blue at the low
  end of the values through green to red at the high end. On request the number of each
  branch (a cell of the graph) is written at its centre. The tube and sphere settings are the
  node's polyline drawing tags, written as the panel changes them; the representation tag
  counts the sphere forms differently here: 2 is lines with spheres, 3 spheres alone.
*/
class qorVisualPipePolylineGraph : public qorPipe
{
  qorTypeMacro(qorVisualPipePolylineGraph, qorPipe);

public:
  /** The panel's rows. */
  enum
  {
    ID_SCALARS = 13234,
    ID_TUBE_RADIUS = 13238,
    ID_TUBE_RESOLUTION,
    ID_TUBE_CAPPING,
    ID_SPHERE_RADIUS,
    ID_SPHERE_RESOLUTION,
    ID_SCALAR_DIMENSION,
    ID_REPRESENTATION = 13245,
    ID_SHOW_BRANCH_ID
  };

  /** The forms of the graph. */
  enum Representation
  {
    LINES = 0,
    TUBES,
    LINES_AND_SPHERES,
    SPHERES
  };

  /** Which data the chosen array belongs to. */
  enum ScalarKind
  {
    POINT_SCALARS = 0,
    CELL_SCALARS = 1
  };

  /**
    Reads the node's drawing tags, giving it those it lacks, and draws its graph in the front
    assembly with the branch numbers, hidden, in the front renderer; a node without polyline
    data draws nothing.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** The outline shows while selected, when the graph is shown. */
  void Select(bool select) override;
  /** Gathers the geometry of the representation from the node's data. */
  void UpdateProperty(bool fromTag = false) override;
  /**
    "show branch id", the representation and array combos, the sphere rows and the tube
    rows, each row enabled only for the representations that use it.
  */
  qorGUI *CreateGui() override;

  /** Clamps the representation to lines..spheres and draws it. */
  void SetRepresentation(int representation);

  /** @name The array list: "[POINT] " or "[CELL] " and the name, point arrays first */
  ///@{
  const std::vector<qorString> &GetScalarLabels() const { return m_ScalarLabels; }
  int GetPointArrayCount() const { return m_PointArrayCount; }
  ///@}

  /** @name The settings, as read from the tags and set since */
  ///@{
  int GetRepresentation() const { return m_Representation; }
  int GetActiveScalarKind() const { return m_ActiveScalarKind; }
  bool GetShowBranchId() const { return m_ShowBranchId != 0; }
  const qorPipePolylineShape &GetShape() const { return m_Shape; }
  ///@}

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkDataSetMapper *GetMapper() const;
  vtkActor *GetActor() const;
  vtkActor *GetOutlineActor() const;
  /** The branch numbers. */
  vtkActor2D *GetLabelActor() const;
  vtkColorTransferFunction *GetColorRamp() const;
  qorAxes *GetAxes() const { return m_Axes.get(); }
  ///@}

protected:
  qorVisualPipePolylineGraph();
  ~qorVisualPipePolylineGraph() override;

  /** The panel's rows, each writing its tag; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** The node's time changes colour the new data over its range. */
  void OnNodeEvent(int id) override;

  /** Reads the six drawing tags the graph uses, giving the node those it lacks. */
  void InitFromTags();
  /** Builds the pipeline from the node's data. */
  void ExecutePipe(vtkPolyData *data);
  /** Lists the data's named arrays. */
  void BuildScalarList(vtkPolyData *data);
  /** The shape's lines, tubes and spheres after the representation. */
  void ApplyRepresentation();
  /** Makes the chosen array active in the node's data at every time stamp, then colours. */
  void UpdateActiveScalars();
  /** Ramp, spheres and mapper follow the range of the active scalars of the chosen kind. */
  void UpdateScalarVisualization();
  /** The glyphs scale by the chosen scalars when "scalar dim." is ticked. */
  void ApplySphereScaling();
  /** Enables the rows the representation uses. */
  void EnableRows();
  /** The chosen array's name, null when the list is empty. */
  const char *GetChosenScalarName() const;

  qorPipePolylineShape m_Shape;
  vtkSmartPointer<vtkDataSetMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  vtkSmartPointer<vtkColorTransferFunction> m_ColorRamp;
  vtkSmartPointer<vtkActor2D> m_LabelActor;
  std::vector<qorString> m_ScalarLabels;
  std::vector<qorString> m_ScalarNames;
  int m_PointArrayCount = 0;
  int m_ScalarIndex = 0;
  int m_ActiveScalarKind = POINT_SCALARS;
  int m_ShowBranchId = 0;
  int m_TubeCapping = 0;
  int m_Representation = TUBES;
  int m_ScaleByScalars = 1;
  double m_TubeRadius = 1.0;
  double m_SphereRadius = 1.0;
  double m_TubeResolution = 10.0;
  double m_SphereResolution = 10.0;
  /** The range of the colours and of the sphere scaling. */
  double m_Range[2] = { 0, 1 };

private:
  /** One of the pipe's own rows, once the pipe draws something. */
  void ApplyRow(int id);
  std::unique_ptr<qorAxes> m_Axes;
};

#endif
