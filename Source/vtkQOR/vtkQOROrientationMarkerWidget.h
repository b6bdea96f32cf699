#ifndef vtkQOROrientationMarkerWidget_h
#define vtkQOROrientationMarkerWidget_h

#include <vtkInteractorObserver.h>

class vtkActor2D;
class vtkPolyData;
class vtkProp;
class vtkQOROrientationMarkerWidgetObserver;
class vtkRenderer;

/**
  Shows an orientation marker (any prop: an annotated cube, a head) in a small viewport of
  its own over a view, with a camera that turns with the view's camera before every render of
  the view's renderer. While interactive, a left press within `Tolerance` pixels of the
  viewport moves it, or resizes it by a corner; the outline shows while the pointer is over
  it, and the release makes the viewport square. The owner sets the marker and the
  interactor before enabling, and clears the interactor before releasing the widget.
*/
class vtkQOROrientationMarkerWidget : public vtkInteractorObserver
{
public:
  static vtkQOROrientationMarkerWidget *New();
  vtkTypeMacro(vtkQOROrientationMarkerWidget, vtkInteractorObserver);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  /** Interaction states. */
  enum WidgetState
  {
    Outside = 0,
    Inside,
    Translating,
    AdjustingBottomLeft,
    AdjustingBottomRight,
    AdjustingTopRight,
    AdjustingTopLeft
  };

  ///@{
  /** The marker prop, held with a reference; it must be set before enabling. */
  virtual void SetOrientationMarker(vtkProp *prop);
  virtual vtkProp *GetOrientationMarker() { return this->OrientationMarker; }
  ///@}

  /**
    Adds the marker's renderer to the render window of the current renderer (the one under
    the last event when none is set) and follows that renderer's camera; needs an interactor
    and a marker.
  */
  void SetEnabled(int enabling) override;

  ///@{
  /**
    Whether the mouse moves and resizes the marker (default: 1); changed only while enabled
    with an interactor.
  */
  void SetInteractive(int state);
  virtual int GetInteractive() { return this->Interactive; }
  virtual void InteractiveOn() { this->SetInteractive(1); }
  virtual void InteractiveOff() { this->SetInteractive(0); }
  ///@}

  ///@{
  /** Pixels around the viewport that still count as on it, 1..10 (default: 7). */
  vtkSetClampMacro(Tolerance, int, 1, 10);
  vtkGetMacro(Tolerance, int);
  ///@}

  /** The marker's viewport in normalized display coordinates (default: 0, 0, 0.2, 0.2). */
  void SetViewport(double minX, double minY, double maxX, double maxY);
  double *GetViewport();

  /** The current interaction state. */
  int GetState() const { return this->State; }
  /** The renderer drawing the marker. */
  vtkRenderer *GetMarkerRenderer() { return this->MarkerRenderer; }
  /** The outline of the viewport, shown while the pointer is over it. */
  vtkActor2D *GetOutlineActor() { return this->OutlineActor; }
  /** The four outline points, in display pixels. */
  vtkPolyData *GetOutlinePolyData() { return this->OutlinePolyData; }

  /** Turns the marker camera like the view camera, fits it to the marker, updates the outline. */
  void ExecuteCameraUpdateEvent();

protected:
  vtkQOROrientationMarkerWidget();
  ~vtkQOROrientationMarkerWidget() override;

  static void ProcessEvents(vtkObject *object,
                            unsigned long event,
                            void *clientData,
                            void *callData);

  void OnLeftButtonDown();
  void OnLeftButtonUp();
  void OnMouseMove();

  int ComputeStateBasedOnPosition(int x, int y, int *pos1, int *pos2);
  void MoveWidget(int x, int y);
  void ResizeBottomLeft(int x, int y);
  void ResizeBottomRight(int x, int y);
  void ResizeTopRight(int x, int y);
  void ResizeTopLeft(int x, int y);
  void SquareRenderer();
  void UpdateOutline();

  vtkRenderer *MarkerRenderer;
  vtkProp *OrientationMarker = nullptr;
  vtkPolyData *OutlinePolyData;
  vtkActor2D *OutlineActor;
  unsigned long ObserverTag = 0;
  vtkQOROrientationMarkerWidgetObserver *Observer;
  int Interactive = 1;
  int Tolerance = 7;
  int Moving = 0;
  int StartPosition[2] = { 0, 0 };
  int State = Outside;

private:
  /** The marker viewport's corners in display pixels. */
  void GetCorners(double corners[4]);
  /** Sets the viewport from corners in display pixels. */
  void SetCorners(double x1, double y1, double x2, double y2);
  void AddMouseObservers();

  vtkQOROrientationMarkerWidget(const vtkQOROrientationMarkerWidget &) = delete;
  void operator=(const vtkQOROrientationMarkerWidget &) = delete;
};

#endif
