/*
 * Builds a copy of a linked surface whose points carry values sampled from a linked volume. On
 * each pre-update, ComputeMap reads the surface of the node linked as "MappedVME" and gives it
 * point normals. It runs the distance filter against the volume linked as "SourceVME" and refills
 * m_Surface with the surface plus the filter's scalars. The custom data pipe publishes m_Surface
 * through an output that shares m_Transform as its pose. The panel radio switches between distance
 * and density and recomputes at once, reusing the normals filter set up by the last full run.
 * Storage keeps the pose and the mode.
 */
#include "qorVMEMaps.h"

#include "jyaMaterial.h"
#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorLog.h"
#include "qorLutPreset.h"
#include "qorMatrix.h"
#include "qorStorageElement.h"
#include "qorTransform.h"
#include "qorVMEOutputSurface.h"
#include "qorVMEVolume.h"
#include "vtkQORDistanceFilter.h"

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>

#include "qorVMEMaps.xpm"

// The output is given m_Transform itself, so SetMatrix and DeepCopy change the published pose
// without touching the output. SetUpDataPipe must follow SetDataPipe because it reads m_DataPipe;
// if no custom pipe was set, it returns without wiring the surface.
qorVMEMaps::qorVMEMaps()
  : m_Normals(vtkSmartPointer<vtkPolyDataNormals>::New())
  , m_DistanceFilter(vtkSmartPointer<vtkQORDistanceFilter>::New())
  , m_Transform(qorTransform::New())
  , m_Surface(vtkSmartPointer<vtkPolyData>::New())
{
  qorVMEOutputSurface *output = qorVMEOutputSurface::New();
  output->SetTransform(m_Transform);
  SetOutput(output);
  m_DependsOnLinkedNode = true;
  // A custom pipe accepts every node.
  qorMayFail({ SetDataPipe(qorDataPipeCustom::New()) });
  SetUpDataPipe();
  PrepareMaterial();
}

qorVMEMaps::~qorVMEMaps() = default;

void qorVMEMaps::SetUpDataPipe()
{
  qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe);
  if (!pipe)
  {
    return;
  }
  // m_Surface is the same object for the node's whole life and ComputeMap refills it in place, so
  // this single SetInput keeps the pipe fed after every recomputation.
  pipe->SetDependOnAbsPose(true);
  pipe->Modified();
  pipe->SetInput(m_Surface);
}

jyaMaterial *qorVMEMaps::GetMaterial()
{
  // An existing material, such as a restored one, keeps its table. Only a missing attribute, or
  // one that is not a material, is replaced by a fresh one under the same name.
  jyaMaterial *material = jyaMaterial::SafeDownCast(GetAttribute("MaterialAttributes"));
  if (!material)
  {
    material = jyaMaterial::New();
    // Preset 14 is the ten-step table.
    qorLutPreset(14, material->m_ColorLut);
    // These run after the preset has filled m_ColorLut, so both the material and its prop reflect
    // that table.
    material->UpdateFromLut();
    material->UpdateProp();
    SetAttribute("MaterialAttributes", material);
  }
  return material;
}

void qorVMEMaps::PrepareMaterial()
{
  // Run after construction and after every copy, so even a material taken over from elsewhere
  // colours through its lookup table, which reads the active "Distance_density" scalars.
  GetMaterial()->m_MaterialType = jyaMaterial::USE_LOOKUPTABLE;
}

bool qorVMEMaps::CanCopy(qorVME *node)
{
  // A null node downcasts to null, so it is refused as well.
  return qorVMEMaps::SafeDownCast(node) != nullptr;
}

qorResult qorVMEMaps::DeepCopy(qorVME *source)
{
  // The base copy runs first; if it fails, none of this node's own fields change.
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMEMaps *maps = qorVMEMaps::SafeDownCast(source);
  // The matrix values are copied into this node's transform rather than sharing the source's
  // transform, so the output keeps pointing at m_Transform.
  m_Transform->SetMatrix(*maps->m_Transform->GetMatrix());
  // The base copy gave the node a new data pipe without input.
  SetUpDataPipe();
  m_MappedName = maps->m_MappedName;
  PrepareMaterial();
  // The surface itself is not copied; it is rebuilt from the links at the next pre-update.
  m_Threshold = maps->m_Threshold;
  m_MaxDistance = maps->m_MaxDistance;
  m_MapMode = maps->m_MapMode;
  Modified();
  return QOR_OK;
}

bool qorVMEMaps::Equals(qorVME *node)
{
  qorVMEMaps *maps = qorVMEMaps::SafeDownCast(node);
  // The downcast is tested first, so the base test and the field reads never see a null node or
  // one of another type.
  return maps && qorVME::Equals(node) &&
         m_Transform->GetMatrix()->Equals(maps->m_Transform->GetMatrix()) &&
         m_Threshold == maps->m_Threshold && m_MaxDistance == maps->m_MaxDistance &&
         m_MappedName == maps->m_MappedName && m_MapMode == maps->m_MapMode;
}

void qorVMEMaps::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMEMaps::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
}

void qorVMEMaps::InternalPreUpdate()
{
  // A full run: it re-reads the mapped node's name and re-attaches the normals filter to the
  // mapped node's current surface.
  ComputeMap(false);
}

// Each early return (no mapped link, no output, output not poly data, no gray source volume, no
// volume data, no scalars) leaves m_Surface as the last successful run built it. For example,
// unlinking the source volume keeps the previous map visible.
void qorVMEMaps::ComputeMap(bool refresh)
{
  qorVME *mapped = GetLink("MappedVME");
  if (!mapped)
  {
    return;
  }
  if (!refresh)
  {
    m_MappedName = mapped->GetName();
  }
  qorVMEOutput *mappedOutput = mapped->GetOutput();
  if (!mappedOutput)
  {
    return;
  }
  // Updated first so that GetVTKData returns the current surface.
  mappedOutput->Update();
  vtkPolyData *surface = vtkPolyData::SafeDownCast(mappedOutput->GetVTKData());
  if (!surface)
  {
    return;
  }
  if (!refresh)
  {
    m_Normals->SetInputData(surface);
    m_Normals->ComputePointNormalsOn();
    // With splitting off, points along sharp edges are not duplicated. The normals output
    // therefore keeps the surface's point count, and the sampled scalars line up with the surface
    // points copied into m_Surface below.
    m_Normals->SplittingOff();
  }
  m_Normals->Update();

  // Looked up through the link each time, so that a volume deleted meanwhile is never used.
  qorVMEVolume *volume = qorVMEVolume::SafeDownCast(GetLink("SourceVME"));
  if (!volume)
  {
    return;
  }
  // The row is enabled once a source volume is found; CreateGui disables it while none is linked.
  if (m_Gui)
  {
    m_Gui->Enable(ID_MAP_MODE, true);
  }
  // MAP_DISTANCE selects filter mode 1 and MAP_DENSITY mode 2. Any other value leaves the mode set
  // by the previous call.
  if (m_MapMode == MAP_DISTANCE)
  {
    m_DistanceFilter->SetFilterMode(1);
  }
  else if (m_MapMode == MAP_DENSITY)
  {
    m_DistanceFilter->SetFilterMode(2);
  }
  volume->GetOutput()->Update();
  vtkDataSet *volumeData = volume->GetOutput()->GetVTKData();
  if (!volumeData)
  {
    return;
  }
  m_DistanceFilter->SetDistanceMode(1);
  m_DistanceFilter->SetSourceData(volumeData);
  m_DistanceFilter->SetInputConnection(m_Normals->GetOutputPort());
  m_DistanceFilter->SetMaxDistance(static_cast<float>(m_MaxDistance));
  // Both settings are cast to float. With the defaults, the filter receives 700.0f as the
  // threshold and 2.0f as the maximum distance.
  m_DistanceFilter->SetThreshold(static_cast<float>(m_Threshold));
  m_DistanceFilter->SetInputMatrix(mappedOutput->GetAbsMatrix()->GetVTKMatrix());
  m_DistanceFilter->Update();

  vtkDataSet *sampled = m_DistanceFilter->GetOutput();
  // A null filter output or missing point scalars end the run like the other failures.
  vtkDataArray *values = sampled ? sampled->GetPointData()->GetScalars() : nullptr;
  if (!values)
  {
    return;
  }
  // The values are copied into a float array named "Distance_density" whatever type the filter
  // produced. The surface copy must come before AddArray, because DeepCopy replaces all point data
  // and would drop the new array. Making it the active scalars lets the lookup-table material
  // colour by it.
  vtkNew<vtkFloatArray> scalars;
  scalars->DeepCopy(values);
  scalars->SetName("Distance_density");
  m_Surface->DeepCopy(surface);
  m_Surface->GetPointData()->AddArray(scalars);
  m_Surface->GetPointData()->SetActiveScalars("Distance_density");
  m_Surface->Modified();
}

qorGUI *qorVMEMaps::CreateGui()
{
  // The base call creates m_Gui, which every following line uses.
  qorVME::CreateGui();
  m_Gui->Divider(0);
  const wxString choices[] = { _("Distance"), _("Density") };
  // The radio is bound to m_MapMode, so it writes the mode before OnEvent runs. Choice 0 is
  // MAP_DISTANCE and choice 1 is MAP_DENSITY.
  m_Gui->Radio(ID_MAP_MODE, wxEmptyString, &m_MapMode, 2, choices, 1);
  m_Gui->Enable(ID_MAP_MODE, qorVMEVolume::SafeDownCast(GetLink("SourceVME")) != nullptr);
  m_Gui->Divider(0);
  return m_Gui;
}

void qorVMEMaps::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Only the radio's event coming from this node's own panel is handled here; every other event
  // goes to the base.
  if (!e || !m_Gui || event->GetSender() != m_Gui || event->GetId() != ID_MAP_MODE)
  {
    qorVME::OnEvent(event);
    return;
  }
  GetOutput()->Update();
  // A refresh samples again with the mode the radio just wrote, reusing the normals input and
  // keeping the shown name. The CAMERA_UPDATE event is then forwarded up.
  ComputeMap(true);
  qorEvent cameraUpdate(this, CAMERA_UPDATE);
  ForwardUpEvent(cameraUpdate);
}

qorResult qorVMEMaps::InternalStore(qorStorageElement *element)
{
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // A failed pose store is logged with the node's name and stops before the mode is written.
  if (element->StoreMatrix("Transform", m_Transform->GetMatrix()) != QOR_OK)
  {
    qorErrorMacro("Maps node \"" << GetName() << "\": its pose could not be stored");
    return QOR_ERROR;
  }
  // The mode's store result is the method's result.
  return element->StoreInteger("MapMode", m_MapMode);
}

qorResult qorVMEMaps::InternalRestore(qorStorageElement *element)
{
  // A failed node or pose restore stops before the mode is read.
  if (RestoreWithPose(element, m_Transform) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Documents of older versions have no mode: they map distances.
  int mode = MAP_DISTANCE;
  // Without a stored mode, m_MapMode keeps its current value. A stored value other than 0 or 1,
  // such as 5, is logged and ignored, and the restore still succeeds.
  if (element->FindNestedElement("MapMode") && element->RestoreInteger("MapMode", mode) == QOR_OK)
  {
    if (mode == MAP_DISTANCE || mode == MAP_DENSITY)
    {
      m_MapMode = mode;
    }
    else
    {
      qorWarningMacro("Maps node \"" << GetName() << "\": map mode " << mode << " ignored");
    }
  }
  return QOR_OK;
}

const char *const *qorVMEMaps::GetIcon()
{
  return qorVMEMaps_xpm;
}
