#ifndef qorPipeMeshSlice_h
#define qorPipeMeshSlice_h

#include "qorPipeSlice.h"
#include "qorPipeSlicePlane.h"
#include "qorSmartPointer.h"
#include "qorString.h"

#include <memory>
#include <vector>

class jyaMaterial;
class qorGUIMaterialButton;
class vtkActor;
class vtkLookupTable;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyDataNormals;
class vtkProperty;
class vtkQORMeshCutter;
class vtkUnstructuredGrid;

/**
  Draws the section of a mesh node by the slice plane: the polygons where the plane cuts the
  mesh's cells, in the node's material or coloured by one of the mesh's named point or cell
  arrays, with the cut cells' edges in white. The white corners of the whole mesh's bounds
  show while the node is selected. Slice views move the plane with `SetSlice`, also before
  `Create`; the plane is in world coordinates and follows the node's pose.
*/
class qorPipeMeshSlice : public qorPipeSlice
{
  qorTypeMacro(qorPipeMeshSlice, qorPipeSlice);

public:
  /** The panel's rows. */
  enum
  {
    ID_WIREFRAME = 13234,
    ID_EDGES,
    ID_THICKNESS,
    ID_SCALARS,
    ID_LUT,
    ID_SCALAR_MAP_ACTIVE,
    ID_USE_VTK_PROPERTY
  };

  /** Which data the chosen array belongs to. */
  enum ScalarKind
  {
    POINT_SCALARS = 0,
    CELL_SCALARS = 1
  };

  /**
    Cuts the node's mesh and puts the section, its edges and the outline into the front
    assembly; other nodes have nothing to cut and get no props. A material in wireframe
    starts the pipe in wireframe.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** The outline shows while selected, when the section is shown. */
  void Select(bool select) override;
  /**
    "Wireframe" with its "Thickness", "Element Edges", "Property" with the material button,
    then the scalar mapping check box, the array combo and the table.
  */
  qorGUI *CreateGui() override;
  /** Stores the plane (a null pointer keeps that value) and cuts again once built. */
  void SetSlice(const double origin[3], const double normal[3]) override;

  /** @name The array list: "[POINT] " or "[CELL] " and the name, point arrays first */
  ///@{
  const std::vector<qorString> &GetScalarLabels() const { return m_ScalarLabels; }
  int GetPointArrayCount() const { return m_PointArrayCount; }
  ///@}

  /** @name The pipe's state, as the panel sets it */
  ///@{
  int GetActiveScalarKind() const { return m_ActiveScalarKind; }
  bool GetWireframe() const { return m_Wireframe != 0; }
  bool GetShowEdges() const { return m_ShowEdges != 0; }
  bool GetScalarMapEnabled() const { return m_ScalarMapEnabled != 0; }
  ///@}

  /** @name The pipeline, null before `Create` or for a node without mesh */
  ///@{
  vtkActor *GetActor() const;
  vtkActor *GetEdgesActor() const;
  vtkActor *GetOutlineActor() const;
  vtkPolyDataMapper *GetMapper() const;
  vtkLookupTable *GetLookupTable() const;
  /** The section, with normals. */
  vtkPolyData *GetSection() const;
  ///@}

protected:
  qorPipeMeshSlice();
  ~qorPipeMeshSlice() override;

  /**
    The panel's rows, and an edit of the material after it went to the listener; other rows
    go to the listener.
  */
  void OnPanelEvent(int id) override;
  /** The node's time and data changes colour the new data, pose changes move the plane along. */
  void OnNodeEvent(int id) override;

  /** Builds the pipeline from the node's mesh. */
  void ExecutePipe();
  /** The node's mesh, updated; null for a node without one. */
  vtkUnstructuredGrid *GetMesh() const;
  /** Lists the mesh's named arrays. */
  void BuildScalarList(vtkUnstructuredGrid *mesh);
  /** The chosen array's name; null when the list is empty. */
  const char *GetChosenScalarName() const;
  /** Makes the chosen array the mesh's active scalars and cuts again. */
  void UpdateActiveScalars();
  /** The table and the mapper colour by the chosen array over its range. */
  void UpdateScalarVisualization();
  /** The node's data again, then its chosen array. */
  void UpdateScalars();
  /** Wireframe or surface for the section's property and the material, edges following. */
  void SetWireframe(bool wireframe);
  void SetShowEdges(bool show);
  /** The section's property: the material's or the actor's own. */
  void UseVTKProperty(bool use);
  /** The material button's picture and the panel show the current state. */
  void RefreshPanel();

  qorSmartPointer<jyaMaterial> m_Material;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkPolyDataMapper> m_EdgesMapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  vtkSmartPointer<vtkLookupTable> m_LookupTable;
  vtkSmartPointer<vtkActor> m_EdgesActor;
  qorPipeSlicePlane m_SlicePlane;
  vtkSmartPointer<vtkQORMeshCutter> m_Cutter;
  vtkSmartPointer<vtkPolyDataNormals> m_NormalsFilter;
  /** The section's property when it does not use the material's. */
  vtkSmartPointer<vtkProperty> m_OwnProperty;
  std::vector<qorString> m_ScalarLabels;
  std::vector<qorString> m_ScalarNames;
  int m_PointArrayCount = 0;
  int m_ScalarIndex = 0;
  int m_ActiveScalarKind = POINT_SCALARS;
  int m_Wireframe = 0;
  int m_ShowEdges = 1;
  int m_ScalarMapEnabled = 0;
  int m_UseVTKProperty = 1;
  double m_Thickness = 1.0;

private:
  /** Held for the panel: its row goes with the panel. */
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
};

#endif
