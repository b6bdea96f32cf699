#include "qorVMEWrappedMeter.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "qorDataPipeCustom.h"
#include "qorIdFactory.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorStorageElement.h"
#include "qorTransform.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEOutputWrappedMeter.h"

#include <vtkAppendPolyData.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkPolyData.h>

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
  std::istringstream stream(text ? text : "");
  int words = 0;
  std::string word;
  while (stream >> word)
  {
    ++words;
  }
  return words;
}

double qorWrappedMeterLength(const double a[3], const double b[3])
{
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
}
} // namespace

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
{
  qorVMEOutputWrappedMeter *output = qorVMEOutputWrappedMeter::New();
  output->SetTransform(m_Transform);
  SetOutput(output);

  m_AppendPolyData->AddInputConnection(m_LineSource1->GetOutputPort());
  m_AppendPolyData->AddInputConnection(m_LineSource2->GetOutputPort());

  m_DependsOnLinkedNode = true;
  qorDataPipeCustom *pipe = qorDataPipeCustom::New();
  // The path is drawn in the meter's frame: it changes when the meter moves.
  pipe->SetDependOnAbsPose(true);
  pipe->Modified();
  // The custom pipe accepts any node.
  static_cast<void>(SetDataPipe(pipe));
  pipe->SetInput(m_Path);
}

qorVMEWrappedMeter::~qorVMEWrappedMeter()
{
  SetOutput(nullptr);
}

// ---------------------------------------------------------------------------------------
// Copies and comparison

bool qorVMEWrappedMeter::CanCopy(qorVME *node)
{
  return qorVMEWrappedMeter::SafeDownCast(node) != nullptr;
}

int qorVMEWrappedMeter::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  const qorVMEWrappedMeter *other = qorVMEWrappedMeter::SafeDownCast(source);
  m_Transform->SetMatrix(*other->m_Transform->GetMatrix());
  // The base copied the middle points' links: their order comes along, or none would match.
  m_WrapMode = other->m_WrapMode;
  m_WrapSide = other->m_WrapSide;
  m_WrapReverse = other->m_WrapReverse;
  m_MiddlePointNames = other->m_MiddlePointNames;
  m_MiddlePointIds = other->m_MiddlePointIds;
  // The base copy gave the node a fresh custom pipe, without input.
  if (qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe))
  {
    pipe->SetDependOnAbsPose(true);
    pipe->SetInput(m_Path);
  }
  Modified();
  return QOR_OK;
}

bool qorVMEWrappedMeter::Equals(qorVME *node)
{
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
    if (meter->m_MiddlePointNames.empty())
    {
      meter->RebuildMiddlePointNames();
    }
  }
  return m_MiddlePointNames == other->m_MiddlePointNames;
}

// ---------------------------------------------------------------------------------------
// Pose, settings and links

void qorVMEWrappedMeter::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMEWrappedMeter::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
}

jyaMeter *qorVMEWrappedMeter::GetMeterAttributes()
{
  jyaMeter *settings = jyaMeter::SafeDownCast(GetAttribute("MeterAttributes"));
  if (!settings)
  {
    settings = jyaMeter::New();
    SetAttribute("MeterAttributes", settings);
  }
  return settings;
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
  if (index < 0 || index >= static_cast<int>(m_MiddlePointNames.size()))
  {
    return nullptr;
  }
  return GetLink(m_MiddlePointNames[static_cast<size_t>(index)]);
}

const double *qorVMEWrappedMeter::GetWrappedPoint(int index) const
{
  if (index < 0 || index >= static_cast<int>(m_MiddlePoints.size()))
  {
    return nullptr;
  }
  return m_MiddlePoints[static_cast<size_t>(index)].data();
}

void qorVMEWrappedMeter::RebuildMiddlePointNames()
{
  m_MiddlePointNames.clear();
  const size_t count = m_MiddlePointIds.size();
  for (size_t a = 0; a < count; ++a)
  {
    const LinkMap &links = GetLinks();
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

int qorVMEWrappedMeter::InternalInitialize()
{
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
  GetMeterAttributes();
}

void qorVMEWrappedMeter::InternalUpdate()
{
  if (m_WrapMode == MANUAL_WRAP)
  {
    InternalUpdateManual();
  }
}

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
  if (m_MiddlePointNames.empty())
  {
    RebuildMiddlePointNames();
  }
  jyaMeter *settings = GetMeterAttributes();
  settings->m_ThresholdEvent = settings->m_GenerateEvent;
  // Whole percents count; the percentage the user gave stays as it is. Scaled by whole
  // hundreds, so that 10 % over 100 is exactly 110.
  const double threshold =
    (100 + std::trunc(settings->m_DeltaPercent)) * settings->m_InitMeasure / 100;
  if (settings->m_MeterMode != 0)
  {
    return;
  }

  qorVME *start = GetLink("StartVME");
  qorVME *end = GetLink("EndVME1");
  bool measured = CheckMiddlePointLinks() && start && start->GetOutput() && end && end->GetOutput();
  m_AppendPolyData->RemoveAllInputConnections(0);
  m_MiddlePoints.clear();
  m_SegmentLines.clear();

  for (size_t i = 0; measured && i < m_MiddlePointNames.size(); ++i)
  {
    qorVME *target = GetMiddlePointVME(static_cast<int>(i));
    std::array<double, 3> point = { 0, 0, 0 };
    if (qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(target))
    {
      // A landmark that left the cloud is as missing as a deleted node.
      const int index = cloud->FindLandmarkIndex(m_MiddlePointNames[i]);
      measured = index >= 0 && cloud->GetPoint(index, point.data(), -1) == QOR_OK;
      if (measured)
      {
        // The cloud's points lie in its own frame.
        m_ScratchTransform->SetMatrix(*cloud->GetOutput()->GetAbsMatrix());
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
    m_MiddlePoints.push_back(point);
  }

  if (measured)
  {
    start->GetOutput()->GetAbsPose(m_StartPoint, nullptr, -1);
    end->GetOutput()->GetAbsPose(m_EndPoint, nullptr, -1);
    const double *previous = m_StartPoint;
    m_Distance = 0;
    for (const std::array<double, 3> &point : m_MiddlePoints)
    {
      m_Distance += qorWrappedMeterLength(previous, point.data());
      previous = point.data();
    }
    m_Distance += qorWrappedMeterLength(previous, m_EndPoint);
    if (settings->m_MeasureType == 1)
    {
      m_Distance -= settings->m_InitMeasure;
    }

    // The path is drawn in the meter's own frame.
    m_ScratchTransform->SetMatrix(*GetOutput()->GetAbsMatrix());
    m_ScratchTransform->Invert();
    std::vector<std::array<double, 3>> local;
    local.reserve(m_MiddlePoints.size() + 2);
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
      for (size_t i = 2; i <= local.size(); ++i)
      {
        const double *to = i < local.size() ? local[i].data() : localEnd;
        vtkSmartPointer<vtkLineSource> segment = vtkSmartPointer<vtkLineSource>::New();
        segment->SetPoint1(from);
        segment->SetPoint2(to);
        m_AppendPolyData->AddInputConnection(segment->GetOutputPort());
        m_SegmentLines.push_back(segment);
        from = to;
      }
    }
    m_AppendPolyData->Modified();
  }
  else
  {
    m_MiddlePoints.clear();
    m_Distance = -1;
  }
  TakePath();

  InvokeEvent(this, VME_OUTPUT_DATA_UPDATE);
  if (settings->m_MeasureType == 0 && settings->m_ThresholdEvent > 0 && m_Distance >= 0 &&
      m_Distance >= threshold)
  {
    InvokeEvent(this, GetLengthThresholdEventId());
  }
}

// ---------------------------------------------------------------------------------------
// Storage and printing

int qorVMEWrappedMeter::InternalStore(qorStorageElement *element)
{
  // A meter read back and saved again knows its middle points by their stored order only.
  if (m_MiddlePointNames.empty())
  {
    RebuildMiddlePointNames();
  }
  if (qorVME::InternalStore(element) != 0 ||
      element->StoreMatrix("Transform", m_Transform->GetMatrix()) != 0)
  {
    return 1;
  }
  m_MiddlePointIds = MakeMiddlePointIds();
  const int count = static_cast<int>(m_MiddlePointIds.size());
  const bool failed =
    element->StoreInteger("OrderMiddlePointVmeNumberOfElements", count) != 0 ||
    element->StoreIntVector("OrderMiddlePointVme", m_MiddlePointIds, count) != 0 ||
    element->StoreInteger("WrapMode", m_WrapMode) != 0 ||
    element->StoreInteger("WrapSide", m_WrapSide) != 0 ||
    element->StoreInteger("WrapReverse", m_WrapReverse) != 0;
  return failed ? 1 : 0;
}

int qorVMEWrappedMeter::InternalRestore(qorStorageElement *element)
{
  if (qorVME::InternalRestore(element) != 0)
  {
    return 1;
  }
  qorMatrix matrix;
  if (element->RestoreMatrix("Transform", &matrix) != 0)
  {
    return 1;
  }
  m_Transform->SetMatrix(matrix);

  // The order is outside input: its count and its list must agree before a number is read.
  // Without a count there is no order.
  std::vector<int> ids;
  if (element->FindNestedElement("OrderMiddlePointVmeNumberOfElements"))
  {
    int count = 0;
    element->RestoreInteger("OrderMiddlePointVmeNumberOfElements", count);
    qorString order;
    if (qorStorageElement *list = element->FindNestedElement("OrderMiddlePointVme"))
    {
      list->RestoreText(order);
    }
    const int words = qorWrappedMeterCountWords(order.GetCStr());
    if (count < 0 || words != count ||
        (count > 0 && element->RestoreIntVectorByName("OrderMiddlePointVme", ids, count) != 0))
    {
      qorWarningMacro("The middle points of " << GetName() << " are damaged: " << count
                                              << " announced, " << words << " stored");
      return 1;
    }
  }
  m_MiddlePointIds = ids;
  m_MiddlePointNames.clear();

  // A missing key keeps the value; the element tells the log.
  element->RestoreInteger("WrapMode", m_WrapMode);
  element->RestoreInteger("WrapSide", m_WrapSide);
  element->RestoreInteger("WrapReverse", m_WrapReverse);
  return 0;
}

void qorVMEWrappedMeter::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "Distance: " << m_Distance << std::endl;
  os << indent << "WrapMode: " << m_WrapMode << " WrapSide: " << m_WrapSide
     << " WrapReverse: " << m_WrapReverse << std::endl;
  os << indent << "Middle points:";
  for (const qorString &name : m_MiddlePointNames)
  {
    os << " " << name.GetCStr();
  }
  os << std::endl;
  m_Transform->GetMatrix()->Print(os, qorIndent(tabs).GetNextIndent().GetLevel());
}

const char *const *qorVMEWrappedMeter::GetIcon()
{
  return qorVMEWrappedMeter_xpm;
}
