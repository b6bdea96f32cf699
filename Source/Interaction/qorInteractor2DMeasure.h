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
  the moves of the interacting device, and the subclasses decide what each button does. Keys
  do nothing. GUI thread only.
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
  qorInteractor2DMeasure();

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

  void OnLeftButtonDown(qorEventInteraction *event) override = 0;
  void OnLeftButtonUp(qorEventInteraction *event) override = 0;
  void OnMove(qorEventInteraction *event) override = 0;
  void OnChar(qorEventInteraction *) override {}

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
  /**
    Undoes the last finished measure of a class whose measures have values: removes it with
    its value and kind, takes the new last value as the current one when it is of `kind`,
    runs `OnMeasureUndone`, then tells the listener the last kind and value left (`kind` and 0
    when none is) and asks for a camera update. Nothing without a finished measure.
  */
  void UndoValueMeasure(std::vector<double> &values,
                        std::vector<int> &kinds,
                        int kind,
                        double &current);
  /** Runs after `UndoValueMeasure` removed a measure, before the listener hears of it. */
  virtual void OnMeasureUndone() {}

  static void ReleasePiece(Piece &piece);
  static void ReleaseLine(LinePiece &line);

  /** Removes the working pieces from the renderer. */
  void RemoveWorkingActors(vtkRenderer *renderer);
  /** Adds (show) or removes the pieces and labels of the first `count` finished measures. */
  void ShowFirstMeasures(size_t count, bool show);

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
