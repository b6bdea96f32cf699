/*
 * Measures between the nodes linked as "StartVME", "EndVME1" and "EndVME2", reading their absolute
 * positions. It computes a point distance, a start-to-line distance or the angle at the start
 * between two directions. InternalUpdate measures again only when the node, its pose, a linked
 * node's pose or the "MeterAttributes" settings have changed since the last measure. Each measure
 * places two line sources in the meter's own frame and rebuilds m_Lines, which the custom data
 * pipe publishes through an output sharing m_Transform. m_Measuring keeps meters that link each
 * other from measuring again in a cycle. In point-distance mode, a gray volume linked as
 * "PlottedVME" can be probed along the segment and plotted in a histogram window.
 */
#include "qorVMEMeter.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "qorAbsMatrixPipe.h"
#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIDialog.h"
#include "qorIdFactory.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorSinglePrecisionDegrees.h"
#include "qorStorageElement.h"
#include "qorTransform.h"
#include "qorVMEOutputMeter.h"
#include "qorVMEVolumeGray.h"

#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkDataSet.h>
#include <vtkLine.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>
#include <vtkXYPlotActor.h>
#include <wx/event.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "qorVMEMeter.xpm"

namespace
{
/** The links a meter reads, in the panel's order. */
const char *const qorMeterLinkNames[] = { "StartVME", "EndVME1", "EndVME2", "PlottedVME" };
} // namespace

// InternalUpdate raises this id when an absolute measure reaches the threshold built from the
// settings.
qorIdFactoryDefineIdAccessor(qorVMEMeter,
                             GetLengthThresholdEventId,
                             "qorVMEMeter::LENGTH_THRESHOLD_EVENT")

  qorVMEMeter::qorVMEMeter()
  : m_Transform(qorTransform::New())
  , m_LineSource1(vtkSmartPointer<vtkLineSource>::New())
  , m_LineSource2(vtkSmartPointer<vtkLineSource>::New())
  , m_AppendLines(vtkSmartPointer<vtkAppendPolyData>::New())
  , m_Lines(vtkSmartPointer<vtkPolyData>::New())
  , m_InverseAbsTransform(qorTransform::New())
  , m_ProfileLine(vtkSmartPointer<vtkLineSource>::New())
  , m_MeasuredSettings(jyaMeter::New())
{
  qorVMEOutputMeter *output = qorVMEOutputMeter::New();
  output->SetTransform(m_Transform);
  SetOutput(output);

  // The two line sources feed one append filter. m_Lines is the object the pipe publishes, and
  // RebuildLines later replaces its points and cells in place, so the pipe's input never needs
  // rewiring.
  m_AppendLines->AddInputConnection(m_LineSource1->GetOutputPort());
  m_AppendLines->AddInputConnection(m_LineSource2->GetOutputPort());
  m_Lines->DeepCopy(m_AppendLines->GetOutput());

  m_DependsOnLinkedNode = true;
  qorDataPipeCustom *pipe = qorDataPipeCustom::New();
  pipe->SetDependOnAbsPose(true);
  pipe->Modified();
  // The custom pipe accepts any node.
  qorMayFail({ SetDataPipe(pipe) });
  pipe->SetInput(m_Lines);

  // This resolution and the plot coordinate below are only starting values; UpdateProfile replaces
  // both from the segment's length.
  m_ProfileLine->SetResolution(512);

  vtkXYPlotActor *plot = m_HistogramWindow.GetPlot();
  plot->SetTitle(qorString(_("Density vs. Length (mm)")).GetCStr());
  plot->SetXTitle(qorString(_("mm")).GetCStr());
  plot->SetYTitle(qorString(_("Dens.")).GetCStr());
  plot->SetPlotCoordinate(0, 300);
}

qorVMEMeter::~qorVMEMeter()
{
  // The output is detached in the destructor body, while members such as m_Transform, which it was
  // given, still exist.
  SetOutput(nullptr);
}

// ---------------------------------------------------------------------------------------
// Copies and comparison

bool qorVMEMeter::CanCopy(qorVME *node)
{
  // A null node downcasts to null, so it is refused.
  return qorVMEMeter::SafeDownCast(node) != nullptr;
}

qorResult qorVMEMeter::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEMeter *other = qorVMEMeter::SafeDownCast(source);
  // The matrix values are copied, not the transform, so the output keeps its own m_Transform.
  m_Transform->SetMatrix(*other->m_Transform->GetMatrix());
  // The base copy gave the node a fresh custom pipe: it draws the joined polyline, as the
  // original does.
  if (qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe))
  {
    pipe->SetDependOnAbsPose(true);
    pipe->SetInput(m_Lines);
  }
  Modified();
  return QOR_OK;
}

bool qorVMEMeter::Equals(qorVME *node)
{
  qorVMEMeter *other = qorVMEMeter::SafeDownCast(node);
  if (!other || !qorVME::Equals(node) ||
      !m_Transform->GetMatrix()->Equals(other->m_Transform->GetMatrix()))
  {
    return false;
  }
  // By id: a meter read back from a document links the nodes read with it.
  for (const char *name : qorMeterLinkNames)
  {
    qorVME *mine = GetLink(name);
    qorVME *theirs = other->GetLink(name);
    if ((mine ? mine->GetId() : -1) != (theirs ? theirs->GetId() : -1))
    {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Pose, links and settings

void qorVMEMeter::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMEMeter::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
}

void qorVMEMeter::SetMeterLink(const char *name, qorVME *node)
{
  // Only the link is set; the names shown in the panel are refreshed by UpdateLinks or by the
  // caller.
  SetLink(name, node);
}

qorVME *qorVMEMeter::GetStartVME()
{
  return GetLink("StartVME");
}

jyaMeter *qorVMEMeter::GetMeterAttributes()
{
  // Every getter below goes through this attribute lookup on each call rather than caching the
  // settings.
  return GetOrMakeAttribute<jyaMeter>("MeterAttributes");
}

int qorVMEMeter::GetMeterMode()
{
  return GetMeterAttributes()->m_MeterMode;
}

int qorVMEMeter::GetMeasureType()
{
  return GetMeterAttributes()->m_MeasureType;
}

int qorVMEMeter::GetMeterColorMode()
{
  return GetMeterAttributes()->m_ColorMode;
}

int qorVMEMeter::GetMeterRepresentation()
{
  return GetMeterAttributes()->m_Representation;
}

double qorVMEMeter::GetMeterRadius()
{
  return GetMeterAttributes()->m_TubeRadius;
}

double *qorVMEMeter::GetDistanceRange()
{
  // The pointer points into the attribute's own array, so it stays valid only as long as that
  // attribute does.
  return GetMeterAttributes()->m_DistanceRange;
}

jyaMaterial *qorVMEMeter::GetMaterial()
{
  return GetOrMakeAttribute<jyaMaterial>("MaterialAttributes");
}

void qorVMEMeter::UpdateLinks()
{
  // The index order matches qorMeterLinkNames. A missing link is shown as "none", and
  // m_ProbedVolume is null unless the plotted link is a gray volume.
  qorString *names[] = { &m_StartName, &m_End1Name, &m_End2Name, &m_ProbedName };
  for (int i = 0; i < 4; ++i)
  {
    qorVME *node = GetLink(qorMeterLinkNames[i]);
    *names[i] = node ? node->GetName() : "none";
  }
  m_ProbedVolume = qorVMEVolumeGray::SafeDownCast(GetLink("PlottedVME"));
}

bool qorVMEMeter::AcceptAnyNode(qorVME *node)
{
  return node != nullptr;
}

bool qorVMEMeter::AcceptGrayVolume(qorVME *node)
{
  // Only gray volumes are offered for the density profile.
  return node && node->IsATypeName("qorVMEVolumeGray");
}

// ---------------------------------------------------------------------------------------
// Measuring

qorResult qorVMEMeter::InternalInitialize()
{
  if (qorVME::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Called for its side effect of making the material attribute when it is missing; the result is
  // not needed.
  GetMaterial();
  return QOR_OK;
}

void qorVMEMeter::InternalPreUpdate()
{
  // Makes sure the settings attribute exists before InternalUpdate reads it.
  GetMeterAttributes();
}

bool qorVMEMeter::IsMeasureDue(jyaMeter *settings)
{
  // Takes the newest modification time among the node, its absolute pose and each linked node's
  // absolute pose. A measure is due when that time is newer than the last measure's stamp, or when
  // the settings differ from the copy taken then. For example, moving the node linked as "EndVME1"
  // bumps its pose time, so the next update measures again.
  vtkMTimeType t = std::max(GetMTime(), GetAbsMatrixPipe()->GetMTime());
  for (const char *name : qorMeterLinkNames)
  {
    if (qorVME *node = GetLink(name))
    {
      t = std::max(t, node->GetAbsMatrixPipe()->GetMTime());
    }
  }
  return t > m_MeasureTime.GetMTime() || !settings->Equals(m_MeasuredSettings);
}

bool qorVMEMeter::ReadAbsPosition(qorVME *node, double position[3])
{
  qorVMEOutput *output = node ? node->GetOutput() : nullptr;
  if (!output)
  {
    return false;
  }
  // A linked meter that is itself measuring is not updated again, which breaks the cycle when two
  // meters link each other; its pose is read as it stands. Any other node's output is updated
  // first.
  qorVMEMeter *meter = qorVMEMeter::SafeDownCast(node);
  if (!meter || !meter->m_Measuring)
  {
    output->Update();
  }
  // Only the absolute position is read; the orientation argument is null.
  output->GetAbsPose(position, nullptr, -1);
  return true;
}

void qorVMEMeter::ToLocal(const double world[3], double local[3])
{
  // The inverse is rebuilt from the current absolute matrix on every call, so each point follows
  // the meter's pose at that moment.
  m_InverseAbsTransform->SetMatrix(*GetOutput()->GetAbsMatrix());
  m_InverseAbsTransform->Invert();
  m_InverseAbsTransform->InternalTransformPoint(world, local);
}

bool qorVMEMeter::Measure(int mode, int measureType, double initMeasure)
{
  qorVME *start = GetLink("StartVME");
  qorVME *end1 = GetLink("EndVME1");
  // In point-distance mode "EndVME2" is neither looked up nor read.
  qorVME *end2 = mode == POINT_DISTANCE ? nullptr : GetLink("EndVME2");
  // Evaluation stops at the first node without an output, and points read before it stay
  // overwritten. Measures use these world positions; only the drawn endpoints are converted to the
  // local frame.
  const bool linked = ReadAbsPosition(start, m_StartPoint) && ReadAbsPosition(end1, m_EndPoint) &&
                      (mode == POINT_DISTANCE || ReadAbsPosition(end2, m_EndPoint2));
  if (!linked)
  {
    return false;
  }
  double start1[3];
  double start2[3];
  double end1Local[3];
  double end2Local[3];
  ToLocal(m_StartPoint, start1);
  ToLocal(m_EndPoint, end1Local);
  // Point distance collapses the second segment onto the start, so only start to end 1 is drawn
  // with length.
  if (mode == POINT_DISTANCE)
  {
    m_Distance = std::sqrt(vtkMath::Distance2BetweenPoints(m_StartPoint, m_EndPoint));
    std::copy(start1, start1 + 3, start2);
    std::copy(start1, start1 + 3, end2Local);
  }
  else if (mode == LINE_DISTANCE)
  {
    double t;
    double closest[3];
    // The distance runs from the start to the closest point vtkLine finds relative to end 1 and
    // end 2. The drawn segments become start to that point and end 1 to end 2.
    vtkLine::DistanceToLine(m_StartPoint, m_EndPoint, m_EndPoint2, t, closest);
    m_Distance = std::sqrt(vtkMath::Distance2BetweenPoints(m_StartPoint, closest));
    // First segment: start to the foot, second: along the line.
    double foot[3];
    ToLocal(closest, foot);
    ToLocal(m_EndPoint2, end2Local);
    std::copy(end1Local, end1Local + 3, start2);
    std::copy(foot, foot + 3, end1Local);
  }
  else
  {
    double u[3];
    double w[3];
    vtkMath::Subtract(m_EndPoint, m_StartPoint, u);
    vtkMath::Subtract(m_EndPoint2, m_StartPoint, w);
    // The angle is taken at the start between u (end 1 minus start) and w (end 2 minus start). If
    // either has zero length, the angle is 0. For example, u=(1,0,0) and w=(0,1,0) give a dot
    // product of 0 and an acos of π/2, scaled by qorSinglePrecisionDegrees.
    const double lengths = vtkMath::Norm(u) * vtkMath::Norm(w);
    // Rounding can push the cosine of nearly parallel directions past 1.
    m_Angle = lengths == 0 ? 0
                           : std::acos(std::clamp(vtkMath::Dot(u, w) / lengths, -1.0, 1.0)) *
                               qorSinglePrecisionDegrees;
    if (lengths != 0 && measureType == RELATIVE_MEASURE)
    {
      // A zero-length case stays at 0 and is not shifted by the initial measure.
      m_Angle -= initMeasure;
    }
    ToLocal(m_EndPoint2, end2Local);
    std::copy(start1, start1 + 3, start2);
  }
  // A relative distance is the change from the initial measure; for example, 12 with an initial 10
  // gives 2. Angles were handled above.
  if (mode != LINE_ANGLE && measureType == RELATIVE_MEASURE)
  {
    m_Distance -= initMeasure;
  }
  m_LineSource1->SetPoint1(start1);
  m_LineSource1->SetPoint2(end1Local);
  m_LineSource2->SetPoint1(start2);
  m_LineSource2->SetPoint2(end2Local);
  m_LineSource1->Update();
  m_LineSource2->Update();
  // The append filter is marked modified so that the Update in RebuildLines takes the new
  // endpoints.
  m_AppendLines->Modified();
  return true;
}

// Joins every appended point into one chain of consecutive segments. Two two-point line sources
// give four points and the segments 0-1, 1-2 and 2-3, so the middle segment joins end 1 to the
// second source's start. With fewer than two points, no cells are made.
void qorVMEMeter::RebuildLines()
{
  m_AppendLines->Update();
  vtkPolyData *joined = m_AppendLines->GetOutput();
  vtkNew<vtkCellArray> lines;
  for (vtkIdType i = 1; i < joined->GetNumberOfPoints(); ++i)
  {
    const vtkIdType segment[2] = { i - 1, i };
    lines->InsertNextCell(2, segment);
  }
  m_Lines->SetPoints(joined->GetPoints());
  m_Lines->SetLines(lines);
  m_Lines->Modified();
}

void qorVMEMeter::InternalUpdate()
{
  // The custom pipe asks at every data request: measure (and tell) only what changed. A node
  // linked back to this meter finds it measuring and leaves it alone.
  if (m_Measuring)
  {
    return;
  }
  jyaMeter *settings = GetMeterAttributes();
  // Normalised before IsMeasureDue, so the settings compared with the stored copy are already in
  // final form. DeltaPercent is truncated toward zero, so 12.7 becomes 12.
  settings->m_ThresholdEvent = settings->m_GenerateEvent;
  settings->m_DeltaPercent = std::trunc(settings->m_DeltaPercent);
  if (!IsMeasureDue(settings))
  {
    return;
  }
  m_Measuring = true;
  // With DeltaPercent 10 and InitMeasure 50, the threshold is (10/100 + 1) × 50 = 55.
  const double threshold = (settings->m_DeltaPercent / 100 + 1) * settings->m_InitMeasure;
  UpdateLinks();
  const int mode = settings->m_MeterMode;
  const int measureType = settings->m_MeasureType;
  // Other modes measure nothing, but the lines are still rebuilt and the settings stamped below.
  if (mode == POINT_DISTANCE || mode == LINE_DISTANCE || mode == LINE_ANGLE)
  {
    if (!Measure(mode, measureType, settings->m_InitMeasure))
    {
      // A failed measure sets the angle to 0 or the distance to -1. Both count as invalid below,
      // so no threshold event follows.
      if (mode == LINE_ANGLE)
      {
        m_Angle = 0;
      }
      else
      {
        m_Distance = -1;
      }
    }
    else if (mode == POINT_DISTANCE)
    {
      // The profile is refreshed only after a successful point-distance measure, using the panel's
      // current switch.
      GenerateHistogram(m_GenerateHistogram);
    }
    if (qorVMEOutputMeter *output = qorVMEOutputMeter::SafeDownCast(m_Output))
    {
      output->UpdateMeasureTexts();
    }
    InvokeEvent(this, VME_OUTPUT_DATA_UPDATE);
    const double measure = mode == LINE_ANGLE ? m_Angle : m_Distance;
    const bool valid = mode == LINE_ANGLE ? m_Angle > 0 : m_Distance >= 0;
    // Only absolute measures with events switched on can fire. With the threshold of 55, a
    // distance of 56 raises the event and 54 does not.
    if (measureType == ABSOLUTE_MEASURE && settings->m_ThresholdEvent > 0 && valid &&
        measure >= threshold)
    {
      InvokeEvent(this, GetLengthThresholdEventId());
    }
  }
  RebuildLines();
  // A copy between two meter settings cannot fail.
  qorMayFail({ m_MeasuredSettings->DeepCopy(settings) });
  m_MeasureTime.Modified();
  m_Measuring = false;
}

// ---------------------------------------------------------------------------------------
// Density profile

void qorVMEMeter::UpdateProfile()
{
  // The link is read again on each call, so a changed or removed plotted node is noticed. Anything
  // but a gray volume ends the call.
  m_ProbedVolume = qorVMEVolumeGray::SafeDownCast(GetLink("PlottedVME"));
  qorVMEOutput *output = m_ProbedVolume ? m_ProbedVolume->GetOutput() : nullptr;
  if (!output)
  {
    return;
  }
  output->Update();
  vtkDataSet *volume = output->GetVTKData();
  if (!volume)
  {
    return;
  }
  // The segment's own length: a relative measure is not a length along it.
  const double length = std::sqrt(vtkMath::Distance2BetweenPoints(m_StartPoint, m_EndPoint));
  vtkXYPlotActor *plot = m_HistogramWindow.GetPlot();
  plot->SetXRange(0, length);
  plot->SetYRange(volume->GetScalarRange());
  plot->SetPlotCoordinate(0, length);
  m_ProfileLine->SetPoint1(m_StartPoint);
  m_ProfileLine->SetPoint2(m_EndPoint);
  // Roughly one interval per unit of length, truncated and capped at INT_MAX; a length of 37.8
  // gives 37 intervals.
  m_ProfileLine->SetResolution(static_cast<int>(std::min(length, static_cast<double>(INT_MAX))));
  m_ProfileLine->Update();
  vtkNew<vtkProbeFilter> probe;
  probe->SetInputConnection(m_ProfileLine->GetOutputPort());
  probe->SetSourceData(volume);
  probe->Update();
  // Earlier inputs are removed so that only the newest probe's curve is plotted.
  plot->RemoveAllDataSetInputConnections();
  plot->AddDataSetInput(probe->GetOutput());
  m_HistogramWindow.Render();
}

vtkXYPlotActor *qorVMEMeter::GetPlotActor() const
{
  return m_HistogramWindow.GetPlot();
}

void qorVMEMeter::GenerateHistogram(int flag)
{
  // Without a dialog the call does nothing, and m_GenerateHistogram is left unchanged.
  qorGUIDialog *dialog = m_HistogramWindow.GetDialog();
  if (!dialog)
  {
    return;
  }
  m_GenerateHistogram = flag;
  if (flag)
  {
    UpdateProfile();
  }
  dialog->Show(flag != 0);
  if (flag)
  {
    m_HistogramWindow.Render();
  }
}

void qorVMEMeter::CreateHistogramDialog()
{
  // Create fails when no render-window unit is installed. The error is logged and no close handler
  // is bound.
  if (!m_HistogramWindow.Create(_("Histogram Dialog"), [this] { m_GenerateHistogram = 0; }))
  {
    qorErrorMacro("No render-window unit is installed: the density profile cannot be shown");
    return;
  }
  // Closing the window turns the switch off, so the panel says what is shown.
  m_HistogramWindow.GetDialog()->Bind(wxEVT_CLOSE_WINDOW,
                                      [this](wxCloseEvent &event)
                                      {
                                        m_GenerateHistogram = 0;
                                        if (m_Gui)
                                        {
                                          m_Gui->Update();
                                        }
                                        // Skip lets wxWidgets continue its default close handling
                                        // after the switch is reset.
                                        event.Skip();
                                      });
}

// ---------------------------------------------------------------------------------------
// Panel

qorGUI *qorVMEMeter::CreateGui()
{
  // The base call creates m_Gui.
  qorVME::CreateGui();
  m_Gui->Divider(0);
  // m_GuiMeterMode is the combo's working copy; it reaches the settings only when ID_METER_MODE is
  // handled.
  m_GuiMeterMode = GetMeterMode();
  const wxString modes[] = { _("point distance"), _("line distance"), _("line angle") };
  m_Gui->Combo(ID_METER_MODE, _("mode"), &m_GuiMeterMode, 3, modes, _("Choose the meter mode"));
  m_Gui->Divider(0);
  UpdateLinks();
  m_Gui->ButtonWithLabelVar(
    ID_START_METER_LINK, &m_StartName, _("Start"), _("Select the start vme for the meter"));
  m_Gui->ButtonWithLabelVar(
    ID_END1_METER_LINK, &m_End1Name, _("End 1"), _("Select the end vme for point distance"));
  m_Gui->ButtonWithLabelVar(ID_END2_METER_LINK,
                            &m_End2Name,
                            _("End 2"),
                            _("Select the vme representing \nthe point for line distance"));
  m_Gui->Bool(ID_PLOT_PROFILE, _("plot profile"), &m_GenerateHistogram);
  m_Gui->ButtonWithLabelVar(
    ID_PLOTTED_VME_LINK, &m_ProbedName, _("Probed"), _("Select the vme that will be plotted"));
  m_Gui->Divider(0);
  // End 2 is used only by the line modes; the profile switch and the probed link apply only to
  // point distance.
  m_Gui->Enable(ID_END2_METER_LINK, m_GuiMeterMode != POINT_DISTANCE);
  m_Gui->Enable(ID_PLOT_PROFILE, m_GuiMeterMode == POINT_DISTANCE);
  m_Gui->Enable(ID_PLOTTED_VME_LINK, m_GuiMeterMode == POINT_DISTANCE);
  GetOutput()->Update();
  return m_Gui;
}

void qorVMEMeter::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  const int id = event ? event->GetId() : 0;
  // Only ids from ID_START_METER_LINK to ID_PLOT_PROFILE sent by this node's own panel are handled
  // here; everything else goes to the base.
  if (!e || !m_Gui || event->GetSender() != m_Gui || id < ID_START_METER_LINK ||
      id > ID_PLOT_PROFILE)
  {
    qorVME::OnEvent(event);
    return;
  }
  switch (id)
  {
    case ID_START_METER_LINK:
    case ID_END1_METER_LINK:
    case ID_END2_METER_LINK:
      if (qorVME *chosen = AskForNode(_("Choose meter vme link"), &qorVMEMeter::AcceptAnyNode))
      {
        // The three link ids must be consecutive from ID_START_METER_LINK. Offsets 0, 1 and 2 then
        // select "StartVME", "EndVME1" and "EndVME2" together with their labels.
        const int link = id - ID_START_METER_LINK;
        SetMeterLink(qorMeterLinkNames[link], chosen);
        qorString *names[] = { &m_StartName, &m_End1Name, &m_End2Name };
        *names[link] = chosen->GetName();
        m_Gui->Update();
      }
      break;
    case ID_PLOTTED_VME_LINK:
      if (qorVME *chosen = AskForNode(_("Choose meter vme link"), &qorVMEMeter::AcceptGrayVolume))
      {
        SetMeterLink("PlottedVME", chosen);
        m_ProbedVolume = qorVMEVolumeGray::SafeDownCast(chosen);
        m_ProbedName = chosen->GetName();
        UpdateProfile();
      }
      // The panel is refreshed even when the choice was cancelled.
      m_Gui->Update();
      break;
    case ID_METER_MODE:
      GetMeterAttributes()->m_MeterMode = m_GuiMeterMode;
      m_Gui->Enable(ID_END2_METER_LINK, m_GuiMeterMode != POINT_DISTANCE);
      m_Gui->Enable(ID_PLOT_PROFILE, m_GuiMeterMode == POINT_DISTANCE);
      m_Gui->Enable(ID_PLOTTED_VME_LINK, m_GuiMeterMode == POINT_DISTANCE);
      Modified();
      // The same event is reused with the id CAMERA_UPDATE and forwarded up.
      e->SetId(CAMERA_UPDATE);
      ForwardUpEvent(e);
      break;
    case ID_PLOT_PROFILE:
      // The dialog is made on first use. If making it fails, GenerateHistogram finds no dialog and
      // returns.
      if (!m_HistogramWindow.GetDialog())
      {
        CreateHistogramDialog();
      }
      GenerateHistogram(m_GenerateHistogram);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Storage and printing

qorResult qorVMEMeter::InternalStore(qorStorageElement *element)
{
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  return element->StoreMatrix("Transform", m_Transform->GetMatrix());
}

qorResult qorVMEMeter::InternalRestore(qorStorageElement *element)
{
  // Restores the node and then its pose into m_Transform.
  return RestoreWithPose(element, m_Transform);
}

void qorVMEMeter::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  // The pose matrix is printed one indent level deeper than the base output.
  m_Transform->GetMatrix()->Print(os, qorIndent(tabs).GetNextIndent().GetLevel());
}

const char *const *qorVMEMeter::GetIcon()
{
  return qorVMEMeter_xpm;
}
