/*
 * Measures a path length from a start node to an end node and publishes the path as polydata in
 * the meter's own frame. In manual mode the path runs through an ordered list of middle points;
 * the two automated modes wrap it around a linked surface instead. Middle points live in memory as
 * link names (m_MiddlePointNames). On store they become ids, a node id per point plus a landmark
 * index after each landmark cloud (m_MiddlePointIds), and after a restore the names are rebuilt
 * from those ids on first use. InternalUpdate dispatches on m_WrapMode. Both automated modes share
 * PrepareWrap, which fills a WrapScene in the meter frame, and each ends in BuildStraightPath or
 * BuildWrappedPath. Every path is finished by TakePath, which copies the append filter's output
 * into m_Path, the input of the custom data pipe; panel events edit links and order, then rerun
 * the update and forward a camera update.
 */
#include "qorVMEWrappedMeter.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "qorAbsLogicManager.h"
#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIdFactory.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorMessagePresenter.h"
#include "qorStorageElement.h"
#include "qorTransform.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEOutputWrappedMeter.h"
#include "qorVMESurfaceParametric.h"
#include "qorWrappedMeterSurface.h"

#include <vtkAppendPolyData.h>
#include <vtkCell.h>
#include <vtkClipPolyData.h>
#include <vtkCutter.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPlane.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "qorVMEWrappedMeter.xpm"

namespace
{
/** The links that are never middle points. */
bool qorWrappedMeterIsFixedLink(const char *name)
{
  // These four names are compared against a link name; any other link name of the meter counts as
  // a middle point.
  for (const char *fixed : { "StartVME", "EndVME1", "EndVME2", "WrappedVME" })
  {
    if (qorString::Equals(name, fixed))
    {
      return true;
    }
  }
  return false;
}

/** How many numbers, or other words, the stored text holds. */
int qorWrappedMeterCountWords(const char *text)
{
  // A null text reads as empty and gives 0; "12 30 2" gives 3, because words are split on
  // whitespace.
  std::istringstream stream(text ? text : "");
  int words = 0;
  std::string word;
  while (stream >> word)
  {
    ++words;
  }
  return words;
}

// The Euclidean distance, taken as the square root of vtkMath's squared distance.
double qorWrappedMeterLength(const double a[3], const double b[3])
{
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
}

/** Switches VTK's warning display off for one update and restores what it was. */
class qorWrappedMeterQuietVTK
{
public:
  // The flag is saved before warnings are turned off, so the destructor restores the earlier
  // setting on every return path of an update.
  qorWrappedMeterQuietVTK()
    : m_Previous(vtkObject::GetGlobalWarningDisplay())
  {
    vtkObject::GlobalWarningDisplayOff();
  }
  ~qorWrappedMeterQuietVTK() { vtkObject::SetGlobalWarningDisplay(m_Previous); }
  // Copies are deleted so that the saved flag is restored exactly once.
  qorWrappedMeterQuietVTK(const qorWrappedMeterQuietVTK &) = delete;
  qorWrappedMeterQuietVTK &operator=(const qorWrappedMeterQuietVTK &) = delete;

private:
  int m_Previous;
};

/** Reads column `column` of the rotation of a 4 x 4 matrix. */
void qorWrappedMeterAxis(vtkMatrix4x4 *matrix, int column, double axis[3])
{
  // Only rows 0 to 2 of the column are read, so the translation row and the bottom row are left
  // out.
  for (int i = 0; i < 3; ++i)
  {
    axis[i] = matrix->GetElement(i, column);
  }
}

// Indexed 0 start, 1 end, 2 wrapped. OnEvent indexes it by id - ID_START_METER_LINK, and CreateGui
// pairs it with the three name fields in the same order.
const char *const qorWrappedMeterLinkNames[] = { "StartVME", "EndVME1", "WrappedVME" };
} // namespace

// Filled by PrepareWrap, with every point in the meter's frame: S is the start, E the end, and W
// the centre of the wrapped surface.
struct qorVMEWrappedMeter::WrapScene
{
  double S[3];
  double E[3];
  double W[3];
  // True only when S-E crossed with S-W is exactly the zero vector; there is no tolerance.
  bool Collinear = false;
  /** The wrapped node's absolute rotation, by columns X, Y, Z. */
  double Axes[3][3];
  // The wrapped surface after it has been moved into the meter's frame.
  qorWrappedMeterSurface Surface;
};

// Registers the event id under this string. InternalUpdateManual fires it when the distance
// reaches the threshold.
qorIdFactoryDefineIdAccessor(qorVMEWrappedMeter,
                             GetLengthThresholdEventId,
                             "qorVMEWrappedMeter::LENGTH_THRESHOLD_EVENT")

  qorVMEWrappedMeter::qorVMEWrappedMeter()
  : m_Transform(qorTransform::New())
  , m_LineSource1(vtkSmartPointer<vtkLineSource>::New())
  , m_LineSource2(vtkSmartPointer<vtkLineSource>::New())
  , m_AppendPolyData(vtkSmartPointer<vtkAppendPolyData>::New())
  , m_Path(vtkSmartPointer<vtkPolyData>::New())
  , m_ScratchTransform(qorTransform::New())
  , m_PlaneSource(vtkSmartPointer<vtkPlaneSource>::New())
  , m_CutPlane(vtkSmartPointer<vtkPlane>::New())
  , m_Cutter(vtkSmartPointer<vtkCutter>::New())
  , m_ClipPlane(vtkSmartPointer<vtkPlane>::New())
  , m_Clipper(vtkSmartPointer<vtkClipPolyData>::New())
{
  // The output shares m_Transform, so SetMatrix on the meter moves the output's pose too.
  qorVMEOutputWrappedMeter *output = qorVMEOutputWrappedMeter::New();
  output->SetTransform(m_Transform);
  SetOutput(output);

  // These two initial connections are dropped by the first update, which rebuilds the inputs each
  // time.
  m_AppendPolyData->AddInputConnection(m_LineSource1->GetOutputPort());
  m_AppendPolyData->AddInputConnection(m_LineSource2->GetOutputPort());

  m_DependsOnLinkedNode = true;
  qorDataPipeCustom *pipe = qorDataPipeCustom::New();
  // The path is drawn in the meter's frame: it changes when the meter moves.
  pipe->SetDependOnAbsPose(true);
  pipe->Modified();
  // The custom pipe accepts any node.
  qorMayFail({ SetDataPipe(pipe) });
  // m_Path stays the pipe's input for the node's lifetime. TakePath overwrites its contents in
  // place, so this connection never has to be renewed.
  pipe->SetInput(m_Path);

  // The cutter slices the wrapped surface with m_CutPlane, and the clipper keeps one side of that
  // slice with m_ClipPlane. Together they make the arc used by BuildWrappedPath.
  m_Cutter->SetCutFunction(m_CutPlane);
  m_Clipper->SetInputConnection(m_Cutter->GetOutputPort());
  m_Clipper->SetClipFunction(m_ClipPlane);
}

qorVMEWrappedMeter::~qorVMEWrappedMeter()
{
  SetOutput(nullptr);
}

// ---------------------------------------------------------------------------------------
// Copies and comparison

bool qorVMEWrappedMeter::CanCopy(qorVME *node)
{
  // SafeDownCast also accepts subclasses of the meter.
  return qorVMEWrappedMeter::SafeDownCast(node) != nullptr;
}

// The base copy runs first; if it fails, none of this class's state is copied.
qorResult qorVMEWrappedMeter::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  const qorVMEWrappedMeter *other = qorVMEWrappedMeter::SafeDownCast(source);
  // The matrix is passed by value, so the two meters do not share a transform.
  m_Transform->SetMatrix(*other->m_Transform->GetMatrix());
  // The base copied the middle points' links: their order comes along, or none would match.
  m_WrapMode = other->m_WrapMode;
  m_WrapSide = other->m_WrapSide;
  m_WrapReverse = other->m_WrapReverse;
  // Names and ids are both copied, so a live list and a restored but not yet rebuilt order both
  // carry over.
  m_MiddlePointNames = other->m_MiddlePointNames;
  m_MiddlePointIds = other->m_MiddlePointIds;
  // The base copy gave the node a fresh custom pipe, without input.
  if (qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe))
  {
    // This node's own m_Path is reconnected, but no path data is copied; the next update rebuilds
    // it.
    pipe->SetDependOnAbsPose(true);
    pipe->SetInput(m_Path);
  }
  Modified();
  return QOR_OK;
}

bool qorVMEWrappedMeter::Equals(qorVME *node)
{
  // A null node or a node of another type fails at once.
  qorVMEWrappedMeter *other = qorVMEWrappedMeter::SafeDownCast(node);
  // The base compares every link, by name and node.
  if (!other || !qorVME::Equals(node) ||
      !m_Transform->GetMatrix()->Equals(other->m_Transform->GetMatrix()) ||
      m_WrapMode != other->m_WrapMode || m_WrapSide != other->m_WrapSide ||
      m_WrapReverse != other->m_WrapReverse)
  {
    return false;
  }
  // A meter read back from a document knows its middle points by their stored order only.
  for (qorVMEWrappedMeter *meter : { this, other })
  {
    // Both lists are rebuilt when empty, so Equals can change the name lists of either meter.
    if (meter->m_MiddlePointNames.empty())
    {
      meter->RebuildMiddlePointNames();
    }
  }
  // Order counts: the same names in another order compare unequal.
  return m_MiddlePointNames == other->m_MiddlePointNames;
}

// ---------------------------------------------------------------------------------------
// Pose, settings and links

void qorVMEWrappedMeter::SetMatrix(const qorMatrix &matrix)
{
  // Modified makes the next update redraw the path in the new frame.
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMEWrappedMeter::GetLocalTimeStamps(std::vector<double> &stamps)
{
  // The meter reports no time stamps of its own.
  stamps.clear();
}

jyaMeter *qorVMEWrappedMeter::GetMeterAttributes()
{
  // The attribute is created under "MeterAttributes" on first request, so the getters below never
  // see null.
  return GetOrMakeAttribute<jyaMeter>("MeterAttributes");
}

int qorVMEWrappedMeter::GetMeterMode()
{
  return GetMeterAttributes()->m_MeterMode;
}

int qorVMEWrappedMeter::GetMeterCapping()
{
  return GetMeterAttributes()->m_Capping;
}

int qorVMEWrappedMeter::GetMeterMeasureType()
{
  return GetMeterAttributes()->m_MeasureType;
}

void qorVMEWrappedMeter::SetWrapMode(int mode)
{
  // Modified marks the node so that the next update recomputes with the new mode.
  m_WrapMode = mode;
  Modified();
}

void qorVMEWrappedMeter::SetWrapSide(int side)
{
  m_WrapSide = side;
  Modified();
}

void qorVMEWrappedMeter::SetWrapReverse(int reverse)
{
  m_WrapReverse = reverse;
  Modified();
}

void qorVMEWrappedMeter::SetMeterLink(const char *name, qorVME *node)
{
  // The link is set for fixed names too. Only other names join the middle-point list, appended at
  // the end and only once.
  SetLink(name, node);
  // A middle point is known by its link's name: for a landmark, the cloud is linked under it.
  if (node && name && !qorWrappedMeterIsFixedLink(name) &&
      std::find(m_MiddlePointNames.begin(), m_MiddlePointNames.end(), name) ==
        m_MiddlePointNames.end())
  {
    m_MiddlePointNames.emplace_back(name);
  }
}

void qorVMEWrappedMeter::RemoveMeterLink(const char *name)
{
  // The link is removed for every name; only a middle-point name is also removed from the list.
  RemoveLink(name);
  if (!name || qorWrappedMeterIsFixedLink(name))
  {
    return;
  }
  const auto it = std::find(m_MiddlePointNames.begin(), m_MiddlePointNames.end(), name);
  if (it != m_MiddlePointNames.end())
  {
    m_MiddlePointNames.erase(it);
  }
}

qorVME *qorVMEWrappedMeter::GetMiddlePointVME(int index)
{
  // Out-of-range indices give null, and so does a name whose link has no node.
  if (index < 0 || index >= static_cast<int>(m_MiddlePointNames.size()))
  {
    return nullptr;
  }
  return GetLink(m_MiddlePointNames[static_cast<size_t>(index)]);
}

const double *qorVMEWrappedMeter::GetWrappedPoint(int index) const
{
  // Indexes the world points computed by the last manual update, which are cleared when that
  // update fails, not the list of names.
  if (index < 0 || index >= static_cast<int>(m_MiddlePoints.size()))
  {
    return nullptr;
  }
  return m_MiddlePoints[static_cast<size_t>(index)].data();
}

// Reads the stored ids in order. For ids {12, 30, 2}, where 12 is a plain node and 30 a cloud, the
// names become the link name of 12 and then the name of landmark 2 of cloud 30.
void qorVMEWrappedMeter::RebuildMiddlePointNames()
{
  m_MiddlePointNames.clear();
  const size_t count = m_MiddlePointIds.size();
  for (size_t a = 0; a < count; ++a)
  {
    // Only non-fixed links are searched, and the first link whose node carries the id wins.
    const qorVMELinks::LinkMap &links = GetLinks();
    auto match = links.end();
    for (auto it = links.begin(); it != links.end(); ++it)
    {
      qorVME *target = qorWrappedMeterIsFixedLink(it->first) ? nullptr : GetLink(it->first);
      if (target && target->GetId() == m_MiddlePointIds[a])
      {
        match = it;
        break;
      }
    }
    if (match == links.end())
    {
      // An id that matches no link adds no name.
      continue;
    }
    if (qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(match->second.Node))
    {
      // A cloud is followed by its landmark's index.
      if (++a >= count)
      {
        qorWarningMacro("The middle points of " << GetName()
                                                << " end without the index of a landmark");
        break;
      }
      // The landmark is looked up by the index that follows the cloud id; if no landmark is found,
      // no name is added.
      if (qorVMELandmark *landmark = cloud->GetLandmark(m_MiddlePointIds[a]))
      {
        m_MiddlePointNames.emplace_back(landmark->GetName());
      }
    }
    else
    {
      // The link's own name: the node may have been renamed since it was linked.
      m_MiddlePointNames.push_back(match->first);
    }
  }
}

// The inverse of RebuildMiddlePointNames: names whose link has no node are left out, and each
// cloud id is followed by a landmark index.
std::vector<int> qorVMEWrappedMeter::MakeMiddlePointIds()
{
  std::vector<int> ids;
  for (size_t i = 0; i < m_MiddlePointNames.size(); ++i)
  {
    qorVME *target = GetMiddlePointVME(static_cast<int>(i));
    if (!target)
    {
      continue;
    }
    ids.push_back(target->GetId());
    if (qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(target))
    {
      // The last landmark of the name; -1 when the cloud has none.
      int index = -1;
      // Every landmark is scanned, so with duplicate names the last index wins.
      for (int l = 0; l < cloud->GetNumberOfLandmarks(); ++l)
      {
        const char *name = cloud->GetLandmarkName(l);
        if (name && m_MiddlePointNames[i] == name)
        {
          index = l;
        }
      }
      ids.push_back(index);
    }
  }
  return ids;
}

// True only when each non-fixed link has a node and appears in the list, and the counts agree.
// With links A and B and the list {A, B, C}, the count test gives 2 != 3, so the result is false.
bool qorVMEWrappedMeter::CheckMiddlePointLinks()
{
  size_t links = 0;
  for (const auto &entry : GetLinks())
  {
    if (qorWrappedMeterIsFixedLink(entry.first))
    {
      continue;
    }
    if (!GetLink(entry.first) ||
        std::find(m_MiddlePointNames.begin(), m_MiddlePointNames.end(), entry.first) ==
          m_MiddlePointNames.end())
    {
      return false;
    }
    ++links;
  }
  return links == m_MiddlePointNames.size();
}

// ---------------------------------------------------------------------------------------
// Measuring

qorResult qorVMEWrappedMeter::InternalInitialize()
{
  // The base initializes first; the material attribute is added only when none exists yet.
  if (qorVME::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  if (!GetAttribute("MaterialAttributes"))
  {
    jyaMaterial *material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
  }
  return QOR_OK;
}

void qorVMEWrappedMeter::InternalPreUpdate()
{
  // Makes sure the meter attributes exist before the update reads them.
  GetMeterAttributes();
}

void qorVMEWrappedMeter::InternalUpdate()
{
  // Any other value leaves the path and the distance as they were.
  switch (m_WrapMode)
  {
    case MANUAL_WRAP:
      InternalUpdateManual();
      break;
    case AUTOMATED_WRAP:
      InternalUpdateAutomated();
      break;
    case QTB_AUTOMATED_WRAP:
      InternalUpdateQTBAutomated();
      break;
    default:
      break;
  }
}

// With no inputs the path is emptied instead of updating the append filter. DeepCopy keeps the
// same m_Path object that the pipe holds.
void qorVMEWrappedMeter::TakePath()
{
  if (m_AppendPolyData->GetNumberOfInputConnections(0) == 0)
  {
    m_Path->Initialize();
    return;
  }
  m_AppendPolyData->Update();
  m_Path->DeepCopy(m_AppendPolyData->GetOutput());
}

void qorVMEWrappedMeter::InternalUpdateManual()
{
  // After a restore the list is empty and is rebuilt from the stored ids.
  if (m_MiddlePointNames.empty())
  {
    RebuildMiddlePointNames();
  }
  jyaMeter *settings = GetMeterAttributes();
  // The event flag follows the generate-event setting on every update. For the threshold below,
  // with DeltaPercent 10.7 and InitMeasure 50, the result is (100 + 10) * 50 / 100 = 55.
  settings->m_ThresholdEvent = settings->m_GenerateEvent;
  // Whole percents count; the percentage the user gave stays as it is. Scaled by whole
  // hundreds, so that 10 % over 100 is exactly 110.
  const double threshold =
    (100 + std::trunc(settings->m_DeltaPercent)) * settings->m_InitMeasure / 100;
  // Only meter mode 0 measures. Other modes return before anything is cleared, so the old path,
  // distance and points stay, and no event fires.
  if (settings->m_MeterMode != 0)
  {
    return;
  }

  qorVME *start = GetLink("StartVME");
  qorVME *end = GetLink("EndVME1");
  // If any link is missing, the loop below is skipped, and the distance becomes -1.
  bool measured = CheckMiddlePointLinks() && start && start->GetOutput() && end && end->GetOutput();
  // The inputs, points and segment sources are cleared before each rebuild.
  m_AppendPolyData->RemoveAllInputConnections(0);
  m_MiddlePoints.clear();
  m_SegmentLines.clear();

  // The loop stops at the first point that cannot be located.
  for (size_t i = 0; measured && i < m_MiddlePointNames.size(); ++i)
  {
    qorVME *target = GetMiddlePointVME(static_cast<int>(i));
    std::array<double, 3> point = { 0, 0, 0 };
    if (qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(target))
    {
      // A landmark that left the cloud is as missing as a deleted node.
      const int index = cloud->FindLandmarkIndex(m_MiddlePointNames[i]);
      // Succeeds only if the landmark is found by name and its point can be read.
      measured = index >= 0 && cloud->GetPoint(index, point.data(), -1) == QOR_OK;
      if (measured)
      {
        // The cloud's points lie in its own frame.
        m_ScratchTransform->SetMatrix(*cloud->GetOutput()->GetAbsMatrix());
        // The cloud's absolute matrix takes the point into world coordinates.
        m_ScratchTransform->InternalTransformPoint(point.data(), point.data());
      }
    }
    else if (qorVMEOutput *output = target ? target->GetOutput() : nullptr)
    {
      output->GetAbsPose(point.data(), nullptr, -1);
    }
    else
    {
      measured = false;
    }
    // The point is pushed even when locating it failed; the failure branch below clears the list.
    m_MiddlePoints.push_back(point);
  }

  if (measured)
  {
    start->GetOutput()->GetAbsPose(m_StartPoint, nullptr, -1);
    end->GetOutput()->GetAbsPose(m_EndPoint, nullptr, -1);
    // The distance sums world segments from the start, through each middle point in order, to the
    // end. Start (0,0,0), middle (3,4,0) and end (3,4,12) give 5 + 12 = 17.
    const double *previous = m_StartPoint;
    m_Distance = 0;
    for (const std::array<double, 3> &point : m_MiddlePoints)
    {
      m_Distance += qorWrappedMeterLength(previous, point.data());
      previous = point.data();
    }
    m_Distance += qorWrappedMeterLength(previous, m_EndPoint);
    // Measure type 1 reports the change from InitMeasure: with the 17 above and an InitMeasure of
    // 15, the result is 2.
    if (settings->m_MeasureType == 1)
    {
      m_Distance -= settings->m_InitMeasure;
    }

    // The path is drawn in the meter's own frame.
    m_ScratchTransform->SetMatrix(*GetOutput()->GetAbsMatrix());
    // After Invert, the transform maps world points into the meter's frame.
    m_ScratchTransform->Invert();
    std::vector<std::array<double, 3>> local;
    local.reserve(m_MiddlePoints.size() + 2);
    // local[0] is the start, local[1] the end, and local[2] onward the middle points in order.
    for (const double *world : { m_StartPoint, m_EndPoint })
    {
      local.emplace_back();
      m_ScratchTransform->InternalTransformPoint(world, local.back().data());
    }
    for (const std::array<double, 3> &world : m_MiddlePoints)
    {
      local.emplace_back();
      m_ScratchTransform->InternalTransformPoint(world.data(), local.back().data());
    }
    const double *localStart = local[0].data();
    const double *localEnd = local[1].data();
    if (m_MiddlePoints.empty())
    {
      m_LineSource2->SetPoint1(localStart);
      m_LineSource2->SetPoint2(localStart);
      m_LineSource1->SetPoint1(localStart);
      m_LineSource1->SetPoint2(localEnd);
      m_AppendPolyData->AddInputConnection(m_LineSource1->GetOutputPort());
      m_AppendPolyData->AddInputConnection(m_LineSource2->GetOutputPort());
    }
    else
    {
      const double *from = localStart;
      // i runs from 2 to size, and at i == size the target is the end. Two middle points give
      // three segments: start to m1, m1 to m2, and m2 to end.
      for (size_t i = 2; i <= local.size(); ++i)
      {
        const double *to = i < local.size() ? local[i].data() : localEnd;
        vtkSmartPointer<vtkLineSource> segment = vtkSmartPointer<vtkLineSource>::New();
        segment->SetPoint1(from);
        segment->SetPoint2(to);
        m_AppendPolyData->AddInputConnection(segment->GetOutputPort());
        // The per-segment sources are held in m_SegmentLines until the next update clears them.
        m_SegmentLines.push_back(segment);
        from = to;
      }
    }
    m_AppendPolyData->Modified();
  }
  else
  {
    m_MiddlePoints.clear();
    // -1 marks a failed measure, and the threshold test below skips negative values.
    m_Distance = -1;
  }
  // With no inputs, this empties the path.
  TakePath();

  // The data update event fires after every manual update in meter mode 0, failed ones included.
  InvokeEvent(this, VME_OUTPUT_DATA_UPDATE);
  // The event fires only for measure type 0, with events enabled, a valid distance, and a distance
  // at or above the threshold.
  if (settings->m_MeasureType == 0 && settings->m_ThresholdEvent > 0 && m_Distance >= 0 &&
      m_Distance >= threshold)
  {
    InvokeEvent(this, GetLengthThresholdEventId());
  }
}

// ---------------------------------------------------------------------------------------
// Automated wraps

bool qorVMEWrappedMeter::PrepareWrap(WrapScene &scene)
{
  // Returns true only when a wrap is possible. On false, a path has already been published: an
  // empty one when links are missing, otherwise a straight one.
  qorVME *start = GetLink("StartVME");
  qorVME *end = GetLink("EndVME1");
  qorVME *wrapped = GetLink("WrappedVME");
  m_AppendPolyData->RemoveAllInputConnections(0);
  std::fill(m_FirstTangentPoint, m_FirstTangentPoint + 3, 0.0);
  std::fill(m_LastTangentPoint, m_LastTangentPoint + 3, 0.0);
  // If any of the three links or its output is missing, the distance becomes -1 and the path is
  // emptied, with no data update event.
  if (!start || !start->GetOutput() || !end || !end->GetOutput() || !wrapped ||
      !wrapped->GetOutput())
  {
    m_Distance = -1;
    TakePath();
    return false;
  }
  start->GetOutput()->GetAbsPose(m_StartPoint, nullptr, -1);
  end->GetOutput()->GetAbsPose(m_EndPoint, nullptr, -1);
  wrapped->GetOutput()->GetAbsPose(m_WrappedCenter, nullptr, -1);
  // The surface output is updated so that its data and bounds are current.
  wrapped->GetOutput()->Update();
  vtkPolyData *data = vtkPolyData::SafeDownCast(wrapped->GetOutput()->GetVTKData());
  if (data)
  {
    // The box centre is in the surface's frame; only as a shift, the rotation is left out.
    double bounds[6];
    data->GetBounds(bounds);
    for (int i = 0; i < 3; ++i)
    {
      // A pose at (10,0,0) with x bounds 0 to 4 puts the centre at x = 12.
      m_WrappedCenter[i] += (bounds[2 * i] + bounds[2 * i + 1]) / 2;
    }
  }

  m_Distance = 0;
  // From here on, m_ScratchTransform maps world coordinates into the meter's frame, and toMeter
  // below reuses it.
  m_ScratchTransform->SetMatrix(*GetOutput()->GetAbsMatrix());
  m_ScratchTransform->Invert();
  m_ScratchTransform->InternalTransformPoint(m_StartPoint, scene.S);
  m_ScratchTransform->InternalTransformPoint(m_EndPoint, scene.E);
  m_ScratchTransform->InternalTransformPoint(m_WrappedCenter, scene.W);
  double se[3], sw[3], normal[3];
  vtkMath::Subtract(scene.S, scene.E, se);
  vtkMath::Subtract(scene.S, scene.W, sw);
  vtkMath::Cross(se, sw, normal);
  scene.Collinear = normal[0] == 0 && normal[1] == 0 && normal[2] == 0;

  // Each column is one of the surface's axes in world coordinates; the modes use Y and Z.
  vtkMatrix4x4 *wrappedMatrix = wrapped->GetOutput()->GetAbsMatrix()->GetVTKMatrix();
  for (int c = 0; c < 3; ++c)
  {
    qorWrappedMeterAxis(wrappedMatrix, c, scene.Axes[c]);
  }
  // The surface from its own frame into the meter's.
  vtkNew<vtkTransform> toMeter;
  // With PostMultiply, the surface's own matrix applies first and the world-to-meter matrix after
  // it.
  toMeter->PostMultiply();
  toMeter->SetMatrix(wrappedMatrix);
  toMeter->Concatenate(m_ScratchTransform->GetMatrix()->GetVTKMatrix());
  vtkNew<vtkPolyData> moved;
  // If the output holds no polydata, an empty surface is passed on, and SetSurface decides what
  // that means.
  if (data)
  {
    vtkNew<vtkTransformPolyDataFilter> move;
    move->SetInputData(data);
    move->SetTransform(toMeter);
    move->Update();
    moved->ShallowCopy(move->GetOutput());
  }
  if (!scene.Surface.SetSurface(moved))
  {
    BuildStraightPath(scene.S, scene.E);
    return false;
  }
  // Only a line between two ends outside the surface, not through its centre, wraps.
  if (!scene.Surface.IsOutside(scene.S) || !scene.Surface.IsOutside(scene.E) || scene.Collinear)
  {
    BuildStraightPath(scene.S, scene.E);
    return false;
  }
  return true;
}

// Draws the single segment s-e and measures its length between the meter-frame points given.
void qorVMEWrappedMeter::BuildStraightPath(const double s[3], const double e[3])
{
  m_LineSource1->SetPoint1(s);
  m_LineSource1->SetPoint2(e);
  m_AppendPolyData->AddInputConnection(m_LineSource1->GetOutputPort());
  m_Distance = qorWrappedMeterLength(s, e);
  TakePath();
  InvokeEvent(this, VME_OUTPUT_DATA_UPDATE);
}

// The path runs S to t1, then along the arc on the surface, then t2 to E. The distance is the two
// straight parts plus the arc.
void qorVMEWrappedMeter::BuildWrappedPath(const WrapScene &scene,
                                          const double t1[3],
                                          const double t2[3],
                                          bool chooseSide)
{
  m_Distance = qorWrappedMeterLength(t2, scene.E) + qorWrappedMeterLength(scene.S, t1);
  // The plane through W, t1 and t2 gives the normal of the cutting plane, which also passes
  // through W.
  m_PlaneSource->SetOrigin(scene.W[0], scene.W[1], scene.W[2]);
  m_PlaneSource->SetPoint1(t1[0], t1[1], t1[2]);
  m_PlaneSource->SetPoint2(t2[0], t2[1], t2[2]);
  m_CutPlane->SetOrigin(scene.W[0], scene.W[1], scene.W[2]);
  m_CutPlane->SetNormal(m_PlaneSource->GetNormal());
  // Slices the moved surface in that plane.
  m_Cutter->SetInputData(scene.Surface.GetSurface());

  double m[3], v[3];
  for (int i = 0; i < 3; ++i)
  {
    // m is the midpoint of the chord t1-t2, and v points from W to m.
    m[i] = (t1[i] + t2[i]) / 2;
    v[i] = m[i] - scene.W[i];
  }
  // The path is left empty and no data update event fires; the distance keeps only the two
  // straight parts.
  if (v[0] == 0 && v[1] == 0 && v[2] == 0)
  {
    // The chord passes through the centre: neither arc is the nearer one.
    TakePath();
    return;
  }
  // The clipper keeps the side the normal points to. With v as it is, that is the arc beyond the
  // chord, away from W; a reversed v keeps the other arc.
  if (chooseSide)
  {
    vtkMath::Normalize(v);
    if (ReversesArc(scene.S, scene.E, t1, t2, v))
    {
      vtkMath::MultiplyScalar(v, -1.0);
    }
  }
  m_ClipPlane->SetOrigin(m);
  m_ClipPlane->SetNormal(v);
  m_Clipper->Update();
  vtkPolyData *arc = m_Clipper->GetOutput();
  // Each cell adds the diagonal of its bounding box. For a straight line cell from (0,0,0) to
  // (3,4,0), that diagonal is its length, 5.
  for (vtkIdType c = 0; c < arc->GetNumberOfCells(); ++c)
  {
    double b[6];
    arc->GetCellBounds(c, b);
    const double low[3] = { b[0], b[2], b[4] };
    const double high[3] = { b[1], b[3], b[5] };
    m_Distance += qorWrappedMeterLength(low, high);
  }
  // The tangent points are kept for Print; PrepareWrap zeroes them.
  std::copy(t1, t1 + 3, m_FirstTangentPoint);
  std::copy(t2, t2 + 3, m_LastTangentPoint);
  m_LineSource1->SetPoint1(scene.S);
  m_LineSource1->SetPoint2(t1);
  m_LineSource2->SetPoint1(t2);
  m_LineSource2->SetPoint2(scene.E);
  m_AppendPolyData->AddInputConnection(m_LineSource1->GetOutputPort());
  m_AppendPolyData->AddInputConnection(m_LineSource2->GetOutputPort());
  // The live clipper output is connected, so TakePath copies the arc together with the two lines.
  m_AppendPolyData->AddInputConnection(m_Clipper->GetOutputPort());
  TakePath();
  InvokeEvent(this, VME_OUTPUT_DATA_UPDATE);
}

void qorVMEWrappedMeter::InternalUpdateAutomated()
{
  WrapScene scene;
  // VTK warnings stay off for the whole update and are restored on every return.
  const qorWrappedMeterQuietVTK quiet;
  if (!PrepareWrap(scene))
  {
    return;
  }
  const int crossings = scene.Surface.Crossings(scene.S, scene.E);
  double t = 0;
  double x[3];
  // Intersects the segment S-E with the plane through W whose normal is the surface's Z axis; x is
  // the meeting point.
  const bool hit = vtkPlane::IntersectWithLine(scene.S, scene.E, scene.Axes[2], scene.W, t, x);
  // The path stays straight unless the segment crosses the surface, or meets that plane at a point
  // whose y lies below W's y.
  if (crossings == 0 && !(hit && x[1] < scene.W[1]))
  {
    BuildStraightPath(scene.S, scene.E);
    return;
  }

  // m_WrapSide selects the sweep direction: +1 when set, -1 otherwise.
  const double side = m_WrapSide != 0 ? 1 : -1;
  double tangents[2][3];
  // Sweep 0 runs from S with E as the target, and sweep 1 from E with S as the target.
  const double *ends[2][2] = { { scene.S, scene.E }, { scene.E, scene.S } };
  vtkNew<vtkPoints> found;
  for (int sweep = 0; sweep < 2; ++sweep)
  {
    const double *a = ends[sweep][0];
    const double *b = ends[sweep][1];
    double f[3], af[3], fb[3], across[3], d[3];
    for (int i = 0; i < 3; ++i)
    {
      // f lies on the ray from a through W, three times as far past W as a is from W. With a =
      // (0,0,0) and W = (1,0,0), f = (4,0,0).
      f[i] = scene.W[i] + 3 * (scene.W[i] - a[i]);
    }
    // In the plane of a, f and b, across the segment, towards b.
    vtkMath::Subtract(f, a, af);
    vtkMath::Subtract(b, f, fb);
    vtkMath::Cross(af, fb, across);
    // d lies in the plane of a, f and b, perpendicular to af, on b's side of it.
    vtkMath::Cross(across, af, d);
    vtkMath::Normalize(d);
    // If either sweep finds no point, the whole path falls back to a straight line.
    if (!scene.Surface.Sweep(a, f, d, side, found))
    {
      BuildStraightPath(scene.S, scene.E);
      return;
    }
    // The first point found is taken as the tangent point.
    found->GetPoint(0, tangents[sweep]);
  }
  // No side choice is made here: the clip normal keeps the arc beyond the chord.
  BuildWrappedPath(scene, tangents[0], tangents[1], false);
}

bool qorVMEWrappedMeter::ReversesArc(const double s[3],
                                     const double e[3],
                                     const double t1[3],
                                     const double t2[3],
                                     const double v[3])
{
  // r adds the directions E to t2 and S to t1. When r points against v and the two directions are
  // not nearly parallel, the arc is reversed.
  double p[3], q[3], r[3], k[3];
  vtkMath::Subtract(t2, e, p);
  vtkMath::Subtract(t1, s, q);
  vtkMath::Add(p, q, r);
  vtkMath::Normalize(r);
  const double side = vtkMath::Dot(r, v);
  vtkMath::Normalize(p);
  vtkMath::Normalize(q);
  // k is the cross product of the two unit directions, which is near zero when they are at close
  // to 0 or 180 degrees.
  vtkMath::Cross(q, p, k);
  // Segments turned against each other are far from parallel, whatever the sign.
  const bool nearlyParallel =
    std::fabs(k[0]) < 0.05 && std::fabs(k[1]) < 0.05 && std::fabs(k[2]) < 0.05;
  // With q = (1,0,0) and p = (-1,0,0), k is zero, so the result is false even when side < 0.
  return side < 0 && !nearlyParallel;
}

void qorVMEWrappedMeter::InternalUpdateQTBAutomated()
{
  WrapScene scene;
  const qorWrappedMeterQuietVTK quiet;
  if (!PrepareWrap(scene))
  {
    return;
  }
  const int crossings = scene.Surface.Crossings(scene.S, scene.E);
  // The y component of the direction from the line S E towards the centre.
  double es[3], ws[3], across[3], towards[3];
  vtkMath::Subtract(scene.E, scene.S, es);
  vtkMath::Subtract(scene.W, scene.S, ws);
  vtkMath::Cross(es, ws, across);
  // towards lies in the plane S, E, W, perpendicular to S-E and pointing to W's side.
  vtkMath::Cross(across, es, towards);
  // The path stays straight when towards has no positive part along the surface's Y axis and the
  // segment does not cross the surface.
  if (vtkMath::Dot(scene.Axes[1], towards) <= 0 && crossings == 0)
  {
    BuildStraightPath(scene.S, scene.E);
    return;
  }
  vtkNew<vtkPoints> first;
  vtkNew<vtkPoints> last;
  // The first tangent point is searched from S and the last from E; if either search fails, the
  // path is straight.
  if (!scene.Surface.FindTangentPoint(
        scene.S, scene.W, scene.E, true, first, scene.Axes[1], scene.Axes[2]) ||
      !scene.Surface.FindTangentPoint(
        scene.E, scene.W, scene.S, false, last, scene.Axes[1], scene.Axes[2]))
  {
    BuildStraightPath(scene.S, scene.E);
    return;
  }
  double t1[3], t2[3];
  first->GetPoint(0, t1);
  last->GetPoint(0, t2);
  // true lets ReversesArc choose which arc to keep.
  BuildWrappedPath(scene, t1, t2, true);
}

// ---------------------------------------------------------------------------------------
// Panel

bool qorVMEWrappedMeter::AcceptLinkedVME(qorVME *node)
{
  return node != nullptr;
}

bool qorVMEWrappedMeter::AcceptWrappedVME(qorVME *node)
{
  // Only parametric surfaces can be wrapped.
  return qorVMESurfaceParametric::SafeDownCast(node) != nullptr;
}

void qorVMEWrappedMeter::EnableMiddlePointControls(bool enable)
{
  if (!m_Gui)
  {
    return;
  }
  // Enables every id from ID_LISTBOX to ID_DOWN; the middle-point controls are editable only in
  // manual mode.
  for (int id = ID_LISTBOX; id <= ID_DOWN; ++id)
  {
    m_Gui->Enable(id, enable);
  }
}

qorGUI *qorVMEWrappedMeter::CreateGui()
{
  // The base call creates m_Gui, which the code below fills.
  qorVME::CreateGui();
  m_Gui->Divider(0);
  const wxString modes[] = { _("manual"), _("automated"), _("QTB_automated") };
  // The combo writes m_WrapMode directly: 0 manual, 1 automated, 2 QTB automated.
  m_Gui->Combo(ID_WRAP_MODE, _("wrap"), &m_WrapMode, 3, modes, _("Choose the meter mode"));
  m_Gui->Divider(0);
  qorString *names[] = { &m_StartName, &m_EndName, &m_WrappedName };
  for (int link = 0; link < 3; ++link)
  {
    // An unlinked slot shows "none".
    qorVME *target = GetLink(qorWrappedMeterLinkNames[link]);
    *names[link] = target ? qorString(target->GetName()) : qorString("none");
  }
  m_Gui->ButtonWithLabelVar(
    ID_START_METER_LINK, &m_StartName, _("Start"), _("Select the start vme for the meter"));
  m_Gui->ButtonWithLabelVar(
    ID_END1_METER_LINK, &m_EndName, _("End 1"), _("Select the end vme for point distance"));
  m_Gui->ButtonWithLabelVar(ID_WRAPPED_METER_LINK,
                            &m_WrappedName,
                            _("Wrapped"),
                            _("Select the vme representing Vme to be wrapped"));
  m_Gui->Bool(ID_WRAP_SIDE, "reverse direction", &m_WrapSide, true);
  // The wrapped link applies to both automated modes; the side switch only to mode 1.
  m_Gui->Enable(ID_WRAPPED_METER_LINK, m_WrapMode == 1 || m_WrapMode == 2);
  m_Gui->Enable(ID_WRAP_SIDE, m_WrapMode == 1);

  m_Gui->Label(_("MidPoints"), true);
  m_ListBox = m_Gui->ListBox(ID_LISTBOX, wxEmptyString, 60);
  // Names linked since the last store are not in the stored order yet: keep them.
  if (m_MiddlePointNames.empty())
  {
    RebuildMiddlePointNames();
  }
  for (const qorString &name : m_MiddlePointNames)
  {
    m_ListBox->Append(name.ToWx());
  }
  m_Gui->Button(ID_ADD_POINT, _("Add"));
  m_Gui->Button(ID_REMOVE_POINT, _("Remove"));
  m_Gui->Button(ID_UP, _("Up"));
  m_Gui->Button(ID_DOWN, _("Down"));
  EnableMiddlePointControls(m_WrapMode == 0);
  m_Gui->Divider(0);
  m_Gui->Divider(0);
  m_Gui->Divider(1);
  m_Gui->Divider(0);
  // Computes the path so the panel opens with a current measure.
  InternalUpdate();
  return m_Gui;
}

// The list box order becomes the path order.
void qorVMEWrappedMeter::TakeListOrder()
{
  m_MiddlePointNames.clear();
  for (unsigned int i = 0; i < m_ListBox->GetCount(); ++i)
  {
    m_MiddlePointNames.emplace_back(m_ListBox->GetString(i).utf8_str().data());
  }
}

void qorVMEWrappedMeter::SelectPoint(int index)
{
  m_ListBox->SetSelection(index);
  // The panel shows the selection it last read whenever it is refreshed.
  if (wxValidator *validator = m_ListBox->GetValidator())
  {
    // Reads the new selection into the bound variable.
    validator->TransferFromWindow();
  }
}

// Moves the selected entry by offset. With no selection, or a target outside the list (index 0
// moved by -1, say), nothing happens.
void qorVMEWrappedMeter::MoveSelectedPoint(int offset)
{
  const int selected = m_ListBox->GetSelection();
  const int target = selected + offset;
  if (selected == wxNOT_FOUND || target < 0 || target >= static_cast<int>(m_ListBox->GetCount()))
  {
    return;
  }
  const wxString text = m_ListBox->GetString(static_cast<unsigned int>(selected));
  m_ListBox->Delete(static_cast<unsigned int>(selected));
  m_ListBox->Insert(text, static_cast<unsigned int>(target));
  SelectPoint(target);
  // The list is read back so that the name order matches the new position.
  TakeListOrder();
  Modified();
  m_Gui->Update();
  InternalUpdate();
  qorEvent update(this, CAMERA_UPDATE);
  ForwardUpEvent(update);
}

// Handles only events sent by this node's panel with ids from ID_START_METER_LINK to ID_DOWN;
// everything else goes to the base.
void qorVMEWrappedMeter::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  const int id = event ? event->GetId() : 0;
  if (!e || !m_Gui || !m_ListBox || event->GetSender() != m_Gui || id < ID_START_METER_LINK ||
      id > ID_DOWN)
  {
    qorVME::OnEvent(event);
    return;
  }
  switch (id)
  {
    case ID_START_METER_LINK:
    case ID_END1_METER_LINK:
    case ID_WRAPPED_METER_LINK:
    {
      const bool wrapped = id == ID_WRAPPED_METER_LINK;
      // The wrapped slot accepts only parametric surfaces; the other slots accept any node.
      qorVME *chosen = AskForNode(_("Choose meter vme link"), wrapped ? &AcceptWrappedVME : &AcceptLinkedVME);
      if (chosen)
      {
        // id - ID_START_METER_LINK indexes the link-name table: 0 start, 1 end, 2 wrapped.
        const int link = id - ID_START_METER_LINK;
        SetMeterLink(qorWrappedMeterLinkNames[link], chosen);
        qorString *names[] = { &m_StartName, &m_EndName, &m_WrappedName };
        *names[link] = chosen->GetName();
        m_Gui->Update();
        InternalUpdate();
      }
      break;
    }
    case ID_WRAP_MODE:
      EnableMiddlePointControls(m_WrapMode == 0);
      m_Gui->Enable(ID_WRAPPED_METER_LINK, m_WrapMode == 1 || m_WrapMode == 2);
      m_Gui->Enable(ID_WRAP_SIDE, m_WrapMode == 1);
      Modified();
      InternalUpdate();
      // The incoming event is reused: its id becomes CAMERA_UPDATE and it is forwarded up.
      e->SetId(CAMERA_UPDATE);
      ForwardUpEvent(e);
      break;
    case ID_WRAP_SIDE:
    {
      Modified();
      InternalUpdate();
      qorEvent update(this, CAMERA_UPDATE);
      ForwardUpEvent(update);
      break;
    }
    case ID_ADD_POINT:
    {
      qorVME *chosen = AskForNode(_("Choose a vme"), &AcceptLinkedVME);
      if (!chosen)
      {
        break;
      }
      const qorString name = chosen->GetName();
      // A middle point is known by its name, so a second node with the same name is refused.
      if (m_ListBox->FindString(name.ToWx(), false) != wxNOT_FOUND)
      {
        qorMessagePresenter::GetPresenter()->Show(
          _("Can't introduce vme with the same name").utf8_str(),
          _("Message").utf8_str(),
          wxOK | wxCENTRE);
        break;
      }
      // A fixed name would replace the start, end or wrapped link instead of adding a middle
      // point.
      if (qorWrappedMeterIsFixedLink(name))
      {
        qorMessagePresenter::GetPresenter()->Show(
          _("Can't introduce vme with the name of StartVME or EndVME1 or EndVME2 or WrappedVME")
            .utf8_str(),
          _("Message").utf8_str(),
          wxOK | wxCENTRE);
        break;
      }
      // Links the node under its name and appends it to the path order.
      SetMeterLink(name, chosen);
      m_ListBox->Append(name.ToWx());
      // Selects the new last entry.
      SelectPoint(static_cast<int>(m_ListBox->GetCount()) - 1);
      m_Gui->Update();
      Modified();
      InternalUpdate();
      // The camera is reset only when a logic manager is available.
      if (qorAbsLogicManager *logic = GetLogicManager())
      {
        logic->CameraReset();
      }
      qorEvent update(this, CAMERA_UPDATE);
      ForwardUpEvent(update);
      m_Gui->Update();
      break;
    }
    case ID_REMOVE_POINT:
    {
      const int selected = m_ListBox->GetSelection();
      if (m_ListBox->GetCount() == 0 || selected == wxNOT_FOUND)
      {
        break;
      }
      // The link to remove is named by the text of the selected entry.
      RemoveMeterLink(m_ListBox->GetString(static_cast<unsigned int>(selected)).utf8_str().data());
      m_ListBox->Delete(static_cast<unsigned int>(selected));
      // The list is read back so that the names match the list box.
      TakeListOrder();
      Modified();
      InternalUpdate();
      qorEvent update(this, CAMERA_UPDATE);
      ForwardUpEvent(update);
      break;
    }
    case ID_UP:
      MoveSelectedPoint(-1);
      break;
    case ID_DOWN:
      MoveSelectedPoint(1);
      break;
    default:
      qorVME::OnEvent(event);
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Storage and printing

qorResult qorVMEWrappedMeter::InternalStore(qorStorageElement *element)
{
  // A meter read back and saved again knows its middle points by their stored order only.
  if (m_MiddlePointNames.empty())
  {
    RebuildMiddlePointNames();
  }
  // The base element and the matrix are stored first; the order is not stored if either fails.
  if (qorVME::InternalStore(element) != QOR_OK ||
      element->StoreMatrix("Transform", m_Transform->GetMatrix()) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // This also replaces the in-memory ids with the ones just built from the current names.
  m_MiddlePointIds = MakeMiddlePointIds();
  // The count covers ids, not names: each cloud adds one extra entry for its landmark index.
  const int count = static_cast<int>(m_MiddlePointIds.size());
  const bool failed =
    element->StoreInteger("OrderMiddlePointVmeNumberOfElements", count) != QOR_OK ||
    element->StoreIntVector("OrderMiddlePointVme", m_MiddlePointIds, count) != QOR_OK ||
    element->StoreInteger("WrapMode", m_WrapMode) != QOR_OK ||
    element->StoreInteger("WrapSide", m_WrapSide) != QOR_OK ||
    element->StoreInteger("WrapReverse", m_WrapReverse) != QOR_OK;
  return failed ? QOR_ERROR : QOR_OK;
}

qorResult qorVMEWrappedMeter::InternalRestore(qorStorageElement *element)
{
  // Restores the base state and the pose into m_Transform.
  if (RestoreWithPose(element, m_Transform) != QOR_OK)
  {
    return QOR_ERROR;
  }

  // The order is outside input: its count and its list must agree before a number is read.
  // Without a count there is no order.
  std::vector<int> ids;
  qorResult read = QOR_OK;
  // Without the count element, ids stay empty and no order is read.
  if (element->FindNestedElement("OrderMiddlePointVmeNumberOfElements"))
  {
    int count = 0;
    read |= element->RestoreInteger("OrderMiddlePointVmeNumberOfElements", count);
    qorString order;
    if (qorStorageElement *list = element->FindNestedElement("OrderMiddlePointVme"))
    {
      read |= list->RestoreText(order);
    }
    // Words are counted in the raw text. A count of 3 with text "12 30" gives 2 words, which is
    // refused.
    const int words = qorWrappedMeterCountWords(order.GetCStr());
    // A count of 0 with no words passes without reading a vector.
    if (count < 0 || words != count ||
        (count > 0 && element->RestoreIntVectorByName("OrderMiddlePointVme", ids, count) != QOR_OK))
    {
      qorWarningMacro("The middle points of " << GetName() << " are damaged: " << count
                                              << " announced, " << words << " stored");
      return QOR_ERROR;
    }
  }
  // The names are cleared so that the next use rebuilds them from these ids.
  m_MiddlePointIds = ids;
  m_MiddlePointNames.clear();

  // A missing key keeps the value; the element tells the log.
  read |= element->RestoreInteger("WrapMode", m_WrapMode);
  read |= element->RestoreInteger("WrapSide", m_WrapSide);
  read |= element->RestoreInteger("WrapReverse", m_WrapReverse);
  // What could not be read was logged; the check of the order above stands for the order.
  qorMayFail({ read });
  return QOR_OK;
}

void qorVMEWrappedMeter::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  const qorIndent indent(tabs);
  // Prints the last distance, which is -1 after a failed measure.
  os << indent << "Distance: " << m_Distance << std::endl;
  os << indent << "WrapMode: " << m_WrapMode << " WrapSide: " << m_WrapSide
     << " WrapReverse: " << m_WrapReverse << std::endl;
  os << indent << "Wrapped centre: " << m_WrappedCenter[0] << " " << m_WrappedCenter[1] << " "
     << m_WrappedCenter[2] << std::endl;
  os << indent << "Tangent points: " << m_FirstTangentPoint[0] << " " << m_FirstTangentPoint[1]
     << " " << m_FirstTangentPoint[2] << ", " << m_LastTangentPoint[0] << " "
     << m_LastTangentPoint[1] << " " << m_LastTangentPoint[2] << std::endl;
  os << indent << "Middle points:";
  for (const qorString &name : m_MiddlePointNames)
  {
    os << " " << name.GetCStr();
  }
  os << std::endl;
  // The matrix is printed one indent level deeper than the fields.
  m_Transform->GetMatrix()->Print(os, qorIndent(tabs).GetNextIndent().GetLevel());
}

const char *const *qorVMEWrappedMeter::GetIcon()
{
  return qorVMEWrappedMeter_xpm;
}
