#include "qorInteractor2DAngle.h"

#include "qorEventInteraction.h"
#include "qorMessagePresenter.h"
#include "qorSinglePrecisionDegrees.h"
#include "vtkQORTextActorMeter.h"

#include <vtkCamera.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkRenderer.h>

#include <wx/defs.h>

#include <algorithm>
#include <cmath>

namespace
{
int s_qorInteractor2DAngleClickCounter = 0;
constexpr const char *qorInteractor2DAngleError = "*Error*";
} // namespace

qorInteractor2DAngle::qorInteractor2DAngle() = default;

qorInteractor2DAngle::~qorInteractor2DAngle()
{
  // The state is the class's: a measure left unfinished here must not confuse the next
  // interactor's first press.
  if (m_Labels.size() > m_Measures.size())
  {
    s_qorInteractor2DAngleClickCounter = 0;
  }
}

int qorInteractor2DAngle::GetClickCounter()
{
  return s_qorInteractor2DAngleClickCounter;
}

void qorInteractor2DAngle::SetMeasureType(int type)
{
  m_MeasureType = type == ANGLE_BY_LINES ? ANGLE_BY_LINES : ANGLE_BY_POINTS;
}

double qorInteractor2DAngle::GetLastAngle() const
{
  return m_Angles.empty() ? 0 : m_Angles.back();
}

void qorInteractor2DAngle::OnLeftButtonDown(qorEventInteraction *event)
{
  const double x = event->GetX();
  const double y = event->GetY();
  if (!BeginPress(event, true))
  {
    return;
  }
  ForwardButtonDown(event);
  TrackMeasurePoint(x, y);
  m_MeasureRenderer = m_Renderer;
  m_SegmentDragging = true;
}

void qorInteractor2DAngle::OnLeftButtonUp(qorEventInteraction *event)
{
  m_ByPointsArmed = false;
  m_SegmentDragging = false;
  ForwardButtonUp(event);
  // A release ends a measure in progress; after an abandoned one it starts none.
  if (!m_ParallelView || s_qorInteractor2DAngleClickCounter == 0)
  {
    return;
  }
  // No state reached by a release uses the point.
  TrackMeasurePoint(-1, -1);
  if (m_MeasureEnded && m_MeasureCompleted)
  {
    ComputeAngle();
    m_MeasureCompleted = false;
  }
}

void qorInteractor2DAngle::OnMove(qorEventInteraction *event)
{
  if (m_ButtonHeld && m_ParallelView && (m_SegmentDragging || m_ByPointsArmed))
  {
    TrackMeasurePoint(event->GetX(), event->GetY());
  }
}

void qorInteractor2DAngle::TrackMeasurePoint(double x, double y)
{
  if (!ChooseRenderer(true))
  {
    return;
  }
  double p[3];
  DisplayToWorld(x, y, p);
  int &counter = s_qorInteractor2DAngleClickCounter;
  const bool byPoints = m_MeasureType == ANGLE_BY_POINTS;
  double a1[3];
  m_Line1.Source->GetPoint1(a1);
  switch (counter)
  {
    case 0:
      BeginMeasureAt(p);
      m_Angle = 0;
      counter = 1;
      break;
    case 1:
      if (m_SegmentDragging)
      {
        m_Line1.Source->SetPoint2(p);
        m_Line1.Source->Update();
        break;
      }
      counter = 2;
      m_ByPointsArmed = byPoints;
      break;
    case 2:
      if (m_Renderer.Get() != m_MeasureRenderer.Get())
      {
        // Abandoned: the first line goes, and its label with it.
        if (m_MeasureRenderer)
        {
          m_MeasureRenderer->RemoveActor2D(m_Line1.Actor);
          RenderWindowOf(m_MeasureRenderer);
        }
        DropPendingLabel();
        counter = 0;
        break;
      }
      if ((byPoints && m_ByPointsArmed) || (!byPoints && !m_SegmentDragging))
      {
        m_Line2.Source->SetPoint1(byPoints ? a1 : p);
        m_Line2.Source->SetPoint2(p);
        m_Line2.Source->Update();
        m_Renderer->AddActor2D(m_Line2.Actor);
        counter = 3;
      }
      break;
    case 3:
      if (m_SegmentDragging)
      {
        if (byPoints)
        {
          m_Line2.Source->SetPoint1(a1);
        }
        m_Line2.Source->SetPoint2(p);
        m_Line2.Source->Update();
      }
      else
      {
        m_MeasureEnded = true;
      }
      break;
    default:
      break;
  }
  if (counter == 3)
  {
    double b1[3], b2[3], a2[3];
    m_Line1.Source->GetPoint2(a2);
    m_Line2.Source->GetPoint1(b1);
    m_Line2.Source->GetPoint2(b2);
    if (byPoints)
    {
      ComputeAngle();
      PlaceLastLabel(FormatValue("%.2f deg", m_Angle), b2);
    }
    else
    {
      double c[3];
      for (int i = 0; i < 3; ++i)
      {
        c[i] = (a1[i] + a2[i] + b1[i] + b2[i]) / 4;
      }
      const bool lengths =
        vtkMath::Distance2BetweenPoints(a1, a2) > 0 && vtkMath::Distance2BetweenPoints(b1, b2) > 0;
      if (lengths)
      {
        ComputeAngle();
      }
      PlaceLastLabel(lengths ? FormatValue("%.2f", m_Angle).GetCStr() : qorInteractor2DAngleError,
                     c);
    }
  }
  if (m_MeasureEnded && counter != 0)
  {
    counter = 0;
    if (GetLastMeasureLabel() == qorInteractor2DAngleError)
    {
      // A line of no length gives no angle: the measure is dropped rather than kept as 0.
      qorMessagePresenter::GetPresenter()->Show(
        Translate("Impossible to measure the angle.\n Both the lines must have length > 0!"),
        "Message",
        wxOK | wxCENTRE);
      RemoveWorkingActors(m_Renderer);
      DropPendingLabel();
    }
    else
    {
      ComputeAngle();
      double a2[3], b1[3], b2[3];
      m_Line1.Source->GetPoint2(a2);
      m_Line2.Source->GetPoint1(b1);
      m_Line2.Source->GetPoint2(b2);
      StoreMeasure({ MakeFinishedLine(a1, a2, m_Color), MakeFinishedLine(b1, b2, m_Color) });
      m_Angles.push_back(m_Angle);
      m_MeasureKinds.push_back(ANGLE_KIND);
      m_MeasureCompleted = true;
      RemoveWorkingActors(m_Renderer);
    }
  }
  RenderWindowOf(m_Renderer);
}

void qorInteractor2DAngle::ComputeAngle()
{
  double u[3], v[3], p1[3], p2[3];
  m_Line1.Source->GetPoint1(p1);
  m_Line1.Source->GetPoint2(p2);
  vtkMath::Subtract(p2, p1, u);
  m_Line2.Source->GetPoint1(p1);
  m_Line2.Source->GetPoint2(p2);
  vtkMath::Subtract(p2, p1, v);
  const double lu = vtkMath::Norm(u);
  const double lv = vtkMath::Norm(v);
  double radians = 0;
  if (lu > 0 && lv > 0)
  {
    // Rounding can push the cosine of (anti)parallel lines just past 1.
    radians = std::acos(std::clamp(vtkMath::Dot(u, v) / (lu * lv), -1.0, 1.0));
  }
  m_Angle = radians * qorSinglePrecisionDegrees;
  NotifyValue(ANGLE_KIND, m_Angle);
}

void qorInteractor2DAngle::SetManualAngle(double degrees)
{
  if (degrees <= 0 || m_Measures.empty())
  {
    return;
  }
  Measure &last = m_Measures.back();
  vtkRenderer *renderer = last.Renderer;
  auto *first = vtkLineSource::SafeDownCast(last.Pieces[0].Source);
  auto *second = vtkLineSource::SafeDownCast(last.Pieces[1].Source);
  if (!renderer)
  {
    return;
  }
  // The view frame: r to the right, u up, n towards the viewer.
  vtkCamera *camera = renderer->GetActiveCamera();
  double n[3], u[3], r[3];
  camera->GetViewPlaneNormal(n);
  camera->GetViewUp(u);
  vtkMath::Cross(u, n, r);
  vtkMath::Normalize(r);
  vtkMath::Cross(n, r, u);
  double a1[3], a2[3], b1[3], b2[3];
  first->GetPoint1(a1);
  first->GetPoint2(a2);
  second->GetPoint1(b1);
  second->GetPoint2(b2);
  const double ax = vtkMath::Dot(a2, r) - vtkMath::Dot(a1, r);
  const double ay = vtkMath::Dot(a2, u) - vtkMath::Dot(a1, u);
  const double bx = vtkMath::Dot(b2, r) - vtkMath::Dot(b1, r);
  const double by = vtkMath::Dot(b2, u) - vtkMath::Dot(b1, u);
  const double lengthA = std::hypot(ax, ay);
  if (lengthA == 0)
  {
    RenderWindowOf(renderer);
    return;
  }
  // Negative: the second line turns clockwise from the first. Parallel or empty lines keep
  // the side found last.
  const double cross = ax * by - ay * bx;
  if (cross != 0)
  {
    m_SideFlag = cross < 0;
  }
  const double theta = vtkMath::RadiansFromDegrees(m_SideFlag ? -degrees : degrees);
  const double dx = (ax * std::cos(theta) - ay * std::sin(theta)) / lengthA;
  const double dy = (ax * std::sin(theta) + ay * std::cos(theta)) / lengthA;
  const double lengthB = std::hypot(bx, by);
  const double x = vtkMath::Dot(b1, r) + lengthB * dx;
  const double y = vtkMath::Dot(b1, u) + lengthB * dy;
  const double z = vtkMath::Dot(b2, n);
  for (int i = 0; i < 3; ++i)
  {
    b2[i] = x * r[i] + y * u[i] + z * n[i];
  }
  second->SetPoint2(b2);
  second->Update();
  const size_t index = m_Measures.size() - 1;
  if (index < m_Labels.size())
  {
    qorString text = FormatValue("%.2f", degrees);
    text.Append("\xC2\xB0");
    m_Labels[index]->SetText(text);
    m_Labels[index]->SetTextPosition(b2[0], b2[1], b2[2]);
  }
  m_Angles.back() = degrees;
  RenderWindowOf(renderer);
}

void qorInteractor2DAngle::UndoMeasure()
{
  UndoValueMeasure(m_Angles, m_MeasureKinds, ANGLE_KIND, m_Angle);
}
