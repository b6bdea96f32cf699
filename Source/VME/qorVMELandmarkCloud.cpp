/*
 * Mirrors a set of landmark child nodes into one polygonal data set per time stamp, where point i
 * is landmark i's position, a bit array in the point scalars holds whether it is drawn, and only
 * points with a set bit get a single-point vertex cell. Tree events from children reach OnEvent,
 * which calls AttachLandmark or DetachLandmark; these keep m_Landmarks, m_ShowFlags,
 * m_LandmarkIndex and every data set the same length and in the same order. SetLandmarkVisibility
 * is the one place that keeps a bit and its vertex cell in step, and ShowLandmark, SetVisibility,
 * SetLandmark and AttachLandmark all go through it. Open turns the points and name tags of an
 * older cloud into children, and InternalInitialize calls it once before the current-format tag is
 * written. The point-level calls inherited from the point set are refused, so the data can only
 * change through the landmark operations.
 */
#include "qorVMELandmarkCloud.h"

#include "jyaMaterial.h"
#include "qorDataVector.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIdFactory.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorTransform.h"
#include "qorVMEItemVTK.h"
#include "qorVMELandmark.h"
#include "qorVMEOutputLandmarkCloud.h"

#include <vtkBitArray.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "qorVMELandmarkCloud.xpm"

namespace
{
// Logged by both GetLandmarkVisibility and SetLandmarkVisibility when a data set has no usable bit
// array or the index is past its end.
const char *const qorLandmarkCloudMissingBits =
  "GetLandmarkVisibility: Corrupted PolyData inside VME-PointSet, cannot found visibility scalars";

// Returns the point scalars only when they really are a vtkBitArray. It returns null for a null
// data set, for missing scalars or for another array type, so callers test for null instead of
// assuming the layout.
vtkBitArray *qorLandmarkCloudBits(vtkPolyData *polydata)
{
  vtkDataArray *scalars = polydata ? polydata->GetPointData()->GetScalars() : nullptr;
  return scalars && scalars->IsA("vtkBitArray") ? static_cast<vtkBitArray *>(scalars) : nullptr;
}

/** The vertex cells of the points whose bit is set, in index order. */
void qorLandmarkCloudRebuildVertices(vtkPolyData *polydata, vtkBitArray *bits)
{
  vtkNew<vtkCellArray> vertices;
  // The smaller of the two counts keeps a bit array that is shorter or longer than the points from
  // being read out of range: with 5 points and 4 bits, only points 0..3 can get vertices.
  const vtkIdType count = std::min(polydata->GetNumberOfPoints(), bits->GetNumberOfTuples());
  for (vtkIdType i = 0; i < count; ++i)
  {
    if (bits->GetValue(i))
    {
      // One vertex cell per set bit, in index order. Because i is a vtkIdType, its address serves
      // directly as the one-id list.
      vertices->InsertNextCell(1, &i);
    }
  }
  polydata->SetVerts(vertices);
  // DeleteCells drops the cell links built from the old vertex array, so that later lookups are
  // rebuilt against the new one.
  polydata->DeleteCells();
  polydata->Modified();
}
} // namespace

// The id factory builds the two event ids from these strings; SetRadius and SetSphereResolution
// send them to observers.
qorIdFactoryDefineIdAccessor(qorVMELandmarkCloud,
                             GetRadiusModifiedId,
                             "qorVMELandmarkCloud::CLOUD_RADIUS_MODIFIED")
  qorIdFactoryDefineIdAccessor(qorVMELandmarkCloud,
                               GetSphereResolutionModifiedId,
                               "qorVMELandmarkCloud::CLOUD_SPHERE_RES")

    qorVMELandmarkCloud::qorVMELandmarkCloud()
{
  // The output is the landmark-cloud kind, which reads the data sets that this class builds.
  SetOutput(qorVMEOutputLandmarkCloud::New());
  // The data follows the landmarks, which are stored as children.
  SetStoreDataVector(false);
}

qorVMELandmarkCloud::~qorVMELandmarkCloud() = default;

// ---------------------------------------------------------------------------------------
// Landmarks joining and leaving

void qorVMELandmarkCloud::OnEvent(qorEventBase *event)
{
  // A null event is ignored, and nothing is passed on to the base handlers.
  if (!event)
  {
    return;
  }
  if (qorEvent *e = qorEvent::SafeDownCast(event))
  {
    // The panel entries are bound to m_Radius and m_SphereResolution (see CreateGui), so the field
    // already holds the new value when this event arrives. Passing force=true is what still sends
    // the change event, because qorEquals would otherwise see no change and return early.
    if (m_Gui && e->GetSender() == m_Gui && e->GetId() == ID_RADIUS)
    {
      SetRadius(m_Radius, true);
      return;
    }
    if (m_Gui && e->GetSender() == m_Gui && e->GetId() == ID_RESOLUTION)
    {
      SetSphereResolution(m_SphereResolution, true);
      return;
    }
    // Every other panel event goes to qorVME::OnEvent directly, not to the point-set handler that
    // tree events reach below.
    qorVME::OnEvent(event);
    return;
  }
  // A child announces itself when it is added, restored or put back, and when it leaves by
  // removal, reparenting or the cleaning of the subtree: the landmarks follow in every case.
  const int id = event->GetId();
  if (event->GetChannel() == MCH_UP &&
      (id == NODE_ATTACHED_TO_TREE || id == NODE_DETACHED_FROM_TREE))
  {
    // A plain cast, because only the address is compared until the attach branch below confirms
    // the type with SafeDownCast.
    qorVME *sender = static_cast<qorVME *>(event->GetSender());
    // By address: a leaving child may already be past its own destructor's class.
    const auto it = std::find_if(
      m_Landmarks.begin(), m_Landmarks.end(), [sender](qorVMELandmark *l) { return l == sender; });
    // A detach is handled only for a sender already in the list. An attach is handled only when
    // the sender is not yet listed, so a repeated announcement does nothing. It also needs the
    // sender's parent to be this cloud, so events that rise from deeper descendants are ignored.
    if (id == NODE_DETACHED_FROM_TREE && it != m_Landmarks.end())
    {
      DetachLandmark(static_cast<int>(it - m_Landmarks.begin()));
    }
    else if (id == NODE_ATTACHED_TO_TREE && it == m_Landmarks.end() && sender &&
             sender->GetParent() == this)
    {
      if (qorVMELandmark *landmark = qorVMELandmark::SafeDownCast(sender))
      {
        AttachLandmark(landmark);
      }
    }
  }
  // Tree events still reach the point-set handler after the landmark bookkeeping is done.
  qorVMEPointSet::OnEvent(event);
}

void qorVMELandmarkCloud::AttachLandmark(qorVMELandmark *landmark)
{
  // The new landmark takes the next index: a cloud with 2 landmarks gives it index 2, and every
  // data set grows to 3 points.
  const int index = m_NumberOfLandmarks;
  m_Landmarks.push_back(landmark);
  m_ShowFlags.push_back(false);
  m_LandmarkIndex[landmark] = index;
  // The lists are filled first; SetNumberOfLandmarks then appends one point at the origin to each
  // existing data set, with the default visibility bit.
  if (SetNumberOfLandmarks(index + 1) != QOR_OK)
  {
    return;
  }
  // Every time the landmark has a pose gets a data set; in every data set the new point sits
  // where the landmark is in the cloud's frame, not drawn until the landmark is shown.
  std::vector<double> stamps;
  // A pose time that has no data set yet gets one built from all the landmarks.
  // m_NumberOfLandmarks already counts the new one, so that data set has room for it.
  landmark->GetMatrixVector()->GetTimeStamps(stamps);
  for (double t : stamps)
  {
    if (!GetPolyData(t))
    {
      NewPolyDataFromLandmarks(t);
    }
  }
  // Every data set, whether old or just made, gets the new point at the landmark's position for
  // that time.
  for (const auto &entry : GetPolyDatas())
  {
    if (!entry.second)
    {
      continue;
    }
    double position[3];
    GetLocalPosition(landmark, entry.first, position);
    qorVMEPointSet::SetPoint(entry.second, index, position[0], position[1], position[2]);
    // The new landmark starts with its show flag off. Its bit is therefore cleared here, which
    // also drops the vertex that AppendPointToData added when the default visibility is on.
    SetLandmarkVisibility(entry.second, index, false);
  }
  GetOutput()->Update();
}

void qorVMELandmarkCloud::DetachLandmark(int index)
{
  // The show flag is read before the lists are erased, because the shown-landmark count depends on
  // it.
  const bool shown = m_ShowFlags[static_cast<size_t>(index)];
  // Each later landmark moves down by one in the index map: removing index 1 from [A,B,C] maps C
  // from 2 to 1.
  for (size_t i = static_cast<size_t>(index) + 1; i < m_Landmarks.size(); ++i)
  {
    --m_LandmarkIndex[m_Landmarks[i]];
  }
  m_LandmarkIndex.erase(m_Landmarks[static_cast<size_t>(index)]);
  m_Landmarks.erase(m_Landmarks.begin() + index);
  m_ShowFlags.erase(m_ShowFlags.begin() + index);
  for (const auto &entry : GetPolyDatas())
  {
    if (entry.second)
    {
      RemoveLandmarkPoint(entry.second, index);
    }
  }
  // The count is lowered directly, not through SetNumberOfLandmarks, because RemoveLandmarkPoint
  // has already taken the point out of each data set.
  --m_NumberOfLandmarks;
  if (shown)
  {
    --m_NumberOfShownLandmarks;
  }
  GetOutput()->Update();
}

void qorVMELandmarkCloud::RemoveChild(qorVME *node)
{
  qorVMELandmark *landmark = qorVMELandmark::SafeDownCast(node);
  // This is decided before the base removal, because afterwards the parent has changed and the
  // detach event has already erased the index entry.
  const bool unattached = landmark && landmark->GetParent() == this &&
                          m_LandmarkIndex.find(landmark) == m_LandmarkIndex.end();
  qorVMEPointSet::RemoveChild(node);
  if (unattached)
  {
    qorWarningMacro("Warning trying to remove of unattached LandMark");
  }
}

int qorVMELandmarkCloud::RemoveLandmarkPoint(vtkPolyData *polydata, int index)
{
  // The base removal shifts the later points down; the bits and vertex cells are brought in line
  // below.
  if (RemovePointFromData(polydata, index) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The later points moved down: so do their bits, and the vertices are made anew.
  vtkBitArray *bits = qorLandmarkCloudBits(polydata);
  if (!bits)
  {
    return QOR_OK;
  }
  const vtkIdType count = bits->GetNumberOfTuples();
  // The bits shift down the same way: bits [1,0,1,1] with index 1 removed become [1,1,1] after the
  // copy and the dropped last tuple.
  for (vtkIdType i = index + 1; i < count; ++i)
  {
    bits->SetValue(i - 1, bits->GetValue(i));
  }
  // A tuple is dropped only when the removed index had a bit; an index at or past the end changes
  // nothing.
  if (index < count)
  {
    bits->RemoveLastTuple();
  }
  bits->Modified();
  // Every vertex that pointed above the removed index is now off by one, so all the vertices are
  // rebuilt from the shifted bits.
  qorLandmarkCloudRebuildVertices(polydata, bits);
  return QOR_OK;
}

// ---------------------------------------------------------------------------------------
// The cloud's data

std::vector<std::pair<double, vtkPolyData *>> qorVMELandmarkCloud::GetPolyDatas()
{
  // One entry per item of the data vector, in the vector's order; callers skip the entries whose
  // data set is null.
  std::vector<std::pair<double, vtkPolyData *>> result;
  for (auto it = m_DataVector->Begin(); it != m_DataVector->End(); ++it)
  {
    result.emplace_back(it->first, GetPolyData(it->first));
  }
  return result;
}

void qorVMELandmarkCloud::GetLocalPosition(qorVMELandmark *landmark, double t, double position[3])
{
  qorMatrix pose;
  // The position is the translation part of the landmark output's matrix at time t.
  landmark->GetOutput()->GetMatrix(pose, t);
  qorTransform::GetPosition(pose, position);
}

bool qorVMELandmarkCloud::IsDrawn(int index, double t)
{
  qorVMELandmark *landmark = GetLandmark(index);
  // A landmark is drawn only when it is in the list, its show flag is set and it is visible at t.
  return landmark && m_ShowFlags[static_cast<size_t>(index)] && landmark->GetLandmarkVisibility(t);
}

vtkPolyData *qorVMELandmarkCloud::NewPolyData(double t)
{
  // The vertex array and the bit scalars are attached before any point is appended, so the
  // AppendPointToData override finds both and fills them for each new point.
  vtkPolyData *polydata = qorVMEPointSet::NewPolyData(t);
  if (!polydata)
  {
    return nullptr;
  }
  vtkNew<vtkCellArray> vertices;
  polydata->SetVerts(vertices);
  vtkNew<vtkBitArray> bits;
  bits->SetNumberOfComponents(1);
  polydata->GetPointData()->SetScalars(bits);
  // One point at the origin per landmark, with the default bit; NewPolyDataFromLandmarks then
  // overwrites the positions and bits.
  AppendPointToData(polydata, 0, 0, 0, m_NumberOfLandmarks);
  return polydata;
}

vtkPolyData *qorVMELandmarkCloud::NewPolyDataFromLandmarks(double t)
{
  vtkPolyData *polydata = NewPolyData(t);
  if (!polydata)
  {
    return nullptr;
  }
  for (int i = 0; i < m_NumberOfLandmarks; ++i)
  {
    qorVMELandmark *landmark = GetLandmark(i);
    if (!landmark)
    {
      continue;
    }
    double position[3];
    GetLocalPosition(landmark, t, position);
    qorVMEPointSet::SetPoint(polydata, i, position[0], position[1], position[2]);
    // The bit is the combined state from IsDrawn, not the landmark's own visibility alone.
    SetLandmarkVisibility(polydata, i, IsDrawn(i, t));
  }
  return polydata;
}

int qorVMELandmarkCloud::AppendPointToData(vtkPolyData *polydata,
                                           double x,
                                           double y,
                                           double z,
                                           int count)
{
  // The point count is taken before the append, to check that the base call added exactly `count`
  // points.
  const vtkIdType before = polydata ? polydata->GetNumberOfPoints() : 0;
  const int result = qorVMEPointSet::AppendPointToData(polydata, x, y, z, count);
  // When the base added a different number of points, or the data set is null, or count is not
  // positive, the bits and vertices are left alone and the base result is returned unchanged.
  if (!polydata || polydata->GetNumberOfPoints() - before != count || count <= 0)
  {
    return result;
  }
  vtkBitArray *bits = qorLandmarkCloudBits(polydata);
  vtkCellArray *vertices = polydata->GetVerts();
  for (vtkIdType id = before; id < before + count; ++id)
  {
    if (bits)
    {
      // InsertValue grows the bit array as needed. A vertex is added only when the default
      // visibility is nonzero, so a set bit and a vertex cell still go together.
      bits->InsertValue(id, m_DefaultVisibility);
    }
    if (m_DefaultVisibility && vertices)
    {
      vertices->InsertNextCell(1, &id);
    }
  }
  if (bits)
  {
    bits->Modified();
  }
  if (vertices)
  {
    vertices->Modified();
  }
  polydata->Modified();
  return result;
}

int qorVMELandmarkCloud::AppendPoint(double, double, double, double)
{
  // This one returns -1 where the other refused calls return QOR_ERROR.
  qorErrorMacro("Unsupported function, use AppendLandmark instead!");
  return -1;
}

int qorVMELandmarkCloud::RemovePoint(int, double)
{
  qorErrorMacro("Unsupported function, use RemoveLandmark instead!");
  return QOR_ERROR;
}

int qorVMELandmarkCloud::SetPoint(int, double, double, double, double)
{
  qorErrorMacro("Unsupported function, use SetLandmark instead!");
  return QOR_ERROR;
}

void qorVMELandmarkCloud::SetNumberOfPoints(int, double)
{
  qorErrorMacro("Unsupported function, use SetNumberOfLandmarks instead!");
}

int qorVMELandmarkCloud::SetNumberOfLandmarks(int n)
{
  // Asking for the current count succeeds without touching anything; a negative count is an error.
  if (n == m_NumberOfLandmarks || n < 0)
  {
    return n == m_NumberOfLandmarks ? QOR_OK : QOR_ERROR;
  }
  for (const auto &entry : GetPolyDatas())
  {
    vtkPolyData *polydata = entry.second;
    if (n > m_NumberOfLandmarks)
    {
      const vtkIdType count = polydata ? polydata->GetNumberOfPoints() : 0;
      const int id = AppendPointToData(polydata, 0, 0, 0, n - m_NumberOfLandmarks);
      // An error is reported only when the append returned something other than the last index n-1
      // and the data set did not already hold n points. For example, growing from 2 to 3 expects
      // index 2.
      if (id != n - 1 && count != n)
      {
        qorErrorMacro(
          "AppendLandmark: unexpected number of landmarks for timestamp t = " << entry.first);
        return QOR_ERROR;
      }
      continue;
    }
    // Shrinking removes points from the highest index down, so each removal takes the last point
    // and nothing needs to shift.
    for (int i = m_NumberOfLandmarks - 1; i >= n; --i)
    {
      if (RemoveLandmarkPoint(polydata, i) != QOR_OK)
      {
        qorErrorMacro(
          "RemoveLandmark: unexpected number of landmarks for timestamp t=" << entry.first);
        return QOR_ERROR;
      }
    }
  }
  // The stored count changes only after every data set has been resized; an early error return
  // leaves it as it was.
  m_NumberOfLandmarks = n;
  return QOR_OK;
}

// ---------------------------------------------------------------------------------------
// Landmarks by index

qorVMELandmark *qorVMELandmarkCloud::GetLandmark(int index)
{
  // The range is checked against the list size, not against m_NumberOfLandmarks.
  if (index < 0 || index >= static_cast<int>(m_Landmarks.size()))
  {
    return nullptr;
  }
  return m_Landmarks[static_cast<size_t>(index)];
}

qorVME *qorVMELandmarkCloud::GetSubElement(int index)
{
  return GetLandmark(index);
}

int qorVMELandmarkCloud::FindLandmarkIndex(qorVMELandmark *landmark)
{
  const auto it = m_LandmarkIndex.find(landmark);
  // A map lookup by address, so a landmark that was never attached gets -1.
  return it == m_LandmarkIndex.end() ? -1 : it->second;
}

int qorVMELandmarkCloud::FindLandmarkIndex(const char *name)
{
  for (size_t i = 0; i < m_Landmarks.size(); ++i)
  {
    // A linear scan that skips null entries; the first exact name match wins.
    if (m_Landmarks[i] && qorString::Equals(m_Landmarks[i]->GetName(), name))
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const char *qorVMELandmarkCloud::GetLandmarkName(int index)
{
  qorVMELandmark *landmark = GetLandmark(index);
  return landmark ? landmark->GetName() : nullptr;
}

void qorVMELandmarkCloud::SetLandmarkName(int index, const char *name)
{
  if (qorVMELandmark *landmark = GetLandmark(index))
  {
    landmark->SetName(name);
  }
}

int qorVMELandmarkCloud::SetLandmark(int index, double x, double y, double z, double t)
{
  if (index < 0)
  {
    qorErrorMacro("SetLandmark: point index out of range");
    return QOR_ERROR;
  }
  qorVMELandmark *landmark = GetLandmark(index);
  if (index >= m_NumberOfLandmarks || !landmark)
  {
    qorErrorMacro("Problems setting position of " << index << "th landmark in the open cloud");
    return QOR_ERROR;
  }
  t = ResolveTime(t);
  landmark->SetPose(x, y, z, 0, 0, 0, t);
  vtkPolyData *polydata = GetPolyData(t);
  // A time without a data set gets one built from all the landmarks. The pose was set just above,
  // so the new point is already in place.
  if (!polydata)
  {
    polydata = NewPolyDataFromLandmarks(t);
  }
  if (qorVMEPointSet::SetPoint(polydata, index, x, y, z) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The bit comes from IsDrawn, so the point of an unshown landmark moves but stays undrawn.
  return SetLandmarkVisibility(polydata, index, IsDrawn(index, t));
}

// ---------------------------------------------------------------------------------------
// Visibility and show flags

bool qorVMELandmarkCloud::GetLandmarkVisibility(vtkPolyData *polydata, int index)
{
  vtkBitArray *bits = qorLandmarkCloudBits(polydata);
  if (!bits || index < 0 || index >= bits->GetNumberOfTuples())
  {
    qorErrorMacro(qorLandmarkCloudMissingBits);
    return true;
  }
  return bits->GetValue(index) != 0;
}

int qorVMELandmarkCloud::SetLandmarkVisibility(vtkPolyData *polydata, int index, bool visible)
{
  // The index is checked against the points first and then against the bits, so each problem logs
  // its own message.
  if (!polydata || index < 0 || index >= polydata->GetNumberOfPoints())
  {
    qorErrorMacro("SetLandmarkVisibility: point index out of range");
    return QOR_ERROR;
  }
  vtkBitArray *bits = qorLandmarkCloudBits(polydata);
  if (!bits || index >= bits->GetNumberOfTuples())
  {
    qorErrorMacro(qorLandmarkCloudMissingBits);
    return QOR_ERROR;
  }
  // When the bit already matches, the call returns early. This also keeps repeated calls from
  // adding a second vertex for the same point.
  if ((bits->GetValue(index) != 0) == visible)
  {
    return QOR_OK;
  }
  vtkCellArray *vertices = polydata->GetVerts();
  if (!vertices)
  {
    qorErrorMacro("SetLandmarkVisibility: Corrupted polydata inside VME-LandmarkCloud, cannot "
                  "found Vertx cells or scalars");
    return QOR_ERROR;
  }
  bits->SetValue(index, visible ? 1 : 0);
  bits->Modified();
  if (visible)
  {
    // InsertNextCell takes a pointer to a vtkIdType, so the int index is copied into one first.
    const vtkIdType id = index;
    vertices->InsertNextCell(1, &id);
    vertices->Modified();
  }
  else
  {
    // Hiding a point rebuilds the vertex array without that point's cell. A cell with more than
    // one point is logged and left out of the new array.
    vtkNew<vtkCellArray> kept;
    auto cell = vtk::TakeSmartPointer(vertices->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell())
    {
      vtkIdType count;
      const vtkIdType *ids;
      cell->GetCurrentCell(count, ids);
      if (count != 1)
      {
        qorErrorMacro(
          "SetLandmarkVisibility: Corrupted polydata, found a cell with erong number of points: "
          << count);
        continue;
      }
      if (ids[0] != index)
      {
        kept->InsertNextCell(1, ids);
      }
    }
    polydata->SetVerts(kept);
    // As in the rebuild helper, the cell links of the old vertex array are dropped.
    polydata->DeleteCells();
  }
  polydata->Modified();
  return QOR_OK;
}

int qorVMELandmarkCloud::SetVisibility(int index, bool visible, double t)
{
  qorVMELandmark *landmark = GetLandmark(index);
  if (!landmark)
  {
    qorErrorMacro("SetVisibility: problems retrieving "
                  << index << "th child landamark for setting its visibility!");
    return QOR_ERROR;
  }
  // A data set is never stamped before the start: a negative time is the current one.
  t = ResolveTime(t);
  // The landmark's own visibility is set first, so that IsDrawn below, and a data set made here,
  // both see the new value.
  landmark->SetLandmarkVisibility(visible, t);
  vtkPolyData *polydata = GetPolyData(t);
  if (!polydata)
  {
    // A freshly made data set already holds every landmark's drawn state at t, so nothing more is
    // needed.
    if (!NewPolyDataFromLandmarks(t))
    {
      qorErrorMacro("SetVisibility: problems generarting Polydata at time" << t);
      return QOR_ERROR;
    }
    return QOR_OK;
  }
  const bool drawn = IsDrawn(index, t);
  // When the bits are missing, GetLandmarkVisibility logs the problem and returns true;
  // SetLandmarkVisibility then reports its own error.
  if (GetLandmarkVisibility(polydata, index) == drawn)
  {
    return QOR_OK;
  }
  return SetLandmarkVisibility(polydata, index, drawn);
}

bool qorVMELandmarkCloud::GetVisibility(int index, double t)
{
  qorVMELandmark *landmark = GetLandmark(index);
  if (!landmark)
  {
    qorErrorMacro("GetVisibility: problems retrieving "
                  << index << "th child landamark for getting its visibility!");
    return true;
  }
  return landmark->GetLandmarkVisibility(t);
}

void qorVMELandmarkCloud::ShowLandmark(qorVMELandmark *landmark, bool show)
{
  const int index = FindLandmarkIndex(landmark);
  if (index < 0 || index >= m_NumberOfLandmarks)
  {
    qorErrorMacro("Error: try to show a wrong landmark");
    return;
  }
  // An unchanged flag returns early, so m_NumberOfShownLandmarks counts each landmark at most
  // once.
  if (m_ShowFlags[static_cast<size_t>(index)] == show)
  {
    return;
  }
  m_ShowFlags[static_cast<size_t>(index)] = show;
  for (const auto &entry : GetPolyDatas())
  {
    if (entry.second)
    {
      // Each data set gets show combined with the landmark's visibility at that data set's time.
      SetLandmarkVisibility(
        entry.second, index, show && landmark->GetLandmarkVisibility(entry.first));
    }
  }
  m_NumberOfShownLandmarks += show ? 1 : -1;
  GetOutput()->Update();
}

void qorVMELandmarkCloud::ShowAllLandmarks(bool show)
{
  // A copy: nothing here changes the list, but the output update may ask the cloud again.
  const std::vector<qorVMELandmark *> landmarks = m_Landmarks;
  for (qorVMELandmark *landmark : landmarks)
  {
    ShowLandmark(landmark, show);
  }
}

bool qorVMELandmarkCloud::IsLandmarkShown(qorVMELandmark *landmark)
{
  const int index = FindLandmarkIndex(landmark);
  if (index < 0)
  {
    qorErrorMacro("Error: required show status for a wrong landmark");
    return false;
  }
  return m_ShowFlags[static_cast<size_t>(index)];
}

qorVMELandmark *qorVMELandmarkCloud::GetNearestLandmark(const double point[3], bool onlyShown)
{
  qorVMELandmark *nearest = nullptr;
  // A very large starting value, so that the first listed landmark always replaces it. Squared
  // distances are compared, which gives the same order as the distances themselves without a
  // square root.
  double best = 1e299;
  for (size_t i = 0; i < m_Landmarks.size(); ++i)
  {
    qorVMELandmark *landmark = m_Landmarks[i];
    if (!landmark || (onlyShown && !m_ShowFlags[i]))
    {
      continue;
    }
    double position[3];
    landmark->GetPoint(position);
    const double d = (point[0] - position[0]) * (point[0] - position[0]) +
                     (point[1] - position[1]) * (point[1] - position[1]) +
                     (point[2] - position[2]) * (point[2] - position[2]);
    if (d < best)
    {
      best = d;
      nearest = landmark;
    }
  }
  return nearest;
}

// ---------------------------------------------------------------------------------------
// Drawing settings

void qorVMELandmarkCloud::SetRadius(double radius, bool force)
{
  // Without force, a value equal to the current one changes nothing and sends no event.
  if (!force && qorEquals(m_Radius, radius))
  {
    return;
  }
  m_Radius = radius;
  Modified();
  InvokeEvent(this, GetRadiusModifiedId());
}

void qorVMELandmarkCloud::SetSphereResolution(int resolution, bool force)
{
  if (!force && qorEquals(m_SphereResolution, resolution))
  {
    return;
  }
  m_SphereResolution = resolution;
  Modified();
  InvokeEvent(this, GetSphereResolutionModifiedId());
}

jyaMaterial *qorVMELandmarkCloud::GetMaterial()
{
  // The attribute is made on the first call, and every call hands it to the output again when the
  // output is a point-set output.
  jyaMaterial *material = GetOrMakeAttribute<jyaMaterial>("MaterialAttributes");
  if (qorVMEOutputPointSet *output = qorVMEOutputPointSet::SafeDownCast(GetOutput()))
  {
    output->SetMaterial(material);
  }
  return material;
}

// ---------------------------------------------------------------------------------------
// Node

vtkMTimeType qorVMELandmarkCloud::GetMTime()
{
  // The newest time of the node and its landmark children; children of other kinds do not count.
  vtkMTimeType t = qorVMEPointSet::GetMTime();
  for (int i = 0; i < GetNumberOfChildren(); ++i)
  {
    if (qorVMELandmark *landmark = qorVMELandmark::SafeDownCast(GetChild(i)))
    {
      t = std::max(t, landmark->GetMTime());
    }
  }
  return t;
}

bool qorVMELandmarkCloud::IsDataAvailable()
{
  if (!m_DataVector)
  {
    return true;
  }
  qorVMEItem *item = m_DataVector->GetItemByTimeStamp(GetTimeStamp());
  // When no item has exactly the current time, an animated cloud falls back to the first item if
  // the time is before the first stamp, and otherwise to the last. With items at 0, 5 and 10, time
  // -1 gives the first item and time 7 gives the last.
  if (!item && IsAnimated() && m_DataVector->GetNumberOfItems() > 0)
  {
    double bounds[2];
    m_DataVector->GetTimeBounds(bounds);
    item = m_DataVector->GetItemByIndex(
      GetTimeStamp() < bounds[0] ? 0 : m_DataVector->GetNumberOfItems() - 1);
  }
  // Without any item there is nothing to load, and the data counts as available.
  if (!item)
  {
    return true;
  }
  item->UpdateData();
  return item->IsDataPresent();
}

qorResult qorVMELandmarkCloud::DeepCopy(qorVME *source)
{
  // The copy goes through the generic base and not the point set, then takes only the drawing
  // settings from another cloud.
  if (qorVMEGenericAbstract::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  if (qorVMELandmarkCloud *other = qorVMELandmarkCloud::SafeDownCast(source))
  {
    m_Radius = other->m_Radius;
    m_DefaultVisibility = other->m_DefaultVisibility;
    m_SphereResolution = other->m_SphereResolution;
  }
  // The copied data is cleared, because the data follows the landmark children. The version tag
  // marks the copy as current format, so InternalInitialize will not run Open on it.
  m_DataVector->RemoveAllItems();
  GetTagArray()->SetTag(qorTagItem("QOR_LMC_VERSION", 2.0));
  return QOR_OK;
}

bool qorVMELandmarkCloud::Equals(qorVME *node)
{
  qorVMELandmarkCloud *other = qorVMELandmarkCloud::SafeDownCast(node);
  return other && qorVME::Equals(node) && m_MatrixVector->Equals(other->m_MatrixVector) &&
         m_Radius == other->m_Radius && m_NumberOfLandmarks == other->m_NumberOfLandmarks &&
         m_DefaultVisibility == other->m_DefaultVisibility &&
         m_SphereResolution == other->m_SphereResolution;
}

void qorVMELandmarkCloud::Print(std::ostream &os, const int tabs) const
{
  qorVMEGenericAbstract::Print(os, tabs);
  // The landmark accessors used below are not const, hence the cast.
  qorVMELandmarkCloud *self = const_cast<qorVMELandmarkCloud *>(this);
  const qorIndent indent(tabs);
  os << indent << "Current Landmarks State:" << std::endl;
  const double now = GetTimeStamp();
  for (int i = 0; i < m_NumberOfLandmarks; ++i)
  {
    double xyz[3] = { 0, 0, 0 };
    // The position is read from the cloud's data at the current time, while the visibility comes
    // from the landmark itself.
    self->qorVMEPointSet::GetPoint(i, xyz, now);
    const char *name = self->GetLandmarkName(i);
    os << indent << "LM: \"" << (name ? name : "") << "\" (" << xyz[0] << "," << xyz[1] << ","
       << xyz[2] << ") Visibility=" << self->GetVisibility(i, now) << std::endl;
  }
}

qorGUI *qorVMELandmarkCloud::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider();
  // Both entries write straight into the fields, then send ID_RADIUS or ID_RESOLUTION, which
  // OnEvent turns into forced setter calls.
  m_Gui->Double(ID_RADIUS, _("radius"), &m_Radius, 0, 1e299, -1);
  m_Gui->Integer(ID_RESOLUTION, _("Resolution"), &m_SphereResolution, 0, 2147483647);
  m_Gui->Divider();
  return m_Gui;
}

qorResult qorVMELandmarkCloud::InternalInitialize()
{
  if (qorVMEPointSet::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorTagArray *tags = GetTagArray();
  qorTagItem state;
  // Open runs only when there is no current-format tag and the old state tag holds 1. Otherwise,
  // data for the current time is made when it is missing.
  if (!tags->IsTagPresent("QOR_LMC_VERSION") &&
      tags->GetTag("ZVL_VME_LANDMARK_CLOUD_STATE", state) && state.GetValueAsDouble() == 1)
  {
    Open();
  }
  else if (!GetPolyData(GetTimeStamp()))
  {
    NewPolyDataFromLandmarks(GetTimeStamp());
  }
  // State 2 keeps a later initialization from converting the cloud again.
  tags->SetTag(qorTagItem("ZVL_VME_LANDMARK_CLOUD_STATE", 2.0));
  // Called for its side effects: the material attribute is made if missing and handed to the
  // output.
  GetMaterial();
  return QOR_OK;
}

void qorVMELandmarkCloud::Open()
{
  // Landmark names of an older cloud, by the number after "LM_NAME_": "LM_NAME_10" names the
  // eleventh point, even though it sorts before "LM_NAME_2" as a name.
  const std::string prefix = "LM_NAME_";
  std::vector<std::string> tagNames;
  qorTagArray *tags = GetTagArray();
  tags->GetTagList(tagNames);
  std::vector<std::tuple<bool, long, std::string>> nameTags;
  for (const std::string &tagName : tagNames)
  {
    // A prefix test: only tags whose names start with "LM_NAME_" are kept.
    if (tagName.compare(0, prefix.size(), prefix) != 0)
    {
      continue;
    }
    const std::string suffix = tagName.substr(prefix.size());
    char *end = nullptr;
    const long number = std::strtol(suffix.c_str(), &end, 10);
    // A suffix counts as numbered only when strtol used all of it; an empty suffix has to be
    // excluded separately, because strtol then stops at the terminator at once. The tuples sort
    // numbered tags first by their number, then the others by name.
    const bool numbered = !suffix.empty() && *end == '\0';
    nameTags.emplace_back(!numbered, numbered ? number : 0, tagName);
  }
  std::sort(nameTags.begin(), nameTags.end());

  std::vector<qorSmartPointer<qorVMELandmark>> created;
  for (const auto &nameTag : nameTags)
  {
    qorTagItem item;
    tags->GetTag(std::get<2>(nameTag).c_str(), item);
    qorSmartPointer<qorVMELandmark> landmark = qorVMELandmark::New();
    // The landmark takes the first value of its name tag.
    landmark->SetName(item.GetValue(0));
    created.push_back(landmark);
  }
  // Without name tags, each point of the first data set becomes a landmark named "Landmark 0",
  // "Landmark 1" and so on.
  if (created.empty() && m_DataVector->GetNumberOfItems() > 0)
  {
    vtkPolyData *first = GetPolyData(m_DataVector->Begin()->first);
    const vtkIdType count = first ? first->GetNumberOfPoints() : 0;
    for (vtkIdType i = 0; i < count; ++i)
    {
      qorSmartPointer<qorVMELandmark> landmark = qorVMELandmark::New();
      qorString name("Landmark ");
      name << static_cast<long long>(i);
      landmark->SetName(name);
      created.push_back(landmark);
    }
  }

  // For each data set, the position and bit of point i become landmark i's point and visibility at
  // that data set's time.
  for (const auto &entry : GetPolyDatas())
  {
    vtkPolyData *polydata = entry.second;
    if (!polydata)
    {
      qorErrorMacro("Open: problems retrieving polydata for timestamp: " << entry.first);
      continue;
    }
    for (size_t i = 0; i < created.size(); ++i)
    {
      const int index = static_cast<int>(i);
      if (index >= polydata->GetNumberOfPoints())
      {
        // A name without a point here: the landmark is hidden at this time.
        created[i]->SetLandmarkVisibility(false, entry.first);
        continue;
      }
      const bool visible = GetLandmarkVisibility(polydata, index);
      double xyz[3];
      qorVMEPointSet::GetPoint(polydata, index, xyz);
      created[i]->SetPoint(xyz, entry.first);
      created[i]->SetLandmarkVisibility(visible, entry.first);
    }
  }
  // The old data is cleared before the landmarks join. Each join then rebuilds the data from the
  // landmarks' poses through the attach handling in OnEvent.
  m_DataVector->RemoveAllItems();

  for (const auto &landmark : created)
  {
    // The smart pointers in `created` keep each landmark alive until it has been reparented to the
    // cloud.
    if (landmark->ReparentTo(this) != QOR_OK)
    {
      qorErrorMacro("Open: the landmark " << landmark->GetName() << " could not join the cloud");
    }
  }
}

qorResult qorVMELandmarkCloud::InternalStore(qorStorageElement *element)
{
  // The current-format tag is set before the base store, so that it is written with the node's
  // tags.
  GetTagArray()->SetTag(qorTagItem("QOR_LMC_VERSION", 2.0));
  if (qorVMEPointSet::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The same two names are read back by InternalRestore.
  if (element->StoreInteger("LM_SPHERE_RESOLUTION", m_SphereResolution) != QOR_OK ||
      element->StoreDouble("LM_RADIUS", m_Radius) != QOR_OK)
  {
    return QOR_ERROR;
  }
  return QOR_OK;
}

qorResult qorVMELandmarkCloud::InternalRestore(qorStorageElement *element)
{
  if (qorVMEPointSet::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  if (element->RestoreInteger("LM_SPHERE_RESOLUTION", m_SphereResolution) != QOR_OK ||
      element->RestoreDouble("LM_RADIUS", m_Radius) != QOR_OK)
  {
    return QOR_ERROR;
  }
  return QOR_OK;
}

const char *const *qorVMELandmarkCloud::GetIcon()
{
  // The picture data comes from the XPM file included above.
  return qorVMELandmarkCloud_xpm;
}
