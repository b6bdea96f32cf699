#ifndef qorPipePolylineSlice_h
#define qorPipePolylineSlice_h

#include "qorPipePolylineShape.h"
#include "qorPipeSlice.h"
#include "qorPipeSlicePlane.h"

#include <memory>

class qorGUIMaterialButton;
class vtkActor;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkQORFixedCutter;
class vtkQORPolyDataToSinglePolyLine;

/**
  Draws where the slice plane meets a polyline node: the node is shaped as the 3-D views draw
  it (lines, tubes or spheres, after the node's drawing tags) and that shape is cut, so lines
  give points and tubes and spheres give rings; on request each ring is filled. Slice views
  move the plane with `SetSlice`, also before `Create`; the plane is in world coordinates and
  follows the node's pose.
*/
class qorPipePolylineSlice : public qorPipeSlice
{
  qorTypeMacro(qorPipePolylineSlice, qorPipeSlice);

public:
  /** The panel's rows. */
  enum
  {
    ID_THICKNESS = 13238,
    ID_FILL = 13240,
    ID_REPRESENTATION = 13241,
    ID_TUBE_RADIUS,
    ID_TUBE_RESOLUTION,
    ID_TUBE_CAPPING,
    ID_SPHERE_RADIUS,
    ID_SPHERE_RESOLUTION,
    ID_SCALAR_DIMENSION,
    ID_SHOW_SPHERES = 13249,
    ID_SPLINE,
    ID_SPLINE_PARAMETERS
  };

  /** Reads the node's drawing tags, shapes the node's polyline and cuts it. */
  void Create(qorSceneNode *sceneNode) override;
  /** Only remembered: the cut shows no selection. */
  void Select(bool select) override;
  /**
    The representation, "Show Spheres", "Spline" and "Fill", the "Border:" thickness, then the
    tube, sphere and spline rows, and the material button.
  */
  qorGUI *CreateGui() override;
  /** Stores the plane (a null pointer keeps that value) and cuts again once built. */
  void SetSlice(const double origin[3], const double normal[3]) override;

  /** @name Settings that write the node's tags and draw again */
  ///@{
  void SetRepresentation(int representation);
  void SetSphereResolution(double resolution);
  void SetTubeResolution(double resolution);
  ///@}

  /** The drawing settings, as read from the node's tags and set since. */
  const qorPipePolylineShape &GetShape() const { return m_Shape; }
  /** @name The border's line width and the filling, as the panel sets them (default: 1, off) */
  ///@{
  double GetThickness() const { return m_Thickness; }
  bool GetFill() const { return m_Fill != 0; }
  ///@}

  /** @name The pipeline, null before `Create` or for a node without polyline */
  ///@{
  vtkActor *GetActor() const;
  vtkQORFixedCutter *GetCutter() const;
  /** What is drawn: the cut, or its filled rings. */
  vtkPolyData *GetDrawnCut() const;
  ///@}

  /**
    Fills each ring of a cut: one fan of triangles, per connected region, around the centre
    of the bounds of that region's points; a region without lines gives nothing.
  */
  static vtkSmartPointer<vtkPolyData> FillRegions(vtkPolyData *cut);

protected:
  qorPipePolylineSlice();
  ~qorPipePolylineSlice() override;

  /** The panel's rows; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** The node's data updates cut again, pose changes move the plane along. */
  void OnNodeEvent(int id) override;

  /** Gathers the shape of the settings from the node's data and cuts it again. */
  void UpdatePipeline();
  /** Enables the rows that the settings use. */
  void EnableWidgets();
  /** The actor takes the diffuse colour of the node's material, when it has one. */
  void ApplyMaterialColor();

  qorPipePolylineShape m_Shape;
  qorPipeSlicePlane m_SlicePlane;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkQORFixedCutter> m_Cutter;
  vtkSmartPointer<vtkQORPolyDataToSinglePolyLine> m_SinglePolyline;
  double m_Thickness = 1.0;
  int m_Fill = 0;
  int m_ScalarVisibility = 0;

private:
  /** The panel's rows of the shape. */
  static const qorPipePolylineShape::RowIds ShapeRows;
  /** Held for the panel: its row goes with the panel. */
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
};

#endif
