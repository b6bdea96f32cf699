#include "qorInteractor2DIndicator.h"

#include "qorEventInteraction.h"

#include <vtkConeSource.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkRenderer.h>

#include <cmath>

namespace
{
int s_qorInteractor2DIndicatorClickCounter = 0;
constexpr double qorInteractor2DIndicatorGreen[3] = { 0, 1, 0 };
} // namespace

qorInteractor2DIndicator::qorInteractor2DIndicator() = default;

qorInteractor2DIndicator::~qorInteractor2DIndicator()
{
  // The state is the class's: a measure left unfinished here must not confuse the next
  // interactor's first press.
  if (m_Labels.size() > m_Measures.size())
  {
    s_qorInteractor2DIndicatorClickCounter = 0;
  }
}

int qorInteractor2DIndicator::GetClickCounter()
{
  return s_qorInteractor2DIndicatorClickCounter;
}

void qorInteractor2DIndicator::OnLeftButtonDown(qorEventInteraction *event)
{
  const double x = event->GetX();
  const double y = event->GetY();
  if (!BeginPress(event, false))
  {
    return;
  }
  ForwardButtonDown(event);
  TrackMeasurePoint(x, y);
  m_MeasureRenderer = m_Renderer;
  m_SegmentDragging = true;
}

void qorInteractor2DIndicator::OnLeftButtonUp(qorEventInteraction *event)
{
  m_SegmentDragging = false;
  ForwardButtonUp(event);
  // A release ends a measure in progress; after an abandoned one it starts none.
  if (!m_ParallelView || s_qorInteractor2DIndicatorClickCounter == 0)
  {
    return;
  }
  // No state reached by a release uses the point.
  TrackMeasurePoint(-1, -1);
  if (m_MeasureEnded)
  {
    m_MeasureCompleted = false;
  }
}

void qorInteractor2DIndicator::OnMove(qorEventInteraction *event)
{
  if (m_ButtonHeld && m_SegmentDragging && m_ParallelView)
  {
    TrackMeasurePoint(event->GetX(), event->GetY());
  }
}

void qorInteractor2DIndicator::PlaceIndicatorLabel(const double anchor[3], bool pending)
{
  PlaceLastLabel(Translate("Label"), anchor);
  m_LabelPending = pending;
}

void qorInteractor2DIndicator::TrackMeasurePoint(double x, double y)
{
  vtkRenderer *renderer = ChooseRenderer(false);
  if (!renderer)
  {
    return;
  }
  int &counter = s_qorInteractor2DIndicatorClickCounter;
  if (m_LabelPending && counter == 2 && renderer != m_SecondRenderer.Get())
  {
    // The label belongs beside its arrow: the arrow's renderer stays the current one.
    SetRenderer(m_SecondRenderer);
    return;
  }
  double p[3], a1[3], a2[3];
  DisplayToWorld(x, y, p);
  switch (counter)
  {
    case 0:
      BeginMeasureAt(p);
      counter = 1;
      PlaceIndicatorLabel(p, true);
      break;
    case 1:
      if (m_SegmentDragging)
      {
        m_Line1.Source->SetPoint2(p);
        m_Line1.Source->Update();
      }
      else
      {
        m_SecondRenderer = m_Renderer;
        counter = 2;
      }
      PlaceIndicatorLabel(m_Line1.Source->GetPoint2(), true);
      break;
    case 2:
      m_Line2.Source->SetPoint1(p);
      m_Line2.Source->SetPoint2(p);
      m_Line2.Source->Update();
      m_Renderer->AddActor2D(m_Line2.Actor);
      counter = 3;
      PlaceIndicatorLabel(m_Line2.Source->GetPoint2(), false);
      break;
    case 3:
      if (m_SegmentDragging)
      {
        m_Line2.Source->SetPoint1(p);
        m_Line2.Source->SetPoint2(p);
        m_Line2.Source->Update();
      }
      else
      {
        m_MeasureEnded = true;
      }
      PlaceIndicatorLabel(m_Line2.Source->GetPoint2(), false);
      break;
    default:
      break;
  }
  if (m_MeasureEnded && counter != 0)
  {
    counter = 0;
    m_Line1.Source->GetPoint1(a1);
    m_Line1.Source->GetPoint2(a2);
    const double length = std::sqrt(vtkMath::Distance2BetweenPoints(a1, a2));
    vtkConeSource *head = vtkConeSource::New();
    head->SetCenter(a2);
    head->SetRadius(length / 30);
    head->SetHeight(length / 20);
    head->SetResolution(8);
    head->SetDirection(a2[0] - a1[0], a2[1] - a1[1], a2[2] - a1[2]);
    StoreMeasure({ MakeFinishedLine(a1, a2, qorInteractor2DIndicatorGreen),
                   MakePiece(head, qorInteractor2DIndicatorGreen),
                   MakeFinishedLine(a2, a2, qorInteractor2DIndicatorGreen) });
    m_MeasureCompleted = true;
    NotifyFlag(INDICATOR_STORED, true);
    RemoveWorkingActors(m_Renderer);
  }
  RenderWindowOf(m_Renderer);
}

void qorInteractor2DIndicator::UndoMeasure()
{
  if (RemoveLastMeasure())
  {
    Notify(CAMERA_UPDATE);
  }
}
