#ifndef qorPipeGenericPolydata_h
#define qorPipeGenericPolydata_h

#include "qorPipeWithScalar.h"

#include <memory>

class qorGUIMaterialButton;
class vtkAlgorithmOutput;
class vtkDataSetMapper;
class vtkPolyData;
class vtkProperty;
class vtkQORPolyDataNormals;

/**
  Draws a node's polygonal data as a lit surface in the node's material, with its element
  edges, a wireframe mode with a line thickness, point or cell normals, and the colouring by
  one of its arrays of the base. The white corners of its bounds show while the node is
  selected. Subclasses only say where the polydata comes from (`GetInputAsPolyData`); a pipe
  derived from one of them extends `Create` and the event handlers, calling these first.
*/
class qorPipeGenericPolydata : public qorPipeWithScalar
{
  qorAbstractTypeMacro(qorPipeGenericPolydata, qorPipeWithScalar);

public:
  /** The panel's rows after the scalar rows. */
  enum
  {
    ID_WIREFRAME = qorPipeWithScalar::ID_LAST,
    ID_NORMALS_TYPE,
    ID_EDGES,
    ID_THICKNESS,
    ID_USE_VTK_PROPERTY,
    ID_LAST
  };

  /** How the surface is lit. */
  enum NormalsMode
  {
    POINT_NORMALS = 0,
    CELL_NORMALS = 1
  };

  /**
    Builds the surface, element-edges and outline actors from the node's data at its current
    time and puts them into the front assembly. A material in wireframe starts the pipe in
    wireframe. Nothing for a null scene node.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** The outline shows while selected, when the surface is shown. */
  void Select(bool select) override;
  /**
    "Wireframe", "Thickness", "Lighting:" normals, "Element Edges", "Property" with the
    material button, then the scalar rows.
  */
  qorGUI *CreateGui() override;

  /** @name The pipe's state, as the panel sets it */
  ///@{
  bool GetWireframe() const { return m_Wireframe != 0; }
  bool GetShowEdges() const { return m_ShowEdges != 0; }
  int GetNormalsMode() const { return m_NormalsMode; }
  bool GetUseVTKProperty() const { return m_UseVTKProperty != 0; }
  double GetThickness() const { return m_Thickness; }
  ///@}

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkActor *GetEdgesActor() const;
  vtkActor *GetOutlineActor() const;
  vtkQORPolyDataNormals *GetNormalsFilter() const;
  /** The polydata drawn; empty when the node has none. */
  vtkPolyData *GetPolyData() const;
  ///@}

protected:
  qorPipeGenericPolydata();
  ~qorPipeGenericPolydata() override;

  /**
    The panel's rows; an edit of the material (from the material button) after it went to
    the listener, which switches the wireframe mode when the material's changed; the base's
    rows as the base handles them. Other rows go to the listener.
  */
  void OnPanelEvent(int id) override;

  /**
    The polydata to draw, asked for once by `Create`; null when the node has none (the pipe
    then draws an empty surface). Later changes of that data object show.
  */
  virtual vtkPolyData *GetInputAsPolyData() = 0;
  /**
    The output of the pipe's own filter that makes that polydata, so that the drawing follows
    its input; null when the polydata is the node's data itself (the default).
  */
  virtual vtkAlgorithmOutput *GetInputAsPolyDataPort() { return nullptr; }

  /** Wireframe or surface for the actor's property and the material, edges following. */
  void SetWireframe(bool wireframe);
  /** Shows or hides the element edges. */
  void SetShowEdges(bool show);
  /** Lights the surface with cell normals, else point normals. */
  void SetNormalsMode(int mode);

  /** What `GetInputAsPolyData` gave; an empty polydata when it gave none. */
  vtkSmartPointer<vtkPolyData> m_InputPolyData;
  int m_Wireframe = 0;
  int m_NormalsMode = POINT_NORMALS;
  int m_ShowEdges = 0;
  int m_UseVTKProperty = 1;
  double m_Thickness = 1.0;

private:
  /** Builds the pipeline: normals, surface, edges and outline. */
  void ExecutePipe();
  /** The actor's property: the material's or the pipe's own. */
  void UseVTKProperty(bool use);
  /** The material button's picture and both panels show the current state. */
  void RefreshPanels();
  /** The material's property, null without material. */
  vtkProperty *GetMaterialProperty() const;

  vtkSmartPointer<vtkDataSetMapper> m_EdgesMapper;
  vtkSmartPointer<vtkActor> m_EdgesActor;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  vtkSmartPointer<vtkQORPolyDataNormals> m_NormalsFilter;
  /** The surface's property when it does not use the material's. */
  vtkSmartPointer<vtkProperty> m_OwnProperty;
  /** Held for the panel: its row goes with the panel. */
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
};

#endif
