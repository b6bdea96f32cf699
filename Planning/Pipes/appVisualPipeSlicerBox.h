#ifndef appVisualPipeSlicerBox_h
#define appVisualPipeSlicerBox_h

#include "qorPipe.h"

#include <vtkSmartPointer.h> // For the owned mapper and actor

class vtkActor;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;

/**
  Where the slicer-transform plane lies, drawn in blue in the views that do not show the
  plane itself. In outline mode (the projection views) it draws the ring along which the
  plane cuts the bounding box of the volume the slicer hangs under; in trace mode (the slice
  views) the segment along which the plane crosses the volume's slice at the trace height.
  It redraws whenever the slicer's world pose changes.
*/
class appVisualPipeSlicerBox : public qorPipe
{
  qorTypeMacro(appVisualPipeSlicerBox, qorPipe);

public:
  /** Observes the node and puts the drawing in the front assembly. */
  void Create(qorSceneNode *sceneNode) override;

  ///@{
  /** Trace mode: the cut of one slice rather than of the whole box (default: off). */
  void SetSliceTraceMode(bool trace) { m_SliceTraceMode = trace; }
  bool GetSliceTraceMode() const { return m_SliceTraceMode; }
  ///@}
  ///@{
  /** The z of the slice whose trace is drawn (default: 0). */
  void SetTraceHeight(double height) { m_TraceHeight = height; }
  double GetTraceHeight() const { return m_TraceHeight; }
  ///@}

  /** Draws again from the node's pose and volume; nothing without node. */
  void UpdateSlicerBox();

  vtkActor *GetActor() const;

  /**
    Orders points of a plane's cut through a convex shape into a convex ring around the plane
    normal, in place.
  */
  static void OrderConvexRing(vtkPoints *points, const double normal[3]);

protected:
  appVisualPipeSlicerBox();
  ~appVisualPipeSlicerBox() override;

  /** A pose change of the node redraws. */
  void OnNodeEvent(int id) override;

  /** The ring of the plane's cut through the parent's box, in world space; null on a miss. */
  vtkSmartPointer<vtkPolyData> CutBox(const double origin[3], const double normal[3]);
  /** The segment of the plane across the sliced volume at the trace height; null on a miss. */
  vtkSmartPointer<vtkPolyData> CutSlice(const double origin[3], const double normal[3]);

  bool m_SliceTraceMode = false;
  double m_TraceHeight = 0.0;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
};

#endif
