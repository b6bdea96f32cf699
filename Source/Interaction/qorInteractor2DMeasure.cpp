/*
 * Runs the shared measure flow for parallel views. Presses, drags and releases become world points
 * in TrackMeasurePoint. At step 0 it starts a measure; otherwise the subclass's TrackNextPoint and
 * UpdateProgress take the point, and once the measure is marked ended, BuildMeasure supplies its
 * pieces. Stored measures keep the renderer they were drawn in. There is one label per measure,
 * plus one while a measure is in progress. Valued kinds also keep a number in m_Values. The step
 * counter is a reference to a subclass static, so all objects of a subclass share one measure in
 * progress.
 */
#include "qorInteractor2DMeasure.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorEventSender.h"
#include "vtkQORTextActorMeter.h"

#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkLineSource.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

#include <wx/intl.h>

#include <cstdio>
#include <utility>

/** Holds the listener, forgetting it when the listener goes away. */
class qorInteractor2DMeasure::Sender final : public qorEventSender
{
};

// clickCounter is held by reference and must outlive the object. frontLayer draws in the renderer
// of layer 1. everyButton lets the right button measure like the left. NO_VALUE as valueKind keeps
// no numbers and sends no values.
qorInteractor2DMeasure::qorInteractor2DMeasure(int &clickCounter,
                                               bool frontLayer,
                                               bool everyButton,
                                               int valueKind)
  : m_ClickCounter(clickCounter)
  , m_FrontLayer(frontLayer)
  , m_EveryButton(everyButton)
  , m_ValueKind(valueKind)
  , m_Coordinate(vtkCoordinate::New())
  , m_Sender(new Sender)
{
  m_Coordinate->SetCoordinateSystemToWorld();
  m_Line1 = MakeLine();
  m_Line2 = MakeLine();
}

qorInteractor2DMeasure::~qorInteractor2DMeasure()
{
  // The counter is the class's: a measure left unfinished here must not confuse the next
  // interactor's first press.
  if (m_Labels.size() > m_Measures.size())
  {
    m_ClickCounter = 0;
  }
  // Working lines go first, then a pending label, then each stored measure with its label, until
  // RemoveLastMeasure finds none.
  RemoveMeter();
  DropPendingLabel();
  while (RemoveLastMeasure())
  {
  }
  ReleaseLine(m_Line1);
  ReleaseLine(m_Line2);
  m_Coordinate->Delete();
  delete m_Sender;
}

void qorInteractor2DMeasure::SetListener(qorObserver *listener)
{
  m_Sender->SetListener(listener);
}

qorObserver *qorInteractor2DMeasure::GetListener() const
{
  return m_Sender->GetListener();
}

void qorInteractor2DMeasure::OnLeftButtonDown(qorEventInteraction *event)
{
  const double x = event->GetX();
  const double y = event->GetY();
  // Outside a parallel view the press stops here: nothing is measured and the button is not marked
  // held.
  if (!BeginPress(event, m_FrontLayer))
  {
    return;
  }
  m_ButtonHeld = true;
  OnMeasurePress(x, y);
  TrackMeasurePoint(x, y);
  m_MeasureRenderer = m_Renderer;
  // Set only after the press point is tracked, so TrackNextPoint sees the press as a step of its
  // own and the moves that follow as a drag.
  m_SegmentDragging = true;
}

void qorInteractor2DMeasure::OnLeftButtonUp(qorEventInteraction *event)
{
  // Cleared before the release point is tracked, so subclasses see the release as a step rather
  // than a drag.
  m_SecondLineArmed = false;
  m_SegmentDragging = false;
  ForwardButtonUp(event);
  // A release ends a measure in progress; after an abandoned one it starts none.
  if (!m_ParallelView || m_ClickCounter == 0)
  {
    return;
  }
  TrackMeasurePoint(event->GetX(), event->GetY());
  // m_MeasureCompleted is set only when TrackMeasurePoint stored a measure. The listener therefore
  // hears the finished value a second time here, and OnMeasureReleased runs once per stored
  // measure.
  if (m_MeasureEnded && m_MeasureCompleted)
  {
    UpdateValue();
    m_MeasureCompleted = false;
    OnMeasureReleased(event->GetX(), event->GetY());
  }
}

void qorInteractor2DMeasure::OnRightButtonDown(qorEventInteraction *event)
{
  // When every button measures, the right button takes the left button's path in full.
  if (m_EveryButton)
  {
    OnLeftButtonDown(event);
  }
  else
  {
    qorInteractorPER::OnRightButtonDown(event);
  }
}

void qorInteractor2DMeasure::OnRightButtonUp(qorEventInteraction *event)
{
  if (m_EveryButton)
  {
    OnLeftButtonUp(event);
  }
  else
  {
    qorInteractorPER::OnRightButtonUp(event);
  }
}

void qorInteractor2DMeasure::OnMove(qorEventInteraction *event)
{
  if (!m_EveryButton)
  {
    // A right drag moves the camera, as in any view: it must not end in the context menu.
    qorInteractorPER::OnMove(event);
  }
  // Points are added only with a button held in a parallel view, during a drag or while the second
  // line is armed.
  if (m_ButtonHeld && m_ParallelView && (m_SegmentDragging || m_SecondLineArmed))
  {
    TrackMeasurePoint(event->GetX(), event->GetY());
  }
}

void qorInteractor2DMeasure::ForwardButtonDown(qorEventInteraction *event)
{
  if (m_EveryButton)
  {
    // Every button measures here, so only the held state is recorded and the base handling is
    // skipped.
    m_ButtonHeld = true;
  }
  else
  {
    qorInteractorPER::ForwardButtonDown(event);
  }
}

void qorInteractor2DMeasure::TrackMeasurePoint(double x, double y)
{
  vtkRenderer *renderer = ChooseRenderer(m_FrontLayer);
  // A subclass may refuse the renderer, as an indicator does while its label is pending; the point
  // is then dropped and nothing is rendered.
  if (!renderer || !TakesPointsIn(renderer))
  {
    return;
  }
  double p[3];
  DisplayToWorld(x, y, p);
  // Step 0 starts a new measure at the point: a new pending label, the first line collapsed onto
  // it, and the value reset to 0.
  if (m_ClickCounter == 0)
  {
    BeginMeasureAt(p);
    m_Value = 0;
    m_ClickCounter = 1;
  }
  else
  {
    TrackNextPoint(p);
  }
  UpdateProgress();
  // The counter is reset before BuildMeasure, so the next press of any object of the subclass
  // starts a new measure whatever BuildMeasure returns.
  if (m_MeasureEnded && m_ClickCounter != 0)
  {
    m_ClickCounter = 0;
    std::vector<Piece> pieces = BuildMeasure();
    // Without pieces the measure is discarded with its pending label, and no value is kept.
    if (pieces.empty())
    {
      RemoveWorkingActors(m_Renderer);
      DropPendingLabel();
    }
    else
    {
      // The value is computed and sent before storing, so m_Values gets the number the listener
      // heard. The pending label becomes the stored measure's label at the same index.
      UpdateValue();
      StoreMeasure(std::move(pieces));
      if (m_ValueKind != NO_VALUE)
      {
        m_Values.push_back(m_Value);
      }
      m_MeasureCompleted = true;
      OnMeasureStored();
      RemoveWorkingActors(m_Renderer);
    }
  }
  RenderWindowOf(m_Renderer);
}

void qorInteractor2DMeasure::UpdateValue()
{
  if (m_ValueKind != NO_VALUE)
  {
    m_Value = MeasureValue();
    NotifyValue(m_ValueKind, m_Value);
  }
}

// Removes only the first working line, from the renderer of the last accepted press. Then it drops
// the pending label and returns the shared counter to 0.
void qorInteractor2DMeasure::AbandonMeasure()
{
  if (m_MeasureRenderer)
  {
    m_MeasureRenderer->RemoveActor2D(m_Line1.Actor);
    RenderWindowOf(m_MeasureRenderer);
  }
  DropPendingLabel();
  m_ClickCounter = 0;
}

bool qorInteractor2DMeasure::BeginPress(qorEventInteraction *event, bool layerRule)
{
  // The listener hears CAMERA_UPDATE on every press, parallel view or not.
  Notify(CAMERA_UPDATE);
  if (m_MeasureEnded)
  {
    RemoveMeter();
  }
  if (!m_Mouse)
  {
    // The mouse is taken once, from the device of the first press, and is reused for every later
    // renderer choice.
    m_Mouse = qorDeviceButtonsPadMouse::SafeDownCast(SendingDevice(event));
  }
  ChooseRenderer(layerRule);
  // Measuring needs a parallel projection; this result gates the rest of the press.
  m_ParallelView = IsParallel();
  return m_ParallelView;
}

vtkRenderer *qorInteractor2DMeasure::ChooseRenderer(bool layerRule)
{
  m_RWI = m_Mouse ? m_Mouse->GetRWI() : nullptr;
  vtkRenderer *renderer = m_Mouse ? m_Mouse->GetRenderer() : nullptr;
  // Measures are drawn in the front layer, whichever layer lies under the pointer.
  if (layerRule && renderer && renderer->GetLayer() != 1 && renderer->GetRenderWindow())
  {
    vtkRendererCollection *renderers = renderer->GetRenderWindow()->GetRenderers();
    renderers->InitTraversal();
    // The first renderer of layer 1 in the same window wins; without one, the renderer under the
    // pointer is kept.
    while (vtkRenderer *r = renderers->GetNextItem())
    {
      if (r->GetLayer() == 1)
      {
        renderer = r;
        break;
      }
    }
  }
  if (renderer)
  {
    SetRenderer(renderer);
  }
  return renderer;
}

void qorInteractor2DMeasure::DisplayToWorld(double x, double y, double p[3])
{
  // Uses depth 0 in display space; the first three entries of the homogeneous result are taken as
  // the world point.
  double world[4] = { 0, 0, 0, 1 };
  ComputeDisplayToWorld(x, y, 0, world);
  p[0] = world[0];
  p[1] = world[1];
  p[2] = world[2];
}

bool qorInteractor2DMeasure::IsParallel() const
{
  return m_Renderer && m_Renderer->GetActiveCamera()->GetParallelProjection();
}

void qorInteractor2DMeasure::RenderWindowOf(vtkRenderer *renderer)
{
  if (renderer && renderer->GetRenderWindow())
  {
    renderer->GetRenderWindow()->Render();
  }
}

void qorInteractor2DMeasure::Notify(int id)
{
  if (m_Sender->HasListener())
  {
    qorEvent e(this, id);
    m_Sender->InvokeEvent(&e);
  }
}

void qorInteractor2DMeasure::NotifyValue(int id, double value)
{
  if (m_Sender->HasListener())
  {
    qorEvent e(this, id, value);
    m_Sender->InvokeEvent(&e);
  }
}

void qorInteractor2DMeasure::NotifyFlag(int id, bool flag)
{
  if (m_Sender->HasListener())
  {
    qorEvent e(this, id, flag);
    m_Sender->InvokeEvent(&e);
  }
}

qorString qorInteractor2DMeasure::Translate(const char *text)
{
  return qorString(wxGetTranslation(wxString::FromUTF8(text)));
}

qorString qorInteractor2DMeasure::FormatValue(const char *format, double value)
{
  const qorString translated = Translate(format);
  char text[128];
  // The translated format gets the value as its one argument, and snprintf cuts any text past 127
  // characters.
  std::snprintf(text, sizeof(text), translated.GetCStr(), value);
  return qorString(text);
}

void qorInteractor2DMeasure::BeginMeasureAt(const double point[3])
{
  m_MeasureEnded = false;
  // This label stays pending, one past the stored measures, until StoreMeasure keeps it or
  // DropPendingLabel removes it.
  m_Labels.push_back(vtkQORTextActorMeter::New());
  m_LabelRenderer = nullptr;
  // The second line may still be shown from the previous measure.
  m_Renderer->RemoveActor2D(m_Line2.Actor);
  m_Line1.Source->SetPoint1(point);
  m_Line1.Source->SetPoint2(point);
  m_Line1.Source->Update();
  m_Renderer->AddActor2D(m_Line1.Actor);
}

void qorInteractor2DMeasure::PlaceLastLabel(const char *text, const double anchor[3])
{
  if (m_Labels.empty())
  {
    return;
  }
  vtkQORTextActorMeter *label = m_Labels.back();
  label->SetText(text);
  label->SetTextPosition(anchor[0], anchor[1], anchor[2]);
  // Keeps the label in a single renderer: if the current renderer has changed since the last
  // placement, the label leaves the old one.
  if (m_LabelRenderer && m_LabelRenderer.Get() != m_Renderer.Get())
  {
    m_LabelRenderer->RemoveActor2D(label);
  }
  m_Renderer->AddActor2D(label);
  m_LabelRenderer = m_Renderer;
}

void qorInteractor2DMeasure::DropPendingLabel()
{
  // Only a label beyond the stored measures is pending; stored labels are never dropped here.
  if (m_Labels.size() <= m_Measures.size())
  {
    return;
  }
  vtkQORTextActorMeter *label = m_Labels.back();
  if (m_LabelRenderer)
  {
    m_LabelRenderer->RemoveActor2D(label);
  }
  label->Delete();
  m_Labels.pop_back();
  m_LabelRenderer = nullptr;
}

void qorInteractor2DMeasure::MoveLine(LinePiece &line, const double *p1, const double p2[3])
{
  // A null p1 keeps the line's start, so only its end follows the point.
  if (p1)
  {
    line.Source->SetPoint1(p1[0], p1[1], p1[2]);
  }
  line.Source->SetPoint2(p2[0], p2[1], p2[2]);
  line.Source->Update();
}

void qorInteractor2DMeasure::ShowSecondLine(const double p1[3], const double p2[3])
{
  MoveLine(m_Line2, p1, p2);
  m_Renderer->AddActor2D(m_Line2.Actor);
  m_ClickCounter = 3;
}

qorInteractor2DMeasure::LinePiece qorInteractor2DMeasure::MakeLine()
{
  LinePiece line;
  line.Source = vtkLineSource::New();
  line.Source->SetPoint1(0, 0, 0);
  line.Source->SetPoint2(0, 0, 0);
  line.Mapper = vtkPolyDataMapper2D::New();
  line.Mapper->SetInputConnection(line.Source->GetOutputPort());
  // The shared world coordinate makes the 2D mapper read the line's points as world positions.
  line.Mapper->SetTransformCoordinate(m_Coordinate);
  line.Actor = vtkActor2D::New();
  line.Actor->SetMapper(line.Mapper);
  return line;
}

qorInteractor2DMeasure::Piece qorInteractor2DMeasure::MakePiece(vtkPolyDataAlgorithm *source,
                                                                const double color[3])
{
  // The piece takes over the source, which ReleasePiece deletes with it; the source is updated
  // before it is drawn.
  Piece piece;
  piece.Source = source;
  source->Update();
  piece.Mapper = vtkPolyDataMapper2D::New();
  piece.Mapper->SetInputConnection(source->GetOutputPort());
  piece.Mapper->SetTransformCoordinate(m_Coordinate);
  piece.Actor = vtkActor2D::New();
  piece.Actor->SetMapper(piece.Mapper);
  piece.Actor->GetProperty()->SetColor(color[0], color[1], color[2]);
  return piece;
}

qorInteractor2DMeasure::Piece qorInteractor2DMeasure::MakeFinishedLine(const double p1[3],
                                                                       const double p2[3],
                                                                       const double color[3])
{
  vtkLineSource *source = vtkLineSource::New();
  source->SetPoint1(p1[0], p1[1], p1[2]);
  source->SetPoint2(p2[0], p2[1], p2[2]);
  return MakePiece(source, color);
}

void qorInteractor2DMeasure::StoreMeasure(std::vector<Piece> pieces)
{
  Measure measure;
  measure.Renderer = m_Renderer;
  measure.Pieces = std::move(pieces);
  for (Piece &piece : measure.Pieces)
  {
    m_Renderer->AddActor2D(piece.Actor);
  }
  m_Measures.push_back(std::move(measure));
  // Cleared so that later label placement does not remove the stored label from this renderer.
  m_LabelRenderer = nullptr;
}

bool qorInteractor2DMeasure::RemoveLastMeasure()
{
  if (m_Measures.empty())
  {
    return false;
  }
  Measure &measure = m_Measures.back();
  vtkRenderer *renderer = measure.Renderer;
  const size_t index = m_Measures.size() - 1;
  // Labels and measures share indices. Erasing this label shifts a pending label down, so it stays
  // one past the measures.
  if (index < m_Labels.size())
  {
    if (renderer)
    {
      renderer->RemoveActor2D(m_Labels[index]);
    }
    m_Labels[index]->Delete();
    m_Labels.erase(m_Labels.begin() + index);
  }
  for (Piece &piece : measure.Pieces)
  {
    if (renderer)
    {
      renderer->RemoveActor2D(piece.Actor);
    }
    ReleasePiece(piece);
  }
  RenderWindowOf(renderer);
  m_Measures.pop_back();
  return true;
}

void qorInteractor2DMeasure::UndoMeasure()
{
  if (!RemoveLastMeasure())
  {
    return;
  }
  // For valued kinds the value is removed too. The listener then hears the new last value, or 0
  // with none left, after OnMeasureUndone has run.
  if (m_ValueKind != NO_VALUE)
  {
    m_Values.pop_back();
    if (!m_Values.empty())
    {
      m_Value = m_Values.back();
    }
    OnMeasureUndone();
    NotifyValue(m_ValueKind, m_Values.empty() ? 0 : m_Values.back());
  }
  Notify(CAMERA_UPDATE);
}

void qorInteractor2DMeasure::ReleasePiece(Piece &piece)
{
  piece.Actor->Delete();
  piece.Mapper->Delete();
  piece.Source->Delete();
  piece = Piece();
}

void qorInteractor2DMeasure::ReleaseLine(LinePiece &line)
{
  line.Actor->Delete();
  line.Mapper->Delete();
  line.Source->Delete();
  line = LinePiece();
}

void qorInteractor2DMeasure::RemoveWorkingActors(vtkRenderer *renderer)
{
  renderer->RemoveActor2D(m_Line1.Actor);
  renderer->RemoveActor2D(m_Line2.Actor);
}

void qorInteractor2DMeasure::SetLabel(const qorString &text)
{
  if (m_Labels.empty())
  {
    return;
  }
  m_Labels.back()->SetText(text.GetCStr());
  RenderWindowOf(m_Renderer);
}

qorString qorInteractor2DMeasure::GetLastMeasureLabel() const
{
  if (m_Labels.empty() || !m_Labels.back()->GetText())
  {
    return qorString("");
  }
  return qorString(m_Labels.back()->GetText());
}

void qorInteractor2DMeasure::RemoveMeter()
{
  if (m_Renderer && m_Mouse && m_Mouse->GetRenderer())
  {
    RemoveWorkingActors(m_Renderer);
    RenderWindowOf(m_Renderer);
  }
}

void qorInteractor2DMeasure::ShowMeasures(bool show)
{
  ShowFirstMeasures(m_Measures.size(), show);
}

void qorInteractor2DMeasure::ShowOnlyLastMeasure(bool only)
{
  if (m_Measures.empty())
  {
    return;
  }
  // Covers every measure except the last: true hides them and false shows them again, while the
  // last measure is left as it is.
  ShowFirstMeasures(m_Measures.size() - 1, !only);
}

void qorInteractor2DMeasure::ShowFirstMeasures(size_t count, bool show)
{
  for (size_t i = 0; i < count; ++i)
  {
    vtkRenderer *renderer = m_Measures[i].Renderer;
    // A measure whose renderer is gone is skipped.
    if (!renderer)
    {
      continue;
    }
    for (const Piece &piece : m_Measures[i].Pieces)
    {
      show ? renderer->AddActor2D(piece.Actor) : renderer->RemoveActor2D(piece.Actor);
    }
    show ? renderer->AddActor2D(m_Labels[i]) : renderer->RemoveActor2D(m_Labels[i]);
  }
  RenderWindowOf(m_Renderer);
}

vtkQORTextActorMeter *qorInteractor2DMeasure::GetLabel(int i) const
{
  // Out of range gives null; the getters below do the same.
  return i >= 0 && i < GetNumberOfLabels() ? m_Labels[i] : nullptr;
}

vtkRenderer *qorInteractor2DMeasure::GetMeasureRenderer(int i) const
{
  return i >= 0 && i < GetNumberOfMeasures() ? m_Measures[i].Renderer.Get() : nullptr;
}

vtkActor2D *qorInteractor2DMeasure::GetMeasureActor(int i, int j) const
{
  // j counts pieces in the order BuildMeasure returned them.
  if (i < 0 || i >= GetNumberOfMeasures() || j < 0 ||
      j >= static_cast<int>(m_Measures[i].Pieces.size()))
  {
    return nullptr;
  }
  return m_Measures[i].Pieces[j].Actor;
}

vtkPolyDataAlgorithm *qorInteractor2DMeasure::GetMeasureSource(int i, int j) const
{
  if (i < 0 || i >= GetNumberOfMeasures() || j < 0 ||
      j >= static_cast<int>(m_Measures[i].Pieces.size()))
  {
    return nullptr;
  }
  return m_Measures[i].Pieces[j].Source;
}
