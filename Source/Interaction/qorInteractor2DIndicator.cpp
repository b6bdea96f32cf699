/*
 * Adds the indicator's steps to the shared measure flow. A drag moves the end of the first working
 * line. Its release moves to step 2. The next press shows the second working line as a single
 * point, and the label follows it. That release ends the indicator, which is built as three
 * pieces.
 */
#include "qorInteractor2DIndicator.h"


#include <vtkConeSource.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkRenderer.h>

#include <cmath>

namespace
{
// Shared by all indicator objects through the reference the base holds, so every object sees the
// same step.
int s_qorInteractor2DIndicatorClickCounter = 0;
constexpr double qorInteractor2DIndicatorGreen[3] = { 0, 1, 0 };
} // namespace

qorInteractor2DIndicator::qorInteractor2DIndicator()
  : qorInteractor2DMeasure(s_qorInteractor2DIndicatorClickCounter, false, true, NO_VALUE)
{
}

int qorInteractor2DIndicator::GetClickCounter()
{
  return s_qorInteractor2DIndicatorClickCounter;
}

void qorInteractor2DIndicator::PlaceIndicatorLabel(const double anchor[3], bool pending)
{
  PlaceLastLabel(Translate("Label"), anchor);
  m_LabelPending = pending;
}

bool qorInteractor2DIndicator::TakesPointsIn(vtkRenderer *renderer)
{
  // Applies only at step 2, between the arrow's release and the label's press, while the label
  // still sits at the arrow's end.
  if (m_LabelPending && m_ClickCounter == 2 && renderer != m_SecondRenderer.Get())
  {
    // The label belongs beside its arrow: the arrow's renderer stays the current one.
    SetRenderer(m_SecondRenderer);
    return false;
  }
  return true;
}

void qorInteractor2DIndicator::TrackNextPoint(const double p[3])
{
  switch (m_ClickCounter)
  {
    case 1:
      if (m_SegmentDragging)
      {
        MoveLine(m_Line1, nullptr, p);
      }
      else
      {
        // The release of the arrow drag: its renderer is kept so that the label press can be held
        // to it.
        m_SecondRenderer = m_Renderer;
        m_ClickCounter = 2;
      }
      break;
    case 2:
      // The label press starts and ends the second line at the same point and moves the counter to
      // 3.
      ShowSecondLine(p, p);
      break;
    case 3:
      if (m_SegmentDragging)
      {
        MoveLine(m_Line2, p, p);
      }
      else
      {
        m_MeasureEnded = true;
      }
      break;
    default:
      break;
  }
}

void qorInteractor2DIndicator::UpdateProgress()
{
  if (m_ClickCounter < 3)
  {
    PlaceIndicatorLabel(m_Line1.Source->GetPoint2(), true);
  }
  else
  {
    PlaceIndicatorLabel(m_Line2.Source->GetPoint2(), false);
  }
}

std::vector<qorInteractor2DMeasure::Piece> qorInteractor2DIndicator::BuildMeasure()
{
  double a1[3], a2[3];
  m_Line1.Source->GetPoint1(a1);
  m_Line1.Source->GetPoint2(a2);
  const double length = std::sqrt(vtkMath::Distance2BetweenPoints(a1, a2));
  vtkConeSource *head = vtkConeSource::New();
  head->SetCenter(a2);
  // With a 60 long shaft the head has radius 2 and height 3; a zero-length shaft gives a zero-size
  // head.
  head->SetRadius(length / 30);
  head->SetHeight(length / 20);
  head->SetResolution(8);
  head->SetDirection(a2[0] - a1[0], a2[1] - a1[1], a2[2] - a1[2]);
  return { MakeFinishedLine(a1, a2, qorInteractor2DIndicatorGreen),
           MakePiece(head, qorInteractor2DIndicatorGreen),
           MakeFinishedLine(a2, a2, qorInteractor2DIndicatorGreen) };
}

void qorInteractor2DIndicator::OnMeasureStored()
{
  NotifyFlag(INDICATOR_STORED, true);
}
