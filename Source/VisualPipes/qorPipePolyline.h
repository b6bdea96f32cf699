#ifndef qorPipePolyline_h
#define qorPipePolyline_h

#include "qorPipePolylineShape.h"
#include "qorPipeWithScalar.h"

#include <memory>

class qorGUIMaterialButton;
class vtkPolyData;

/**
  Draws a polyline node in the 3-D views as lines, tubes or spheres at its points, optionally
  with spheres at every point and a spline in place of the line, after the node's drawing
  tags, so every view draws the node alike; the panel writes the tags at once. The data can
  be coloured by one of its arrays. The white corners of its bounds show while the node is
  selected.
*/
class qorPipePolyline : public qorPipeWithScalar
{
  qorTypeMacro(qorPipePolyline, qorPipeWithScalar);

public:
  /** The panel's rows after the scalar rows. */
  enum
  {
    ID_REPRESENTATION = qorPipeWithScalar::ID_LAST,
    ID_TUBE_RADIUS,
    ID_TUBE_RESOLUTION,
    ID_TUBE_CAPPING,
    ID_SPHERE_RADIUS,
    ID_SPHERE_RESOLUTION,
    ID_SCALAR_DIMENSION,
    ID_SHOW_SPHERES = ID_SCALAR_DIMENSION + 2,
    ID_SPLINE,
    ID_SPLINE_PARAMETERS
  };

  /**
    Reads the node's drawing tags and draws its polyline in the front assembly; a node
    without polyline data draws nothing.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** The outline shows while selected, when the polyline is shown. */
  void Select(bool select) override;
  /** Gathers the geometry of the settings from the node's data; data without points is left
      drawn as it was. */
  void UpdateProperty(bool fromTag = false) override;
  /**
    The representation, "Show Spheres" and "Spline", the tube, sphere and spline rows, the
    material button and the scalar rows.
  */
  qorGUI *CreateGui() override;

  /** Lists the arrays of the node's data again and maps them. */
  virtual void UpdateScalars();

  /** @name Settings that write the node's tags and draw again */
  ///@{
  void SetRepresentation(int representation);
  void SetShowSpheres(bool show);
  ///@}

  /** The drawing settings, as read from the node's tags and set since. */
  const qorPipePolylineShape &GetShape() const { return m_Shape; }
  /** Null before `Create`. */
  vtkActor *GetOutlineActor() const;
  /** What is drawn, brought up to date; null before `Create`. */
  vtkPolyData *GetDrawnData() const;

protected:
  qorPipePolyline();
  ~qorPipePolyline() override;

  /** The panel's rows; the scalar rows and other rows as the base handles them. */
  void OnPanelEvent(int id) override;
  /** The node's time and data changes draw its data again. */
  void OnNodeEvent(int id) override;

  /** Enables the rows that the settings use. */
  void EnableWidgets();

  qorPipePolylineShape m_Shape;
  vtkSmartPointer<vtkActor> m_OutlineActor;

private:
  /** The panel's rows of the shape. */
  static const qorPipePolylineShape::RowIds ShapeRows;
  /** Held for the panel: its row goes with the panel. */
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
};

#endif
