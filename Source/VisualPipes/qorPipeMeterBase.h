#ifndef qorPipeMeterBase_h
#define qorPipeMeterBase_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

#include <memory>

class jyaMaterial;
class jyaMeter;
class qorGUIMaterialButton;
class vtkActor;
class vtkCaptionActor2D;
class vtkLookupTable;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkQORTubeFilter;

/**
  What the meter and wrapped-meter pipes share: the node's measuring line drawn as a line or a
  tube, coloured by the node's material or by where the measure falls in the distance range,
  a numeric label next to the start point, the white corners of the line while selected and
  the panel of the node's meter settings ("MeterAttributes"). The node computes the line; the
  pipe shows it. Panel events it has no row for climb the node tree; no event goes to the
  listener.
*/
class qorPipeMeterBase : public qorPipe
{
  qorAbstractTypeMacro(qorPipeMeterBase, qorPipe);

public:
  /** Panel rows. */
  enum
  {
    ID_LABEL = 13234,
    ID_COLOR_MODE,
    ID_DISTANCE_RANGE,
    ID_REPRESENTATION,
    ID_TUBE_RADIUS,
    ID_TUBE_CAPPING,
    ID_MEASURE_TYPE,
    ID_INIT_MEASURE,
    ID_GENERATE_EVENT,
    ID_DELTA_PERCENT
  };

  /** Builds line, tube, outline and label from the node; nothing for another kind of node. */
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the outline while selected, if the line is visible. */
  void Select(bool select) override;
  /**
    Applies representation, label and colour from the node again and refreshes the panel,
    making it first when there is none.
  */
  void UpdateProperty(bool fromTag = false) override;
  /** The meter settings, with the material row. */
  qorGUI *CreateGui() override;

  vtkActor *GetDataActor() const;
  vtkPolyDataMapper *GetDataMapper() const;
  vtkQORTubeFilter *GetTube() const;
  vtkLookupTable *GetLookupTable() const;
  vtkCaptionActor2D *GetCaption() const;
  vtkActor *GetSelectionActor() const;
  /** Null until the panel is made. */
  qorGUIMaterialButton *GetMaterialButton() const { return m_MaterialButton.get(); }

protected:
  qorPipeMeterBase();
  ~qorPipeMeterBase() override;

  Unhandled GetUnhandled() const override { return Unhandled::Drop; }

  /** Panel rows change the drawing or the measure; other rows go up the node tree. */
  void OnPanelEvent(int id) override;
  /** A data update of the node applies the node again. */
  void OnNodeEvent(int id) override;

  /** Whether the node is of the kind the pipe draws. */
  virtual bool Accepts(qorVME *node) const = 0;
  /** The measure the node holds: the distance, -1 until measured. */
  virtual double GetDistance() const = 0;
  /** What the label shows: the distance unless a subclass measures something else. */
  virtual double GetLabelValue() const { return GetDistance(); }
  /**
    Whether the label shows: when asked for, and once there is a measure or the measure is
    relative.
  */
  virtual bool IsLabelShown() const;
  /** The label of the initial measure's row, before translation. */
  virtual const char *GetInitMeasureLabel() const = 0;
  /** The distance range's row changed. */
  virtual void OnDistanceRangeRow() {}
  /** A row of the measure (type, initial measure, event, delta) changed. */
  virtual void OnMeasureRow(int id) = 0;

  /** The node's meter settings, made when it has none. */
  jyaMeter *GetMeter() const;
  /** The node's material, made when it has none. */
  jyaMaterial *GetMaterial() const;
  /**
    The node's line as its output holds it, null when it holds none. Not updated here: the
    node's update announces itself to the pipe, which reads the line then.
  */
  vtkPolyData *GetLineData() const;
  /** Has the node's data pipe compute the measure again. */
  void UpdateDataPipe();

  /** Line or tube on the mapper, as the representation says. */
  void ChooseMapperInput(vtkPolyData *line);
  /** Text and visibility of the label from the measure. */
  void UpdateLabel();
  /** The label at the start node's position now, or at the origin without one. */
  void PlaceLabel();
  /** Enables the rows that the colour mode and the representation leave usable. */
  void EnableRows();

  vtkSmartPointer<vtkCaptionActor2D> m_Caption;
  vtkSmartPointer<vtkQORTubeFilter> m_Tube;
  vtkSmartPointer<vtkLookupTable> m_Lut;
  vtkSmartPointer<vtkPolyDataMapper> m_DataMapper;
  vtkSmartPointer<vtkActor> m_DataActor;
  vtkSmartPointer<vtkActor> m_SelectionActor;
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
  /** While the node's line is read in `UpdateProperty`. */
  bool m_Updating = false;
};

#endif
