/*
 * Builds a smooth curve through the points of a linked polyline node. InternalUpdate reads the
 * source's output points and reverses a copy of them when an axis is chosen and the first point
 * lies higher on it than the last. SamplePoints then fits one cardinal spline per coordinate and
 * evaluates it Degree times per source point into m_SplinePoints. Those samples become consecutive
 * two-point line cells in m_Polyline, which SetUpDataPipe hands to the custom data pipe as its
 * input. A Computed record of source, data object, data time, degree and axis lets repeated
 * updates return at once when nothing they depend on changed.
 */
#include "qorVMEPolylineSpline.h"

#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorResult.h"
#include "qorStorageElement.h"
#include "qorTransform.h"
#include "qorVMEOutputPolyline.h"
#include "qorVMEPolyline.h"

#include <vtkCardinalSpline.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>

#include "qorVMEPolylineSpline.xpm"

// The output draws through m_Transform, so a pose set by SetMatrix moves the curve; m_Polyline
// exists before SetUpDataPipe, so the pipe has an empty input until the first update.
qorVMEPolylineSpline::qorVMEPolylineSpline()
  : m_Transform(qorTransform::New())
  , m_Polyline(vtkSmartPointer<vtkPolyData>::New())
  , m_SplinePoints(vtkSmartPointer<vtkPoints>::New())
{
  qorVMEOutputPolyline *output = qorVMEOutputPolyline::New();
  output->SetTransform(m_Transform);
  SetOutput(output);
  m_DependsOnLinkedNode = true;
  qorDataPipeCustom *pipe = qorDataPipeCustom::New();
  pipe->SetDependOnAbsPose(true);
  pipe->Modified();
  // A custom pipe accepts every node.
  qorMayFail({ SetDataPipe(pipe) });
  SetUpDataPipe();
}

qorVMEPolylineSpline::~qorVMEPolylineSpline() = default;

void qorVMEPolylineSpline::SetUpDataPipe()
{
  if (qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe))
  {
    pipe->SetDependOnAbsPose(true);
    pipe->SetInput(m_Polyline);
  }
}

void qorVMEPolylineSpline::SetPolylineSource(qorVME *source)
{
  SetLink("PolylineSource", source);
  Modified();
}

void qorVMEPolylineSpline::SetDegree(int degree)
{
  // Example: SetDegree(0) gives 1 and SetDegree(5000) gives MAX_DEGREE (1000); Modified is called
  // even when the value does not change.
  m_Degree = std::clamp(degree, 1, MAX_DEGREE);
  Modified();
}

void qorVMEPolylineSpline::SetAxisReorder(int axis)
{
  // Only 0..3 pass, which keeps the index m_AxisReorder - 1 used in InternalUpdate within a
  // point's three coordinates.
  if (axis < REORDER_NONE || axis > REORDER_Z)
  {
    qorErrorMacro("Ignored the spline's axis " << axis << ": allowed are 0 (none), 1, 2 and 3");
    return;
  }
  m_AxisReorder = axis;
  Modified();
}

bool qorVMEPolylineSpline::CanCopy(qorVME *node)
{
  return SafeDownCast(node) != nullptr;
}

qorResult qorVMEPolylineSpline::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Pose, degree and axis are taken after the base copy, and InternalUpdate then rebuilds the
  // curve from the linked source.
  qorVMEPolylineSpline *spline = SafeDownCast(source);
  // A source spline without a polyline leaves this node's own link as it is.
  if (qorVME *polyline = spline->GetPolylineSource())
  {
    SetLink("PolylineSource", polyline);
  }
  m_Transform->SetMatrix(*spline->m_Transform->GetMatrix());
  // The base copy gave the node a new, empty data pipe.
  SetUpDataPipe();
  m_Degree = spline->m_Degree;
  m_AxisReorder = spline->m_AxisReorder;
  m_PolylineSourceName = spline->m_PolylineSourceName;
  // m_Computed is not copied, so this update compares against this node's own last computation.
  InternalUpdate();
  return QOR_OK;
}

bool qorVMEPolylineSpline::Equals(qorVME *node)
{
  qorVMEPolylineSpline *spline = SafeDownCast(node);
  // Sources compare by node identity, not by content; the sampled curve and the panel's name take
  // no part.
  return spline && qorVME::Equals(node) &&
         m_Transform->GetMatrix()->Equals(spline->m_Transform->GetMatrix()) &&
         GetPolylineSource() == spline->GetPolylineSource() &&
         m_AxisReorder == spline->m_AxisReorder && m_Degree == spline->m_Degree;
}

void qorVMEPolylineSpline::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMEPolylineSpline::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
}

bool qorVMEPolylineSpline::IsDataAvailable()
{
  qorVME *source = GetPolylineSource();
  return source && source->IsDataAvailable();
}

bool qorVMEPolylineSpline::PolylineAccept(qorVME *node)
{
  return node && node->IsATypeName("qorVMEPolyline");
}

void qorVMEPolylineSpline::SamplePoints(vtkPoints *points)
{
  // Reset drops the previous samples, so a source without points (n = 0) yields an empty point set
  // and InternalUpdate builds no lines.
  m_SplinePoints->Reset();
  const vtkIdType n = points->GetNumberOfPoints();
  // Example: 4 source points at degree 100 give 400 samples.
  const vtkIdType samples = n * m_Degree;
  if (samples <= 0)
  {
    return;
  }
  m_SplinePoints->SetNumberOfPoints(samples);
  // Returning here also keeps the step below from dividing by zero when n = 1 and the degree is 1;
  // from n = 2 on there are always at least 2 samples.
  if (n == 1)
  {
    // A spline needs two points: one point is the whole curve.
    for (vtkIdType j = 0; j < samples; ++j)
    {
      m_SplinePoints->SetPoint(j, points->GetPoint(0));
    }
    return;
  }
  // Each coordinate gets its own spline over the point's index, so the curve passes through the
  // points in their order at t = 0, 1, ..., n - 1.
  vtkNew<vtkCardinalSpline> splines[3];
  for (vtkIdType i = 0; i < n; ++i)
  {
    const double *p = points->GetPoint(i);
    for (int axis = 0; axis < 3; ++axis)
    {
      splines[axis]->AddPoint(static_cast<double>(i), p[axis]);
    }
  }
  // The samples span t = 0 to t = n - 1 inclusive: with 4 points and 400 samples, step = 3/399, so
  // sample 0 is the first point and sample 399 the last.
  const double step = static_cast<double>(n - 1) / static_cast<double>(samples - 1);
  for (vtkIdType j = 0; j < samples; ++j)
  {
    const double t = step * static_cast<double>(j);
    m_SplinePoints->SetPoint(
      j, splines[0]->Evaluate(t), splines[1]->Evaluate(t), splines[2]->Evaluate(t));
  }
}

void qorVMEPolylineSpline::InternalUpdate()
{
  // With no link, or a linked node that is not a polyline, the last curve stays as it was.
  qorVMEPolyline *source = qorVMEPolyline::SafeDownCast(GetPolylineSource());
  if (!source)
  {
    return;
  }
  // The source's output is updated first, so its data and modification time are current before
  // they are compared.
  source->GetOutput()->Update();
  vtkPolyData *data = vtkPolyData::SafeDownCast(source->GetOutput()->GetVTKData());
  // The data time catches edits made to the same data object, and degree and axis catch setting
  // changes; a change in any field recomputes.
  const Computed wanted{ source, data, data ? data->GetMTime() : 0, m_Degree, m_AxisReorder };
  if (wanted == m_Computed)
  {
    return;
  }
  m_Computed = wanted;

  // The source's points in their order, turned when they should ascend along the axis; only
  // this copy is turned, the source node keeps its data.
  vtkNew<vtkPoints> points;
  if (data && data->GetPoints())
  {
    points->DeepCopy(data->GetPoints());
  }
  const vtkIdType n = points->GetNumberOfPoints();
  // REORDER_X = 1 reads coordinate 0. Example: with REORDER_Z, a first z of 10 and a last z of 2,
  // the order is reversed so the curve runs from z 2 to z 10. Only the two end points are
  // compared; the points between them are not sorted.
  if (m_AxisReorder >= REORDER_X && m_AxisReorder <= REORDER_Z && n > 1 &&
      points->GetPoint(0)[m_AxisReorder - 1] > points->GetPoint(n - 1)[m_AxisReorder - 1])
  {
    vtkNew<vtkPoints> reversed;
    reversed->SetNumberOfPoints(n);
    for (vtkIdType i = 0; i < n; ++i)
    {
      reversed->SetPoint(i, points->GetPoint(n - 1 - i));
    }
    points->DeepCopy(reversed);
  }

  SamplePoints(points);
  vtkNew<vtkCellArray> lines;
  // Sample i - 1 is joined to sample i, so 400 samples give 399 segments, and a single sample
  // gives none.
  for (vtkIdType i = 1; i < m_SplinePoints->GetNumberOfPoints(); ++i)
  {
    const vtkIdType segment[2] = { i - 1, i };
    lines->InsertNextCell(2, segment);
  }
  // A fresh data set: the source's point data and other cells do not fit the sampled points.
  vtkNew<vtkPoints> curvePoints;
  // The curve gets its own copy because m_SplinePoints is reused by the next sampling.
  curvePoints->DeepCopy(m_SplinePoints);
  vtkNew<vtkPolyData> curve;
  curve->SetPoints(curvePoints);
  curve->SetLines(lines);
  // Copying into m_Polyline keeps the object the pipe holds as its input, so the pipe sees the new
  // curve without being wired again.
  m_Polyline->DeepCopy(curve);
  Modified();
}

qorResult qorVMEPolylineSpline::InternalStore(qorStorageElement *element)
{
  // The first step that fails stops the rest, and QOR_ERROR is returned.
  if (qorVME::InternalStore(element) != QOR_OK ||
      element->StoreMatrix("Transform", m_Transform->GetMatrix()) != QOR_OK ||
      element->StoreInteger("AxisReorder", m_AxisReorder) != QOR_OK ||
      element->StoreInteger("Degree", m_Degree) != QOR_OK)
  {
    return QOR_ERROR;
  }
  return QOR_OK;
}

qorResult qorVMEPolylineSpline::InternalRestore(qorStorageElement *element)
{
  if (qorVME::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorMatrix matrix;
  // The pose is read into a local matrix and applied only at the end, so a failed read leaves
  // m_Transform unchanged.
  if (element->RestoreMatrix("Transform", &matrix) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Axis and degree go through their setters, so stored values out of range are logged or clamped:
  // a stored degree 0 restores as 1.
  int axis = m_AxisReorder;
  if (element->FindNestedElement("AxisReorder") &&
      element->RestoreInteger("AxisReorder", axis) == QOR_OK)
  {
    SetAxisReorder(axis);
  }
  int degree = m_Degree;
  if (element->FindNestedElement("Degree") && element->RestoreInteger("Degree", degree) == QOR_OK)
  {
    SetDegree(degree);
  }
  m_Transform->SetMatrix(matrix);
  return QOR_OK;
}

qorGUI *qorVMEPolylineSpline::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider(0);
  // The entry writes m_Degree directly; OnEvent then passes it through SetDegree to clamp it and
  // mark the node modified.
  m_Gui->Integer(ID_DEGREE, _("Degree"), &m_Degree, 1, MAX_DEGREE);
  qorVME *source = GetPolylineSource();
  m_PolylineSourceName = source ? qorString(source->GetName()) : qorString(_("none"));
  m_Gui->ButtonWithLabelVar(ID_POLYLINE_LINK,
                            &m_PolylineSourceName,
                            _("Polyline"),
                            _("Select the Polyline to create the Spline"));
  m_Gui->Update();
  return m_Gui;
}

void qorVMEPolylineSpline::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Events that are not from this node's panel go to the base node.
  if (!e || !m_Gui || event->GetSender() != m_Gui)
  {
    qorVME::OnEvent(event);
    return;
  }
  if (event->GetId() == ID_POLYLINE_LINK)
  {
    // The chooser offers only polyline nodes through PolylineAccept; a cancelled choice (null)
    // changes nothing.
    qorVME *chosen = AskForNode(_("Choose vme"), &qorVMEPolylineSpline::PolylineAccept);
    if (!chosen)
    {
      return;
    }
    SetPolylineSource(chosen);
    m_PolylineSourceName = chosen->GetName();
    // The curve is rebuilt at once, so the new source shows without waiting for another update.
    InternalUpdate();
    GetOutput()->Update();
    m_Gui->Update();
  }
  else if (event->GetId() == ID_DEGREE)
  {
    // Marks the node modified, so the curve is sampled anew.
    SetDegree(m_Degree);
    InternalUpdate();
    GetOutput()->Update();
  }
  else
  {
    qorVME::OnEvent(event);
  }
}

void qorVMEPolylineSpline::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  // Beyond the base node, only the pose is printed; degree and axis are not.
  m_Transform->GetMatrix()->Print(os, qorIndent(tabs).GetNextIndent().GetLevel());
}

const char *const *qorVMEPolylineSpline::GetIcon()
{
  return qorVMEPolylineSpline_xpm;
}
