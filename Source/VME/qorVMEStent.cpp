/*
 * Builds a stent as a polyline node and keeps it in step with a centre line, a vessel and an
 * optional deployed shape. The setters, the panel and restoring raise change flags. InternalUpdate
 * then links any missing nodes by stored id or tag, asking the user only from the panel. It calls
 * Generate to rebuild the stent model and prime the deformable filter, rebuilds the stent and mesh
 * poly data when the geometry is outdated, and finally copies a deployed node's points. The stent
 * poly data object is the data pipe's input, so in-place changes reach the output.
 */
#include "qorVMEStent.h"

#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEOutputPolyline.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <wx/intl.h>
#include <wx/string.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

// Headers that bring ITK in come after every other header.
#include "qorStentModel.h"
#include "vtkQORDeformableSimplexMeshFilter.h"

/** The mesh of the last generation and the filter prepared to deploy it. */
struct qorVMEStent::Deployment
{
  using MeshType = qorStentModel::MeshType;
  using FilterType = vtkQORDeformableSimplexMeshFilter<MeshType, MeshType>;

  // Replaced by each Generate with the model's simplex mesh; null until a design is built, which
  // both build methods check.
  MeshType::Pointer Mesh;
  // Created once with the node and reused; each Generate gives it the new mesh, segment table and
  // neighbour table.
  FilterType::Pointer Filter = FilterType::New();
};

namespace
{
using qorVMEStentPoint = std::array<double, 3>;

qorVMEStentPoint qorVMEStentPointOf(vtkPoints *points, vtkIdType id)
{
  qorVMEStentPoint p;
  // The id must be below the point count; nothing checks it here.
  points->GetPoint(id, p.data());
  return p;
}

/** a + s b. */
qorVMEStentPoint qorVMEStentAdd(const qorVMEStentPoint &a, double s, const qorVMEStentPoint &b)
{
  return { a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2] };
}

/** The unit vector from a to b; zero when they coincide. */
qorVMEStentPoint qorVMEStentDirection(const qorVMEStentPoint &a, const qorVMEStentPoint &b)
{
  qorVMEStentPoint d = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
  // Example: a=(0,0,0) and b=(3,4,0) give length 5 and the direction (0.6,0.8,0).
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (length > 0.0)
  {
    d = { d[0] / length, d[1] / length, d[2] / length };
  }
  return d;
}

/** The poly data of a node's output, updated first; null for other data. */
vtkPolyData *qorVMEStentNodePolyData(qorVME *node)
{
  // A null node, or a node without output, gives null.
  qorVMEOutput *output = node ? node->GetOutput() : nullptr;
  if (!output)
  {
    return nullptr;
  }
  // The output is updated first, so the data reflect the node's current state.
  output->Update();
  return vtkPolyData::SafeDownCast(output->GetVTKData());
}

bool qorVMEStentHasTag(qorVME *node, const char *tag)
{
  // A node without a "TagArray" attribute never matches.
  qorTagArray *tags = qorTagArray::SafeDownCast(node->GetAttribute("TagArray"));
  return tags && tags->IsTagPresent(tag);
}

/** How many numbers a stored element's text holds. */
long long qorVMEStentCountNumbers(qorStorageElement *element)
{
  qorString text;
  if (element->RestoreText(text) != QOR_OK)
  {
    // Text that cannot be restored counts as zero numbers, so the caller's count check fails for
    // any positive count.
    return 0;
  }
  std::istringstream stream(text.GetCStr());
  // Reading stops at the first token that is not a number; the classic locale makes the dot the
  // decimal mark whatever the user's locale. For example, "1.5 2 3" counts 3 and "1.5 x 3" counts
  // 1.
  stream.imbue(std::locale::classic());
  long long count = 0;
  double value = 0.0;
  while (stream >> value)
  {
    ++count;
  }
  return count;
}
} // namespace

// Every poly data object is allocated here, so later methods fill them in place without null
// checks.
qorVMEStent::qorVMEStent()
  : m_VesselPolyData(vtkSmartPointer<vtkPolyData>::New())
  , m_CenterLine(vtkSmartPointer<vtkPolyData>::New())
  , m_ExtendedCenterLine(vtkSmartPointer<vtkPolyData>::New())
  , m_StentModel(std::make_unique<qorStentModel>())
  , m_StentPolyData(vtkSmartPointer<vtkPolyData>::New())
  , m_CroppedCenterLine(vtkSmartPointer<vtkPolyData>::New())
  , m_MeshPolyData(vtkSmartPointer<vtkPolyData>::New())
  , m_Deployment(std::make_unique<Deployment>())
{
  // The output is set before the pipe; SetUpDataPipe then makes the custom pipe and feeds it the
  // stent poly data.
  SetOutput(qorVMEOutputPolyline::New());
  SetUpDataPipe();
}

qorVMEStent::~qorVMEStent()
{
  // The panel writes into the members and the output reads the pipe: both go first.
  DeleteGui();
  SetOutput(nullptr);
}

void qorVMEStent::SetUpDataPipe()
{
  // An existing custom pipe is kept, and a new one is made only when there is none of that type.
  // Either way the input becomes the m_StentPolyData object itself, which the build methods refill
  // in place.
  qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe);
  if (!pipe)
  {
    pipe = qorDataPipeCustom::New();
    // A custom pipe accepts every node.
    qorMayFail({ SetDataPipe(pipe) });
  }
  pipe->SetInput(m_StentPolyData);
}

// ---------------------------------------------------------------------------------------
// Parameters

void qorVMEStent::SetStentType(int type)
{
  // Like every parameter setter, this only stores the value and raises m_ParametersChanged. There
  // is no range check, and nothing is rebuilt until the next InternalUpdate calls Generate.
  m_StentType = type;
  m_ParametersChanged = true;
}

void qorVMEStent::SetDiameter(double diameter)
{
  m_Diameter = diameter;
  m_ParametersChanged = true;
}

void qorVMEStent::SetModelStentLength(double length)
{
  m_ModelStentLength = length;
  m_ParametersChanged = true;
}

void qorVMEStent::SetCrownLength(double length)
{
  m_CrownLength = length;
  m_ParametersChanged = true;
}

void qorVMEStent::SetStrutAngle(double angle)
{
  m_StrutAngle = angle;
  m_ParametersChanged = true;
}

void qorVMEStent::SetLinkLength(double length)
{
  m_LinkLength = length;
  m_ParametersChanged = true;
}

void qorVMEStent::SetNumberOfStruts(int count)
{
  m_NumberOfStruts = count;
  m_ParametersChanged = true;
}

void qorVMEStent::SetNumberOfCrowns(int count)
{
  m_NumberOfCrowns = count;
  m_ParametersChanged = true;
}

void qorVMEStent::SetNumberOfLinks(int count)
{
  m_NumberOfLinks = count;
  m_ParametersChanged = true;
}

void qorVMEStent::SetLinkConnection(int connection)
{
  m_LinkConnection = connection;
  m_ParametersChanged = true;
}

void qorVMEStent::SetStentConfiguration(int configuration)
{
  m_StentConfiguration = configuration;
  m_ParametersChanged = true;
}

void qorVMEStent::SetLinkOrientation(int orientation)
{
  m_LinkOrientation = orientation;
  m_ParametersChanged = true;
}

void qorVMEStent::SetLinkAlignment(int alignment)
{
  m_LinkAlignment = alignment;
  m_ParametersChanged = true;
}

int qorVMEStent::GetNumberOfTubes() const
{
  // Wide enough for any stored crown count.
  long long tubes = 0;
  // Type 0 gives one tube per two crowns, rounded up; type 1 gives one more when the count is
  // even; any other type gives 0. Example: 5 crowns give 3 tubes for both types; 4 crowns give 2
  // for type 0 and 3 for type 1.
  if (m_StentType == 0)
  {
    tubes = (static_cast<long long>(m_NumberOfCrowns) + 1) / 2;
  }
  else if (m_StentType == 1)
  {
    tubes = (static_cast<long long>(m_NumberOfCrowns) + 2) / 2;
  }
  return static_cast<int>(tubes);
}

void qorVMEStent::SetTubeValues(const std::vector<double> &initialStretching,
                                const std::vector<double> &finalStretching,
                                const std::vector<double> &youngModulus,
                                const std::vector<double> &diameter,
                                int maxRisk,
                                double fatigueBending)
{
  // The lists are stored as given: their lengths are not checked against GetNumberOfTubes and no
  // change flag is raised, so nothing is regenerated. InternalStore writes each list with its own
  // length.
  m_TubeInitialStretching = initialStretching;
  m_TubeFinalStretching = finalStretching;
  m_TubeYoungModulus = youngModulus;
  m_TubeDiameter = diameter;
  m_MaxRisk = maxRisk;
  m_FatigueBending = fatigueBending;
}

// ---------------------------------------------------------------------------------------
// Linked nodes

qorVME *qorVMEStent::FindNodeById(int id)
{
  qorVME *parent = GetParent();
  // An id of -1 means no stored link, and a node without parent finds nothing.
  if (id == -1 || !parent)
  {
    return nullptr;
  }
  if (parent->GetId() == id)
  {
    return parent;
  }
  // The search covers the parent, then each sibling and that sibling's children, in order, and
  // returns the first match; deeper nodes are never reached.
  for (int i = 0; i < parent->GetNumberOfChildren(); ++i)
  {
    qorVME *child = parent->GetChild(i);
    // The stent itself is skipped so it never links to itself, but its own children are still
    // searched below.
    if (child != this && child->GetId() == id)
    {
      return child;
    }
    for (int j = 0; j < child->GetNumberOfChildren(); ++j)
    {
      qorVME *grandChild = child->GetChild(j);
      if (grandChild->GetId() == id)
      {
        return grandChild;
      }
    }
  }
  return nullptr;
}

qorVME *qorVMEStent::FindTaggedNode(const char *tag)
{
  qorVME *parent = GetParent();
  if (!parent)
  {
    return nullptr;
  }
  // Same search order as FindNodeById, but matching the tag instead of an id; with two tagged
  // siblings the earlier child wins.
  if (qorVMEStentHasTag(parent, tag))
  {
    return parent;
  }
  for (int i = 0; i < parent->GetNumberOfChildren(); ++i)
  {
    qorVME *child = parent->GetChild(i);
    if (child != this && qorVMEStentHasTag(child, tag))
    {
      return child;
    }
    for (int j = 0; j < child->GetNumberOfChildren(); ++j)
    {
      if (qorVMEStentHasTag(child->GetChild(j), tag))
      {
        return child->GetChild(j);
      }
    }
  }
  return nullptr;
}

qorVME *qorVMEStent::ChooseNode(const char *title,
                                const char *tag,
                                const char *value,
                                const char *log)
{
  qorVME *chosen = AskForNode(qorString(wxGetTranslation(wxString::FromUTF8(title))));
  // A cancelled pick (null) or picking the stent itself gives null and tags nothing.
  if (!chosen || chosen == this)
  {
    return nullptr;
  }
  qorLogMessage("%s", log);
  // Tagging the chosen node lets FindTaggedNode find it later without asking again, even after the
  // stored id is lost.
  chosen->GetTagArray()->SetTag(tag, value, qorTagItem::STRING);
  return chosen;
}

qorVME *qorVMEStent::FindCenterLine(bool ask)
{
  // The lookup order is the stored id, then the KT9V_CENTER_LINE tag, then the user, but only when
  // ask is true.
  qorVME *node = FindNodeById(m_CenterLineNodeId);
  if (!node)
  {
    node = FindTaggedNode("KT9V_CENTER_LINE");
  }
  if (!node && ask)
  {
    node = ChooseNode(
      "Select centerline vme", "KT9V_CENTER_LINE", "Polyline", "Adding tag to centerline vme...\n");
  }
  if (!node)
  {
    // With no node found the link state is cleared, so the next update searches again and storing
    // writes -1.
    m_CenterLinePresent = false;
    m_CenterLineLinked = false;
    m_CenterLineNodeId = -1;
  }
  return node;
}

qorVME *qorVMEStent::FindVessel(bool ask)
{
  // Same order as FindCenterLine, using the KT9V_VESSEL tag.
  qorVME *node = FindNodeById(m_VesselNodeId);
  if (!node)
  {
    node = FindTaggedNode("KT9V_VESSEL");
  }
  if (!node && ask)
  {
    node =
      ChooseNode("Select vessel vme", "KT9V_VESSEL", "Surface", "Adding tag to vessel vme...\n");
  }
  if (!node)
  {
    m_VesselPresent = false;
    m_VesselLinked = false;
    m_VesselNodeId = -1;
  }
  return node;
}

void qorVMEStent::SetVesselNode(qorVME *node)
{
  // A null node or the stent itself leaves the current link untouched.
  if (!node || node == this)
  {
    return;
  }
  m_VesselNodeId = node->GetId();
  m_VesselLinked = true;
  // The id is recorded even when the node has no poly data. In that case m_VesselPresent keeps its
  // old value, and while it is false every update looks the vessel up again.
  if (vtkPolyData *data = qorVMEStentNodePolyData(node))
  {
    // This is a deep copy, so later edits to the vessel node reach the stent only when
    // SetVesselNode runs again.
    m_VesselPolyData->DeepCopy(data);
    m_VesselPresent = true;
  }
}

void qorVMEStent::SetCenterLineNode(qorVME *node)
{
  if (!node || node == this)
  {
    return;
  }
  m_CenterLineNodeId = node->GetId();
  m_CenterLineLinked = true;
  // The id is recorded first; whether the line's data are taken is up to SetCenterLinePolyData,
  // which may refuse them.
  SetCenterLinePolyData(qorVMEStentNodePolyData(node));
}

void qorVMEStent::SetCenterLinePolyData(vtkPolyData *centerLine)
{
  // A line no newer than the one held is ignored, so repeated updates with an unchanged linked
  // line do nothing. While no line is present, any line is tried.
  if (!centerLine || (m_CenterLinePresent && centerLine->GetMTime() <= m_CenterLine->GetMTime()))
  {
    return;
  }
  // The extension continues the line from its last three points. Updates offer a linked line
  // again and again: it is reported once.
  if (centerLine->GetNumberOfPoints() < 3)
  {
    if (centerLine->GetMTime() != m_RefusedCenterLineTime)
    {
      qorErrorMacro("The centre line was not taken: it has fewer than 3 points.");
      m_RefusedCenterLineTime = centerLine->GetMTime();
    }
    return;
  }
  m_CenterLine->DeepCopy(centerLine);
  // The line is doubled by extrapolation and then cut from m_StartPosition to its end, since the
  // large last index means "to the end". Example: 10 points and start 3 give 20 extended points
  // and a cropped line of points 3 to 19.
  ExtendPolyline(m_CenterLine, 2.0, m_ExtendedCenterLine);
  CropPolyline(m_ExtendedCenterLine, m_StartPosition, 1000000, m_CroppedCenterLine);
  // This flag makes the next InternalUpdate regenerate the stent on the cropped line.
  m_CenterLineChanged = true;
  m_CenterLinePresent = true;
}

void qorVMEStent::SetDeployedNode(qorVME *node)
{
  // The stent itself, or a node without poly data, is refused, leaving the id, status and points
  // as they were.
  vtkPolyData *deployed = node != this ? qorVMEStentNodePolyData(node) : nullptr;
  if (!deployed)
  {
    return;
  }
  m_DeployedNodeId = node->GetId();
  vtkPoints *source = deployed->GetPoints();
  vtkPoints *target = m_StentPolyData->GetPoints();
  if (source && target)
  {
    // Points are matched by index and only positions are copied, over the shorter of the two
    // lists. The stent's cells and Rank scalars stay, and any extra points on either side are left
    // alone.
    const vtkIdType count = std::min(source->GetNumberOfPoints(), target->GetNumberOfPoints());
    for (vtkIdType id = 0; id < count; ++id)
    {
      target->SetPoint(id, source->GetPoint(id));
    }
    target->Modified();
    m_StentPolyData->Modified();
  }
  m_DeployedStatus = DEPLOYED_APPLIED;
  // The stent's time after the copy is recorded, so InternalUpdate copies again only when the
  // deployed node or the stent changes later.
  m_DeployedAppliedTime = m_StentPolyData->GetMTime();
}

void qorVMEStent::ExtendPolyline(vtkPolyData *line, double factor, vtkPolyData *result)
{
  const vtkIdType n = line->GetNumberOfPoints();
  // A factor of 1 or less, or a line too short to extrapolate, gives an unchanged copy that keeps
  // its cells.
  if (factor <= 1.0 || n < 3)
  {
    result->DeepCopy(line);
    return;
  }
  // The result holds n × factor points, rounded to the nearest whole number. Example: 10 points
  // with factor 2.0 give 20, and the last 10 are extrapolated.
  const vtkIdType total = static_cast<vtkIdType>(n * factor + 0.5);
  vtkNew<vtkPoints> points;
  points->Allocate(total);
  for (vtkIdType id = 0; id < n; ++id)
  {
    points->InsertNextPoint(line->GetPoint(id));
  }
  qorVMEStentPoint a = qorVMEStentPointOf(line->GetPoints(), n - 3);
  qorVMEStentPoint b = qorVMEStentPointOf(line->GetPoints(), n - 2);
  qorVMEStentPoint c = qorVMEStentPointOf(line->GetPoints(), n - 1);
  for (vtkIdType id = n; id < total; ++id)
  {
    // The quadratic through the last three points, one step on.
    const qorVMEStentPoint next = { 3 * c[0] - 3 * b[0] + a[0],
                                    3 * c[1] - 3 * b[1] + a[1],
                                    3 * c[2] - 3 * b[2] + a[2] };
    // Example: a=(0,0,0), b=(1,0,0), c=(2,0,0) give (3,0,0); evenly spaced points continue
    // straight, and points on a parabola follow it.
    points->InsertNextPoint(next.data());
    // The three-point window slides, so each new point feeds the next step.
    a = b;
    b = c;
    c = next;
  }
  vtkNew<vtkCellArray> cells;
  // The result is a single polyline cell through all points in order; the input's own cells are
  // not kept.
  cells->InsertNextCell(total);
  for (vtkIdType id = 0; id < total; ++id)
  {
    cells->InsertCellPoint(id);
  }
  result->Initialize();
  result->SetPoints(points);
  result->SetLines(cells);
}

void qorVMEStent::CropPolyline(vtkPolyData *line,
                               vtkIdType first,
                               vtkIdType last,
                               vtkPolyData *result)
{
  result->Initialize();
  // A negative first index clamps to 0, and a last index beyond the line clamps to its last point.
  first = std::max<vtkIdType>(first, 0);
  const vtkIdType end = std::min(line->GetNumberOfPoints() - 1, last);
  // Fewer than 2 kept points leave the result empty, since it was initialized above.
  if (end - first + 1 < 2)
  {
    return;
  }
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> cells;
  cells->InsertNextCell(end - first + 1);
  for (vtkIdType id = first; id <= end; ++id)
  {
    // Points are renumbered from 0 in the result.
    cells->InsertCellPoint(points->InsertNextPoint(line->GetPoint(id)));
  }
  result->SetPoints(points);
  result->SetLines(cells);
}

// ---------------------------------------------------------------------------------------
// Generation

void qorVMEStent::InternalUpdate()
{
  // An update never asks the user: without a stored or tagged node the stent stays unlinked.
  if (!m_VesselLinked || !m_VesselPresent)
  {
    SetVesselNode(FindVessel(false));
  }
  if (!m_CenterLineLinked || !m_CenterLinePresent)
  {
    SetCenterLineNode(FindCenterLine(false));
  }

  // Generate clears both flags and raises m_GeometryOutdated, so the next block rebuilds the poly
  // data in the same update.
  if (m_ParametersChanged || m_CenterLineChanged)
  {
    Generate();
    Modified();
  }

  if (m_GeometryOutdated)
  {
    // Both objects are emptied first, so with no mesh the mesh poly data ends up empty rather than
    // keeping the old geometry.
    m_StentPolyData->Initialize();
    m_MeshPolyData->Initialize();
    BuildStentPolyData();
    BuildMeshPolyData();
    m_GeometryOutdated = false;
    Modified();
  }

  if (m_DeployedStatus != DEPLOYED_NONE)
  {
    // Once applied, the shape is copied again only when it or the stent changed.
    qorVME *node = FindNodeById(m_DeployedNodeId);
    // A deployed node that is missing, is the stent itself or has no poly data skips the copy but
    // keeps the status, so a later update can still apply it.
    vtkPolyData *deployed = qorVMEStentNodePolyData(node != this ? node : nullptr);
    // A loaded status applies at once. An applied status applies again only when the deployed
    // shape or the stent is newer than the last copy; for example, a regeneration makes the stent
    // newer, so the deployed positions go back on.
    if (deployed &&
        (m_DeployedStatus != DEPLOYED_APPLIED || deployed->GetMTime() > m_DeployedAppliedTime ||
         m_StentPolyData->GetMTime() > m_DeployedAppliedTime))
    {
      SetDeployedNode(node);
      Modified();
    }
  }
}

void qorVMEStent::Generate()
{
  qorStentModel &model = *m_StentModel;
  // All stored design parameters reach the model before the build.
  model.SetStentDiameter(m_Diameter);
  model.SetStentLength(m_ModelStentLength);
  model.SetCrownLength(m_CrownLength);
  model.SetStentConfiguration(m_StentConfiguration);
  model.SetLinkConnection(m_LinkConnection);
  model.SetLinkOrientation(m_LinkOrientation);
  model.SetNumberOfLinks(m_NumberOfLinks);
  model.SetLinkLength(m_LinkLength);
  model.SetLinkAlignment(m_LinkAlignment);
  model.SetNumberOfStruts(m_NumberOfStruts);
  model.SetStentType(m_StentType);
  // The user's crown count holds unless the stent length decides it.
  model.SetNumberOfCrowns(m_NumberOfCrowns);
  // A strut angle of 0 or less is not passed, so the model keeps its own angle.
  if (m_StrutAngle > 0.0)
  {
    model.SetStrutAngle(m_StrutAngle);
  }
  if (m_CenterLine->GetNumberOfPoints() > 0)
  {
    // A line the model refuses leaves it on its previous one; it says why.
    static_cast<void>(model.SetCenterLine(m_CroppedCenterLine));
  }
  // A refused design keeps the last stent; the model says why.
  if (model.IsNestedLayout())
  {
    static_cast<void>(model.CreateNestedStent());
  }
  else if (m_StentType == 2)
  {
    static_cast<void>(model.CreateSpiralStent());
  }
  else
  {
    static_cast<void>(model.CreateRingStent());
  }

  // The crown count is read back, so the panel and the store show the count the model actually
  // used.
  m_NumberOfCrowns = model.GetNumberOfCrowns();
  m_Deployment->Mesh = model.GetSimplexMesh();
  if (m_Deployment->Mesh)
  {
    // The mesh is detached from the model's pipeline, so it stays as built while the filter and
    // the build methods use it.
    m_Deployment->Mesh->DisconnectPipeline();
  }
  m_StrutLength = model.GetStrutLength();
  m_LinkLength = model.GetLinkLength();
  m_ParametersChanged = false;
  m_CenterLineChanged = false;
  m_GeometryOutdated = true;

  Deployment::FilterType *filter = m_Deployment->Filter;
  filter->SetInput(m_Deployment->Mesh);
  const std::vector<int> &segments = model.GetVertexToSegmentTable();
  filter->SetVertexToSegmentTable(segments.data(), segments.size());
  vtkNew<vtkCellArray> struts;
  // Struts and links reach the filter as two-point cells over mesh vertex ids, from which it
  // builds the neighbour table.
  for (const qorStentModel::VertexPair &pair : model.GetStruts())
  {
    const vtkIdType ids[2] = { pair.first, pair.second };
    struts->InsertNextCell(2, ids);
  }
  vtkNew<vtkCellArray> links;
  for (const qorStentModel::VertexPair &pair : model.GetLinks())
  {
    const vtkIdType ids[2] = { pair.first, pair.second };
    links->InsertNextCell(2, ids);
  }
  filter->BuildNeighbourTable(struts, links);
}

void qorVMEStent::BuildStentPolyData()
{
  const qorStentModel &model = *m_StentModel;
  Deployment::MeshType *mesh = m_Deployment->Mesh;
  vtkNew<vtkPoints> points;
  // The allocation is only a capacity hint. Mesh points come first, so mesh ids are also stent
  // point ids, and the nested hooks are appended after them.
  points->Allocate(40000);
  const vtkIdType meshPoints = mesh ? static_cast<vtkIdType>(mesh->GetNumberOfPoints()) : 0;
  for (vtkIdType id = 0; id < meshPoints; ++id)
  {
    const Deployment::MeshType::PointType p = mesh->GetPoint(id);
    points->InsertNextPoint(p[0], p[1], p[2]);
  }
  const std::vector<qorStentModel::VertexPair> &struts = model.GetStruts();
  const std::vector<qorStentModel::VertexPair> &links = model.GetLinks();
  // Pairs that refer outside the mesh are dropped, so tables that outrun the mesh yield fewer
  // cells rather than invalid ids.
  auto inMesh = [meshPoints](const qorStentModel::VertexPair &pair)
  {
    return pair.first >= 0 && pair.second >= 0 && pair.first < meshPoints &&
           pair.second < meshPoints;
  };
  vtkNew<vtkCellArray> lines;
  // Only the value 1 takes the nested path.
  const bool nested = model.IsNestedLayout() == 1;
  if (!nested)
  {
    for (const qorStentModel::VertexPair &pair : struts)
    {
      if (inMesh(pair))
      {
        const vtkIdType ids[2] = { pair.first, pair.second };
        lines->InsertNextCell(2, ids);
      }
    }
  }
  else
  {
    // Nested crowns turn at their tips: each pair of struts bends into a short hook.
    for (size_t i = 0; i + 1 < struts.size(); i += 2)
    {
      if (!inMesh(struts[i]) || !inMesh(struts[i + 1]))
      {
        continue;
      }
      const vtkIdType a = struts[i].first;
      const vtkIdType b = struts[i].second;
      const vtkIdType e = struts[i + 1].first;
      const vtkIdType f = struts[i + 1].second;
      const qorVMEStentPoint pa = qorVMEStentPointOf(points, a);
      const qorVMEStentPoint pb = qorVMEStentPointOf(points, b);
      const qorVMEStentPoint pe = qorVMEStentPointOf(points, e);
      const qorVMEStentPoint pf = qorVMEStentPointOf(points, f);
      const qorVMEStentPoint m1 = { (pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2 };
      const qorVMEStentPoint m2 = { (pe[0] + pf[0]) / 2, (pe[1] + pf[1]) / 2, (pe[2] + pf[2]) / 2 };
      // Each hook sits 0.2 beyond its midpoint, away from the other strut. Example: m1=(0,0,0) and
      // m2=(1,0,0) give u=(1,0,0) and hooks at (-0.2,0,0) and (1.2,0,0); coinciding midpoints give
      // u=0, which puts the hooks on the midpoints.
      const qorVMEStentPoint u = qorVMEStentDirection(m1, m2);
      const qorVMEStentPoint w = { -u[0], -u[1], -u[2] };
      const vtkIdType m1Id = points->InsertNextPoint(m1.data());
      const vtkIdType m1Hook = points->InsertNextPoint(qorVMEStentAdd(m1, 0.2, w).data());
      const vtkIdType m2Id = points->InsertNextPoint(m2.data());
      const vtkIdType m2Hook = points->InsertNextPoint(qorVMEStentAdd(m2, 0.2, u).data());
      // The pair counts as linked when any link ends at b, the second vertex of the first strut;
      // both struts then get the extra bend.
      const bool linked =
        std::any_of(links.begin(),
                    links.end(),
                    [b](const qorStentModel::VertexPair &link) { return link.second == b; });
      if (linked)
      {
        const vtkIdType bu = points->InsertNextPoint(qorVMEStentAdd(pb, 0.2, u).data());
        const vtkIdType bw = points->InsertNextPoint(qorVMEStentAdd(pb, 0.2, w).data());
        // Each cell runs end, hook, midpoint, bend and end when linked (5 points), and leaves out
        // the bend otherwise (4 points).
        const vtkIdType first[5] = { a, m1Hook, m1Id, bw, b };
        const vtkIdType second[5] = { e, m2Hook, m2Id, bu, f };
        lines->InsertNextCell(5, first);
        lines->InsertNextCell(5, second);
      }
      else
      {
        const vtkIdType first[4] = { a, m1Hook, m1Id, b };
        const vtkIdType second[4] = { e, m2Hook, m2Id, f };
        lines->InsertNextCell(4, first);
        lines->InsertNextCell(4, second);
      }
    }
  }
  // Link cells always come after all strut cells, in either layout.
  for (const qorStentModel::VertexPair &pair : links)
  {
    if (inMesh(pair))
    {
      const vtkIdType ids[2] = { pair.first, pair.second };
      lines->InsertNextCell(2, ids);
    }
  }
  m_StentPolyData->SetPoints(points);
  m_StentPolyData->SetLines(lines);

  // Ranks number the struts crown by crown, each crown's links after it (nested: before it).
  const vtkIdType cells = lines->GetNumberOfCells();
  vtkNew<vtkIntArray> rank;
  rank->SetName("Rank");
  rank->SetNumberOfTuples(cells);
  // Cells the numbering does not reach keep rank 0.
  rank->FillValue(0);
  const long long crowns = m_NumberOfCrowns;
  const long long perCrown = 2LL * m_NumberOfStruts;
  // A negative link count acts as 0.
  const long long linksPerGap = std::max(0, m_NumberOfLinks);
  long long strutCell = 0;
  // Link ranks start at cell crowns × 2 × struts, so they line up with the link cells only when
  // the strut cells number exactly that.
  long long linkCell = crowns * perCrown;
  int k = 0;
  // Cells beyond the last are skipped; the indices only grow, so the loops stop there.
  for (long long crown = 0; perCrown > 0 && crown < crowns && strutCell < cells; ++crown)
  {
    for (long long j = 0; j < perCrown && strutCell < cells; ++j)
    {
      rank->SetValue(strutCell++, k++);
    }
    // Example for rings with 3 crowns, 4 struts and 2 links: cells 0–7 get ranks 0–7, link cells
    // 24–25 get 8–9, cells 8–15 get 10–17, cells 26–27 get 18–19, and cells 16–23 get 20–27. In a
    // nested layout every crown but the first is followed by its links.
    const bool linksFollow = nested ? crown > 0 : crown < crowns - 1;
    for (long long j = 0; linksFollow && j < linksPerGap && linkCell < cells; ++j)
    {
      rank->SetValue(linkCell++, k++);
    }
  }
  // Rank becomes the cells' active scalars.
  m_StentPolyData->GetCellData()->SetScalars(rank);
  m_StentPolyData->Modified();
}

void qorVMEStent::BuildMeshPolyData()
{
  Deployment::MeshType *mesh = m_Deployment->Mesh;
  if (!mesh)
  {
    return;
  }
  vtkNew<vtkPoints> points;
  const vtkIdType count = static_cast<vtkIdType>(mesh->GetNumberOfPoints());
  // Points keep their mesh ids; only two-point cells become lines, and other cell kinds are left
  // out.
  points->SetNumberOfPoints(count);
  for (vtkIdType id = 0; id < count; ++id)
  {
    const Deployment::MeshType::PointType p = mesh->GetPoint(id);
    points->SetPoint(id, p[0], p[1], p[2]);
  }
  vtkNew<vtkCellArray> lines;
  if (mesh->GetCells())
  {
    for (auto cell = mesh->GetCells()->Begin(); cell != mesh->GetCells()->End(); ++cell)
    {
      if (cell.Value()->GetNumberOfPoints() == 2)
      {
        const vtkIdType ids[2] = { static_cast<vtkIdType>(cell.Value()->PointIdsBegin()[0]),
                                   static_cast<vtkIdType>(cell.Value()->PointIdsBegin()[1]) };
        lines->InsertNextCell(2, ids);
      }
    }
  }
  m_MeshPolyData->SetPoints(points);
  m_MeshPolyData->SetLines(lines);
}

// ---------------------------------------------------------------------------------------
// Copies

bool qorVMEStent::CanCopy(qorVME *node)
{
  // Only another stent, whose members DeepCopy reads directly.
  return SafeDownCast(node) != nullptr;
}

qorResult qorVMEStent::DeepCopy(qorVME *source)
{
  if (Superclass::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEStent *other = SafeDownCast(source);
  // The base copy gave the node a new pipe without input.
  SetUpDataPipe();
  m_CompanyName = other->m_CompanyName;
  m_ModelName = other->m_ModelName;
  m_Material = other->m_Material;
  m_DeliverySystem = other->m_DeliverySystem;
  m_StentType = other->m_StentType;
  m_Diameter = other->m_Diameter;
  m_CatalogueDiameter = other->m_CatalogueDiameter;
  m_ModelStentLength = other->m_ModelStentLength;
  m_CrownLength = other->m_CrownLength;
  m_StrutLength = other->m_StrutLength;
  m_StrutAngle = other->m_StrutAngle;
  m_LinkLength = other->m_LinkLength;
  m_NumberOfStruts = other->m_NumberOfStruts;
  m_NumberOfCrowns = other->m_NumberOfCrowns;
  m_NumberOfLinks = other->m_NumberOfLinks;
  m_LinkConnection = other->m_LinkConnection;
  m_StentConfiguration = other->m_StentConfiguration;
  m_LinkOrientation = other->m_LinkOrientation;
  m_LinkAlignment = other->m_LinkAlignment;
  m_StrutThickness = other->m_StrutThickness;
  m_ComputedNumberOfCrowns = other->m_ComputedNumberOfCrowns;
  m_MaxRisk = other->m_MaxRisk;
  m_FatigueBending = other->m_FatigueBending;
  m_TubeInitialStretching = other->m_TubeInitialStretching;
  m_TubeFinalStretching = other->m_TubeFinalStretching;
  m_TubeYoungModulus = other->m_TubeYoungModulus;
  m_TubeDiameter = other->m_TubeDiameter;
  // Raised so the InternalUpdate below regenerates from the copied parameters.
  m_ParametersChanged = true;

  // Links are looked up around the source's parent with the source's ids; a failed lookup leaves
  // this node's link unchanged.
  SetVesselNode(other->FindNodeById(other->m_VesselNodeId));
  // The start position is copied before the centre line, so the crop starts where the source's
  // did.
  m_StartPosition = other->m_StartPosition;
  SetCenterLineNode(other->FindNodeById(other->m_CenterLineNodeId));
  if (!m_CenterLinePresent && other->m_CenterLinePresent)
  {
    // A line handed in without its node.
    SetCenterLinePolyData(other->m_CenterLine);
  }
  // The source's geometry is copied first; the forced flags then make InternalUpdate rebuild it.
  m_StentPolyData->DeepCopy(other->m_StentPolyData);
  m_CroppedCenterLine->DeepCopy(other->m_CroppedCenterLine);
  m_MeshPolyData->DeepCopy(other->m_MeshPolyData);
  m_CenterLineChanged = true;
  m_StentLength = other->m_StentLength;
  m_GeometryOutdated = true;
  m_DeployedNodeId = other->m_DeployedNodeId;
  m_DeployedStatus = other->m_DeployedStatus;
  // The update may also reapply a deployed shape, using the copied status and id.
  InternalUpdate();
  // The final copy puts the source's stent points back over the rebuild, so the copy shows what
  // the source showed.
  m_StentPolyData->DeepCopy(other->m_StentPolyData);
  return QOR_OK;
}

// ---------------------------------------------------------------------------------------
// Panel and events

qorGUI *qorVMEStent::CreateGui()
{
  qorVME::CreateGui();
  // Each combo stores the chosen index in its bound int, in the order of these arrays; for
  // example, configuration 0 is "in phase".
  const wxString configurations[] = { _("in phase"), _("out of phase") };
  const wxString connections[] = {
    _("peak-to-valley"), _("valley-to-peak"), _("peak-to-peak"), _("valley-to-valley")
  };
  const wxString alignments[] = { _("+0"), _("+1"), _("+2") };
  const wxString orientations[] = { _("+0"), _("+1"), _("-1") };
  m_Gui->Label(qorString(_("Stent")));
  // Every parameter control sends ID_PARAMETERS, so any edit regenerates the whole stent. The
  // controls write straight into the members and bypass the setters.
  m_Gui->Double(ID_PARAMETERS,
                qorString(_("Diameter")),
                &m_Diameter,
                0,
                10000,
                -1,
                qorString(_("The diameter of the stent (mm)")));
  m_Gui->Double(ID_PARAMETERS,
                qorString(_("Crown Len")),
                &m_CrownLength,
                0,
                10000,
                -1,
                qorString(_("The length of the Crown (mm)")));
  // The crown count entered here may be replaced by the model's own count after Generate.
  m_Gui->Integer(ID_PARAMETERS,
                 qorString(_("Crown num")),
                 &m_NumberOfCrowns,
                 0,
                 10000,
                 qorString(_("The number of the Crowns")));
  m_Gui->Divider(1);
  m_Gui->Combo(ID_PARAMETERS, qorString(_("Config.")), &m_StentConfiguration, 2, configurations);
  m_Gui->Divider(1);
  m_Gui->Label(qorString(_("Link")));
  m_Gui->Combo(ID_PARAMETERS, qorString(_("Connection")), &m_LinkConnection, 4, connections);
  m_Gui->Double(ID_PARAMETERS,
                qorString(_("Length")),
                &m_LinkLength,
                0,
                10000,
                -1,
                qorString(_("Link length(longitudinal direction (mm))")));
  m_Gui->Combo(ID_PARAMETERS, qorString(_("alignment")), &m_LinkAlignment, 3, alignments);
  m_Gui->Divider(1);
  m_Gui->Combo(ID_PARAMETERS, qorString(_("Orientation")), &m_LinkOrientation, 3, orientations);
  m_Gui->Divider(1);
  m_Gui->Button(ID_CENTER_LINE,
                "",
                qorString(_("center line")),
                qorString(_("Select the centerline for creating stent")));
  m_Gui->Button(ID_VESSEL,
                "",
                qorString(_("vessel surface")),
                qorString(_("Select the vessel surface for deploying stent")));
  m_Gui->FitGui();
  m_Gui->Update();
  m_Gui->Divider(0);
  return m_Gui;
}

void qorVMEStent::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    Superclass::OnEvent(event);
    return;
  }
  // Only the three stent ids run InternalUpdate at once and the notifications below; other ids go
  // to the base and return.
  switch (e->GetId())
  {
    case ID_PARAMETERS:
      // Raised here because the panel wrote the members directly, without the setters.
      m_ParametersChanged = true;
      InternalUpdate();
      break;
    case ID_CENTER_LINE:
      // Only here may the user be asked for the node.
      SetCenterLineNode(FindCenterLine(true));
      InternalUpdate();
      break;
    case ID_VESSEL:
      SetVesselNode(FindVessel(true));
      InternalUpdate();
      break;
    default:
      Superclass::OnEvent(event);
      return;
  }
  // Listeners get VME_OUTPUT_DATA_UPDATE, then a camera update goes up the tree, then the panel
  // shows any values Generate changed.
  InvokeEvent(this, VME_OUTPUT_DATA_UPDATE);
  qorEvent camera(this, CAMERA_UPDATE);
  ForwardUpEvent(&camera);
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

// ---------------------------------------------------------------------------------------
// Storing

qorResult qorVMEStent::InternalStore(qorStorageElement *element)
{
  if (qorVMEGenericAbstract::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The || chain stops at the first failed store, leaving later keys unwritten, and the whole
  // store reports an error. The tube lists are written with their own lengths whatever the
  // deployed status.
  const bool failed =
    element->StoreText("ModelName", m_ModelName.GetCStr()) != QOR_OK ||
    element->StoreText("CompanyName", m_CompanyName.GetCStr()) != QOR_OK ||
    element->StoreText("Material", m_Material.GetCStr()) != QOR_OK ||
    element->StoreDouble("DeliverySystem", m_DeliverySystem) != QOR_OK ||
    element->StoreInteger("StentType", m_StentType) != QOR_OK ||
    element->StoreDouble("Diameter", m_Diameter) != QOR_OK ||
    element->StoreDouble("DBDiameter", m_CatalogueDiameter) != QOR_OK ||
    element->StoreDouble("CrownLength", m_CrownLength) != QOR_OK ||
    element->StoreDouble("StrutLength", m_StrutLength) != QOR_OK ||
    element->StoreDouble("StrutAngle", m_StrutAngle) != QOR_OK ||
    element->StoreDouble("LinkLength", m_LinkLength) != QOR_OK ||
    element->StoreInteger("NumberOfStruts", m_NumberOfStruts) != QOR_OK ||
    element->StoreInteger("NumberOfCrowns", m_NumberOfCrowns) != QOR_OK ||
    element->StoreInteger("NumberOfLinks", m_NumberOfLinks) != QOR_OK ||
    element->StoreInteger("IdLinkConnection", m_LinkConnection) != QOR_OK ||
    element->StoreInteger("IdStentConfig", m_StentConfiguration) != QOR_OK ||
    element->StoreInteger("LinkOrientation", m_LinkOrientation) != QOR_OK ||
    element->StoreInteger("LinkAlignment", m_LinkAlignment) != QOR_OK ||
    element->StoreDouble("StrutThickness", m_StrutThickness) != QOR_OK ||
    element->StoreDouble("DLength", m_ModelStentLength) != QOR_OK ||
    element->StoreInteger("ComputedNumberOfCrowns", m_ComputedNumberOfCrowns) != QOR_OK ||
    element->StoreInteger("MaxRisk", m_MaxRisk) != QOR_OK ||
    element->StoreDouble("FatigueBending", m_FatigueBending) != QOR_OK ||
    element->StoreDoubleVector("TubeInitialStretching",
                               m_TubeInitialStretching,
                               static_cast<int>(m_TubeInitialStretching.size())) != QOR_OK ||
    element->StoreDoubleVector("TubeFinalStretching",
                               m_TubeFinalStretching,
                               static_cast<int>(m_TubeFinalStretching.size())) != QOR_OK ||
    element->StoreDoubleVector(
      "TubeYoungModulus", m_TubeYoungModulus, static_cast<int>(m_TubeYoungModulus.size())) != QOR_OK ||
    element->StoreDoubleVector(
      "TubeDiameter", m_TubeDiameter, static_cast<int>(m_TubeDiameter.size())) != QOR_OK ||
    element->StoreInteger("VesselNodeId", m_VesselNodeId) != QOR_OK ||
    element->StoreInteger("CenterLineNodeId", m_CenterLineNodeId) != QOR_OK ||
    element->StoreInteger("StartPos", m_StartPosition) != QOR_OK ||
    element->StoreInteger("StentLength", m_StentLength) != QOR_OK ||
    element->StoreInteger("DeployedPDStatus", m_DeployedStatus) != QOR_OK ||
    element->StoreInteger("DeployedPDNodeId", m_DeployedNodeId) != QOR_OK;
  return failed ? QOR_ERROR : QOR_OK;
}

qorResult qorVMEStent::InternalRestore(qorStorageElement *element)
{
  if (qorVMEGenericAbstract::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Same keys and order as InternalStore; the tube lists only for a loaded deployed stent.
  if (element->RestoreTextByName("ModelName", m_ModelName) != QOR_OK ||
      element->RestoreTextByName("CompanyName", m_CompanyName) != QOR_OK ||
      element->RestoreTextByName("Material", m_Material) != QOR_OK ||
      element->RestoreDouble("DeliverySystem", m_DeliverySystem) != QOR_OK ||
      element->RestoreInteger("StentType", m_StentType) != QOR_OK ||
      element->RestoreDouble("Diameter", m_Diameter) != QOR_OK ||
      element->RestoreDouble("DBDiameter", m_CatalogueDiameter) != QOR_OK ||
      element->RestoreDouble("CrownLength", m_CrownLength) != QOR_OK ||
      element->RestoreDouble("StrutLength", m_StrutLength) != QOR_OK ||
      element->RestoreDouble("StrutAngle", m_StrutAngle) != QOR_OK ||
      element->RestoreDouble("LinkLength", m_LinkLength) != QOR_OK ||
      element->RestoreInteger("NumberOfStruts", m_NumberOfStruts) != QOR_OK ||
      element->RestoreInteger("NumberOfCrowns", m_NumberOfCrowns) != QOR_OK ||
      element->RestoreInteger("NumberOfLinks", m_NumberOfLinks) != QOR_OK ||
      element->RestoreInteger("IdLinkConnection", m_LinkConnection) != QOR_OK ||
      element->RestoreInteger("IdStentConfig", m_StentConfiguration) != QOR_OK ||
      element->RestoreInteger("LinkOrientation", m_LinkOrientation) != QOR_OK ||
      element->RestoreInteger("LinkAlignment", m_LinkAlignment) != QOR_OK ||
      element->RestoreDouble("StrutThickness", m_StrutThickness) != QOR_OK ||
      element->RestoreDouble("DLength", m_ModelStentLength) != QOR_OK ||
      element->RestoreInteger("ComputedNumberOfCrowns", m_ComputedNumberOfCrowns) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Raised only after all design parameters have been read, so the next update regenerates from
  // them.
  m_ParametersChanged = true;
  if (element->RestoreInteger("VesselNodeId", m_VesselNodeId) != QOR_OK ||
      element->RestoreInteger("CenterLineNodeId", m_CenterLineNodeId) != QOR_OK ||
      element->RestoreInteger("StartPos", m_StartPosition) != QOR_OK ||
      element->RestoreInteger("StentLength", m_StentLength) != QOR_OK)
  {
    return QOR_ERROR;
  }
  m_CenterLineChanged = true;
  m_GeometryOutdated = true;
  if (element->RestoreInteger("DeployedPDStatus", m_DeployedStatus) != QOR_OK ||
      element->RestoreInteger("DeployedPDNodeId", m_DeployedNodeId) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // An applied shape is applied again by the next update.
  if (m_DeployedStatus == DEPLOYED_APPLIED)
  {
    m_DeployedStatus = DEPLOYED_LOADED;
  }
  // Only a loaded deployed stent reads the tube lists, MaxRisk and FatigueBending; otherwise those
  // keep their current values.
  if (m_DeployedStatus != DEPLOYED_LOADED)
  {
    return QOR_OK;
  }
  // The expected tube count comes from the stent type and crown count just restored.
  return RestoreTubeValues(element, GetNumberOfTubes());
}

qorResult qorVMEStent::RestoreTubeValues(qorStorageElement *element, int count)
{
  const std::pair<const char *, std::vector<double> *> lists[] = {
    { "TubeInitialStretching", &m_TubeInitialStretching },
    { "TubeFinalStretching", &m_TubeFinalStretching },
    { "TubeYoungModulus", &m_TubeYoungModulus },
    { "TubeDiameter", &m_TubeDiameter },
  };
  // The four lists are read in this order, and each replaces its member as soon as it checks out;
  // a failure on a later list leaves the earlier ones already replaced.
  for (const auto &list : lists)
  {
    qorStorageElement *stored = element->FindNestedElement(list.first);
    if (!stored)
    {
      return QOR_ERROR;
    }
    // The count comes from other keys: a list of another length is not this stent's.
    const long long numbers = qorVMEStentCountNumbers(stored);
    // A negative count is refused. Example: with 3 tubes, a stored list "0.1 0.2" fails with "2
    // instead of 3".
    if (count < 0 || numbers != count)
    {
      qorErrorMacro("Wrong number of values in " << list.first << ": " << numbers << " instead of "
                                                 << count << ".");
      return QOR_ERROR;
    }
    std::vector<double> values;
    if (stored->RestoreDoubleVector(values, count) != QOR_OK)
    {
      return QOR_ERROR;
    }
    // The resize keeps each member at exactly count entries, whatever RestoreDoubleVector filled
    // in.
    values.resize(count);
    *list.second = values;
  }
  // MaxRisk and FatigueBending are read only after all four lists succeed.
  if (element->RestoreInteger("MaxRisk", m_MaxRisk) != QOR_OK ||
      element->RestoreDouble("FatigueBending", m_FatigueBending) != QOR_OK)
  {
    return QOR_ERROR;
  }
  return QOR_OK;
}

void qorVMEStent::Print(std::ostream &os, const int tabs) const
{
  Superclass::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "Model: " << m_ModelName.GetCStr() << ", company: " << m_CompanyName.GetCStr()
     << ", material: " << m_Material.GetCStr() << "\n";
  os << indent << "Delivery system: " << m_DeliverySystem << ", stent type: " << m_StentType
     << "\n";
  os << indent << "Diameter: " << m_Diameter << ", catalogue diameter: " << m_CatalogueDiameter
     << ", model stent length: " << m_ModelStentLength << "\n";
  os << indent << "Crown length: " << m_CrownLength << ", strut length: " << m_StrutLength
     << ", strut angle: " << m_StrutAngle << ", link length: " << m_LinkLength << "\n";
  os << indent << "Struts: " << m_NumberOfStruts << ", crowns: " << m_NumberOfCrowns
     << ", links: " << m_NumberOfLinks << ", computed crowns: " << m_ComputedNumberOfCrowns << "\n";
  os << indent << "Link connection: " << m_LinkConnection
     << ", configuration: " << m_StentConfiguration << ", link orientation: " << m_LinkOrientation
     << ", link alignment: " << m_LinkAlignment << ", strut thickness: " << m_StrutThickness
     << "\n";
  // Flags print as 0 or 1.
  os << indent << "Vessel node id: " << m_VesselNodeId << " (linked " << m_VesselLinked
     << ", present " << m_VesselPresent << ")\n";
  os << indent << "Centre-line node id: " << m_CenterLineNodeId << " (linked " << m_CenterLineLinked
     << ", present " << m_CenterLinePresent << "), start position " << m_StartPosition
     << ", stent length " << m_StentLength << "\n";
  os << indent << "Changed: parameters " << m_ParametersChanged << ", centre line "
     << m_CenterLineChanged << ", geometry " << m_GeometryOutdated << "\n";
  os << indent << "Stent points: " << m_StentPolyData->GetNumberOfPoints()
     << ", lines: " << m_StentPolyData->GetNumberOfLines()
     << ", mesh points: " << m_MeshPolyData->GetNumberOfPoints() << "\n";
  os << indent << "Deployed node id: " << m_DeployedNodeId << ", status " << m_DeployedStatus
     << ", max risk " << m_MaxRisk << ", fatigue bending " << m_FatigueBending << ", tubes "
     << m_TubeDiameter.size() << "\n";
}
