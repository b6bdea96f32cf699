#ifndef qorInteractor2DMeasure_h
#define qorInteractor2DMeasure_h

#include "qorInteractorPER.h"
#include "qorString.h"

#include <vtkWeakPointer.h>

#include <vector>

class qorDeviceButtonsPadMouse;
class qorObserver;
class vtkActor2D;
class vtkCoordinate;
class vtkLineSource;
class vtkPolyDataAlgorithm;
class vtkPolyDataMapper2D;
class vtkQORTextActorMeter;
class vtkRenderWindowInteractor;

/**
  What the 2-D measure interactors share: they measure by dragging in views whose camera uses
  a parallel projection, draw each measure as 2-D overlay pieces whose points are world
  coordinates (so drawings follow pan and zoom) with a meter label anchored at a world point,
  keep finished measures in the renderer they were drawn in until undone or destroyed, and
  report to one listener. They are positional routers: the router dispatches the buttons and
  the moves of the interacting device. The base tracks the points of a measure (a left press
  starts or continues it, moves drag it while the button is held, a release ends a step),
  counts its clicks in a counter the subclass shares among all its objects, so only one
  measure of a class is in progress in the program, and stores it; the subclasses say what
  each click does and what a finished measure is made of. Keys do nothing. GUI thread only.
*/
class qorInteractor2DMeasure : public qorInteractorPER
{
  qorAbstractTypeMacro(qorInteractor2DMeasure, qorInteractorPER);

public:
  ~qorInteractor2DMeasure() override;

  ///@{
  /** The observer that receives the values and camera updates; not held (default: none). */
  void SetListener(qorObserver *listener);
  qorObserver *GetListener() const;
  ///@}

  /**
    Removes the last finished measure; for a measure with a value, the listener hears the new
    last value (or the kind and 0 without one left). Then a camera update. Nothing without a
    finished measure.
  */
  void UndoMeasure();

  /** Sets the last label's text and renders the current renderer's window. */
  void SetLabel(const qorString &text);
  /** The text of the last label; "" without one. */
  qorString GetLastMeasureLabel() const;
  /** Removes the working pieces from the current renderer and renders, when both exist. */
  void RemoveMeter();
  /** Adds (show) or removes (hide) the pieces and label of every finished measure. */
  void ShowMeasures(bool show);
  /** Removes (only) or adds back the pieces and labels of every finished measure but the last. */
  void ShowOnlyLastMeasure(bool only);

  /** How many measures are finished. */
  int GetNumberOfMeasures() const { return static_cast<int>(m_Measures.size()); }
  /** How many labels exist: one per finished measure and one for a measure in progress. */
  int GetNumberOfLabels() const { return static_cast<int>(m_Labels.size()); }
  /** The label of measure i; null out of range. */
  vtkQORTextActorMeter *GetLabel(int i) const;
  /** The renderer of finished measure i; null out of range. */
  vtkRenderer *GetMeasureRenderer(int i) const;
  /** Piece j (in the order the subclass builds them) of finished measure i; null out of range. */
  vtkActor2D *GetMeasureActor(int i, int j) const;
  vtkPolyDataAlgorithm *GetMeasureSource(int i, int j) const;

  ///@{
  /** The working lines: the first drawn, the second at the measure's other end. */
  vtkLineSource *GetWorkingLine1() const { return m_Line1.Source; }
  vtkLineSource *GetWorkingLine2() const { return m_Line2.Source; }
  vtkActor2D *GetWorkingActor1() const { return m_Line1.Actor; }
  vtkActor2D *GetWorkingActor2() const { return m_Line2.Actor; }
  ///@}

  /** True while the listener handles the value sent when a measure has just been stored. */
  bool IsMeasureCompleted() const { return m_MeasureCompleted; }
  /** True while a label waits for its place. */
  bool IsLabelPending() const { return m_LabelPending; }
  /** The render window of the last press or tracked point. */
  vtkRenderWindowInteractor *GetCurrentRWI() const { return m_RWI; }

protected:
  /** The kind of a measure without a value. */
  static constexpr int NO_VALUE = 0;

  /**
    `clickCounter`: the state of the class's measure in progress, 0 to 3, shared by its objects.
    `frontLayer`: measures are drawn in the front layer of the window under the pointer.
    `everyButton`: the right button measures as the left one and the middle one is held
    without reaching the router; otherwise both, and the moves, are the router's as in any view.
    `valueKind`: the event id the values go to the listener with; `NO_VALUE` for none.
  */
  qorInteractor2DMeasure(int &clickCounter, bool frontLayer, bool everyButton, int valueKind);

  /** One drawn piece: a source feeding a 2-D mapper in world coordinates feeding an actor. */
  struct Piece
  {
    vtkPolyDataAlgorithm *Source = nullptr;
    vtkPolyDataMapper2D *Mapper = nullptr;
    vtkActor2D *Actor = nullptr;
  };
  struct LinePiece
  {
    vtkLineSource *Source = nullptr;
    vtkPolyDataMapper2D *Mapper = nullptr;
    vtkActor2D *Actor = nullptr;
  };
  /** A finished measure: its pieces in the renderer it was drawn in. */
  struct Measure
  {
    vtkWeakPointer<vtkRenderer> Renderer;
    std::vector<Piece> Pieces;
  };

  /** Starts or continues the measure in a parallel view and holds the button. */
  void OnLeftButtonDown(qorEventInteraction *event) override;
  /** Ends a step; when it stored a measure, the listener hears its value once more, completed. */
  void OnLeftButtonUp(qorEventInteraction *event) override;
  void OnRightButtonDown(qorEventInteraction *event) override;
  void OnRightButtonUp(qorEventInteraction *event) override;
  /** Tracks the point while the button is held and a line follows the pointer. */
  void OnMove(qorEventInteraction *event) override;
  void OnChar(qorEventInteraction *) override {}
  void ForwardButtonDown(qorEventInteraction *event) override;
  /** Lets go of the held button; nothing is passed on. */
  void ForwardButtonUp(qorEventInteraction *) override { m_ButtonHeld = false; }

  /**
    Takes the display point into the measure in progress: the first starts it, the subclass
    takes the others, and a measure that has ended is stored; then renders.
  */
  void TrackMeasurePoint(double x, double y);

  /** Whether points are taken in the renderer chosen under the pointer (default: always). */
  virtual bool TakesPointsIn(vtkRenderer *) { return true; }
  /** Runs at a press in a parallel view, before the point is taken. */
  virtual void OnMeasurePress(double, double) {}
  /** Takes a point of the measure in progress after its first one. */
  virtual void TrackNextPoint(const double p[3]) = 0;
  /** Updates the value and label of the measure in progress after each point. */
  virtual void UpdateProgress() {}
  /** The value of the working lines; 0 for a measure without a value. */
  virtual double MeasureValue() const { return 0; }
  /** The pieces of the measure that has ended, in the order they are counted; none drop it. */
  virtual std::vector<Piece> BuildMeasure() = 0;
  /** Runs once a measure is stored, before the working lines leave the view. */
  virtual void OnMeasureStored() {}
  /** Runs after the release that stored a measure. */
  virtual void OnMeasureReleased(double, double) {}

  /** The value of the working lines into `m_Value`, and to the listener. */
  void UpdateValue();
  /** Drops the measure in progress: its first line leaves its view, its label goes. */
  void AbandonMeasure();

  /**
    Takes the mouse's render window and its renderer under the pointer as the current ones;
    with `layerRule`, a renderer whose layer is not 1 gives way to the first renderer of its
    window on layer 1. The chosen renderer; null without one.
  */
  vtkRenderer *ChooseRenderer(bool layerRule);
  /**
    The start of every left press: tells the views to render, lets go of a finished measure,
    takes the sending mouse and the renderer under it. True when that renderer's view is
    parallel, the only kind measured in.
  */
  bool BeginPress(qorEventInteraction *event, bool layerRule);
  /** The world point under a display point of the current renderer. */
  void DisplayToWorld(double x, double y, double p[3]);
  /** Whether the current renderer's camera uses a parallel projection. */
  bool IsParallel() const;
  /** Renders the renderer's window, when there is one. */
  static void RenderWindowOf(vtkRenderer *renderer);

  /** Sends a plain event, an event with a double or with a bool to the listener. */
  void Notify(int id);
  void NotifyValue(int id, double value);
  void NotifyFlag(int id, bool flag);

  /** Translated through the GUI library's catalogue, as UTF-8. */
  static qorString Translate(const char *text);
  /** The value formatted with the translated format. */
  static qorString FormatValue(const char *format, double value);

  /**
    Starts a measure at the world point in the current renderer: a new, empty label, the
    first working line collapsed onto the point and shown, the second one hidden.
  */
  void BeginMeasureAt(const double point[3]);
  /** Sets the last label's text and anchor and adds it to the current renderer. */
  void PlaceLastLabel(const char *text, const double anchor[3]);
  /** Drops the label of a measure that was abandoned, so labels stay at their measure's index. */
  void DropPendingLabel();

  /** Moves a working line's ends (a null first end stays where it is). */
  static void MoveLine(LinePiece &line, const double *p1, const double p2[3]);
  /** Shows the second working line from p1 to p2: the measure's third state. */
  void ShowSecondLine(const double p1[3], const double p2[3]);
  /** A working line from the origin to itself, in world coordinates. */
  LinePiece MakeLine();
  /** A finished piece from the source, in the colour. */
  Piece MakePiece(vtkPolyDataAlgorithm *source, const double color[3]);
  /** A finished line between two points, in the colour. */
  Piece MakeFinishedLine(const double p1[3], const double p2[3], const double color[3]);
  /** Appends a finished measure of the pieces in the current renderer, adding them there. */
  void StoreMeasure(std::vector<Piece> pieces);
  /** Removes the last finished measure with its label and renders its window; false without. */
  bool RemoveLastMeasure();
  /** Runs after `UndoMeasure` removed a measure with a value, before the listener hears of it. */
  virtual void OnMeasureUndone() {}

  static void ReleasePiece(Piece &piece);
  static void ReleaseLine(LinePiece &line);

  /** Removes the working pieces from the renderer. */
  void RemoveWorkingActors(vtkRenderer *renderer);
  /** Adds (show) or removes the pieces and labels of the first `count` finished measures. */
  void ShowFirstMeasures(size_t count, bool show);

  int &m_ClickCounter;
  const bool m_FrontLayer;
  const bool m_EveryButton;
  const int m_ValueKind;
  /** The values of the finished measures, all of kind `m_ValueKind`, and the current value. */
  std::vector<double> m_Values;
  double m_Value = 0;

  LinePiece m_Line1;
  LinePiece m_Line2;
  vtkCoordinate *m_Coordinate = nullptr;
  std::vector<vtkQORTextActorMeter *> m_Labels;
  std::vector<Measure> m_Measures;
  vtkWeakPointer<vtkRenderer> m_MeasureRenderer;
  vtkWeakPointer<vtkRenderer> m_LabelRenderer;
  vtkRenderWindowInteractor *m_RWI = nullptr;
  qorDeviceButtonsPadMouse *m_Mouse = nullptr;
  bool m_SegmentDragging = false;
  /** The second line follows the moves until the button is released. */
  bool m_SecondLineArmed = false;
  bool m_ButtonHeld = false;
  bool m_MeasureEnded = false;
  bool m_ParallelView = false;
  bool m_LabelPending = false;
  bool m_MeasureCompleted = false;

private:
  class Sender;
  Sender *m_Sender;
};

#endif
