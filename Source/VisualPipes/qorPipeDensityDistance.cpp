/*
 * Colours a surface node by its relation to a volume chosen in the panel. The surface's normals
 * feed the mapper directly until a volume is set; then they pass through the distance filter,
 * whose scalars are mapped through a colour function rebuilt on each mapping. Distance mode paints
 * three bands around plus and minus the maximum distance. Density mode bands the volume's scalar
 * range by two thresholds, either as steps or as a ramp. After each mapping, ComputeAreas fills
 * the panel legends with each band's share of the area. Create sets m_Actor only for a surface
 * output with data, and most methods do nothing without it.
 */
#include "qorPipeDensityDistance.h"

#include "qorEventBase.h"
#include "qorGUI.h"
#include "qorGUIValidator.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorPipeNodeRequest.h"
#include "qorString.h"
#include "qorVME.h"
#include "qorVMEFromVolume.h"
#include "qorVMEOutput.h"
#include "qorVMEOutputSurface.h"
#include "vtkQORDistanceFilter.h"

#include <vtkActor.h>
#include <vtkClipPolyData.h>
#include <vtkColorTransferFunction.h>
#include <vtkCoordinate.h>
#include <vtkDataSet.h>
#include <vtkMassProperties.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

namespace
{
double AreaOf(vtkPolyData *surface)
{
  // A null surface or one without polygons counts as area 0, without running the filter.
  if (!surface || surface->GetNumberOfPolys() == 0)
  {
    return 0;
  }
  vtkNew<vtkMassProperties> mass;
  mass->SetInputData(surface);
  mass->Update();
  return mass->GetSurfaceArea();
}

/**
  Percent of the surface's area whose mapped value is at or below b, above b up to a, and
  above a (a above b); all 0 for a surface without area.
*/
void ComputeAreas(vtkPolyData *surface, double a, double b, double areas[3])
{
  areas[0] = areas[1] = areas[2] = 0;
  const double total = AreaOf(surface);
  // A surface without area leaves all shares at 0 and avoids dividing by zero.
  if (total <= 0)
  {
    return;
  }
  // The clip at a splits the surface into the part above a and the rest; clipping that rest at b
  // splits it into the middle band and the low band.
  vtkNew<vtkClipPolyData> above;
  above->SetInputData(surface);
  above->SetValue(a);
  above->GenerateClippedOutputOn();
  above->Update();
  vtkNew<vtkClipPolyData> middle;
  middle->SetInputConnection(above->GetClippedOutputPort());
  middle->SetValue(b);
  middle->GenerateClippedOutputOn();
  middle->Update();
  // Shares are percentages of the whole: with a total of 200 and band areas 50, 100 and 50, the
  // result is 25, 50 and 25.
  areas[0] = AreaOf(middle->GetClippedOutput()) / total * 100.0;
  areas[1] = AreaOf(middle->GetOutput()) / total * 100.0;
  areas[2] = AreaOf(above->GetOutput()) / total * 100.0;
}

void AddPoint(vtkColorTransferFunction *colours, double x, const wxColour &colour)
{
  // wxColour channels run 0 to 255, while the transfer function takes 0 to 1.
  colours->AddRGBPoint(x, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
}
} // namespace

qorPipeDensityDistance::qorPipeDensityDistance() = default;

qorPipeDensityDistance::~qorPipeDensityDistance() = default;

void qorPipeDensityDistance::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  // A node whose output is not a surface leaves the pipe without an actor.
  auto *output = m_Vme ? qorVMEOutputSurface::SafeDownCast(m_Vme->GetOutput()) : nullptr;
  if (!output)
  {
    return;
  }
  output->Update();
  vtkPolyData *surface = output->GetSurfaceData();
  if (!surface)
  {
    return;
  }
  ObserveNode();

  m_Normals = vtkSmartPointer<vtkPolyDataNormals>::New();
  m_Normals->SetInputData(surface);
  m_Normals->ComputePointNormalsOn();
  // With splitting off, no points are duplicated at sharp edges, so each surface point keeps one
  // normal.
  m_Normals->SplittingOff();
  m_Normals->Update();
  m_DistanceFilter = vtkSmartPointer<vtkQORDistanceFilter>::New();
  m_ColorTransferFunction = vtkSmartPointer<vtkColorTransferFunction>::New();

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputConnection(m_Normals->GetOutputPort());
  m_Mapper->ScalarVisibilityOn();
  m_Mapper->SetScalarModeToUsePointData();
  m_Mapper->SetLookupTable(m_ColorTransferFunction);
  // The colour function's own range, not the data's, decides the mapping, so the points added in
  // MapVolume place the bands.
  m_Mapper->UseLookupTableScalarRangeOn();
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);

  m_ScalarBar = vtkSmartPointer<vtkScalarBarActor>::New();
  m_ScalarBar->SetLookupTable(m_Mapper->GetLookupTable());
  m_ScalarBar->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
  // In normalized viewport units the bar starts 10% from the left and 1% from the bottom.
  m_ScalarBar->GetPositionCoordinate()->SetValue(0.1, 0.01);
  m_ScalarBar->SetOrientationToHorizontal();
  m_ScalarBar->SetWidth(0.8);
  m_ScalarBar->SetHeight(0.17);
  m_ScalarBar->SetTitle(qorString(_("Distance")).GetCStr());
  // Three colours, one per distance band; MapVolume sets this again for each mode.
  m_ScalarBar->SetMaximumNumberOfColors(3);
  m_ScalarBar->SetLabelFormat("%-#6.0f");

  AddProp(m_AssemblyFront, m_Actor);
  AddProp(m_RenFront, m_ScalarBar);
}

void qorPipeDensityDistance::GetVolumeRange(double range[2])
{
  range[0] = range[1] = 0;
  if (!m_Volume)
  {
    return;
  }
  m_Volume->GetOutput()->Update();
  if (vtkDataSet *data = m_Volume->GetOutput()->GetVTKData())
  {
    data->GetScalarRange(range);
  }
}

qorGUI *qorPipeDensityDistance::CreateGui()
{
  // Only the bare panel is built when Create found no surface.
  qorGUI *gui = NewGui();
  if (!m_Actor)
  {
    return gui;
  }
  const wxString modes[] = { "Distance", "Density" };
  gui->Radio(ID_MAP_MODE, "", &m_MapMode, 2, modes, 1);
  gui->Divider(1);
  // Without a volume the threshold bounds come from the current thresholds; with one they are its
  // scalar range, truncated to integers.
  int lo = m_SecondThreshold;
  int hi = m_FirstThreshold;
  if (m_Volume)
  {
    double range[2];
    GetVolumeRange(range);
    lo = static_cast<int>(range[0]);
    hi = static_cast<int>(range[1]);
  }
  gui->Integer(ID_FIRST_THRESHOLD, qorString("1\u00b0 Threshold"), &m_FirstThreshold, lo, hi);
  gui->Integer(ID_SECOND_THRESHOLD, qorString("2\u00b0 Threshold"), &m_SecondThreshold, lo, hi);
  gui->Divider(1);
  gui->Integer(ID_MAX_DISTANCE, qorString("Max Dist."), &m_MaxDistance, 1, 100);
  gui->Divider(1);
  const wxString typologies[] = { _("Discrete"), _("Continuos") };
  gui->Radio(ID_BAR_TYPOLOGY, _("Bar Tipology"), &m_BarTypology, 2, typologies, 1);
  gui->Divider(1);

  // The legends: each band's share of the area on its band's colour.
  const auto legend = [this, gui](int id,
                                  double *areas,
                                  const wxColour &middle,
                                  const wxString &tooltip)
  {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    // Columns for the low, middle and high band, in the order ComputeAreas fills them.
    const char *names[] = { "% l", "% m", "% h" };
    // Only the middle colour differs between the density and distance legends.
    const wxColour colours[] = { m_LowColor, middle, m_HighColor };
    for (int i = 0; i < 3; ++i)
    {
      auto *label = new wxStaticText(
        gui, wxID_ANY, names[i], wxDefaultPosition, wxSize(34, 16), wxALIGN_CENTRE_HORIZONTAL);
      auto *entry = new wxTextCtrl(
        gui, wxID_ANY, "", wxDefaultPosition, wxSize(34, 16), wxNO_BORDER);
      entry->SetBackgroundColour(colours[i]);
      entry->SetToolTip(tooltip);
      entry->SetValidator(
        qorGUIValidator(this, id, entry, &areas[i], -1e38, 1e38, 3));
      row->Add(label, 0, wxRIGHT, 1);
      row->Add(entry, 0, wxRIGHT, 1);
    }
    gui->AddSizer(row, 0, wxALL, 1);
  };
  legend(ID_DENSITY_AREAS,
         m_DensityAreas,
         m_DensityMidColor,
         _("Threshold value for density maps."));
  gui->Divider(1);
  legend(ID_DISTANCE_AREAS,
         m_DistanceAreas,
         m_DistanceMidColor,
         _("Threshold value for distance maps."));
  gui->Divider(1);
  gui->Button(ID_SELECT_VOLUME, qorString(_("Select Volume")));
  gui->Divider(0);
  gui->Update();
  EnableRows();
  return gui;
}

void qorPipeDensityDistance::EnableRows()
{
  qorGUI *gui = GetGui();
  if (!gui)
  {
    return;
  }
  // Without a volume every setting row is disabled; the second threshold and bar type belong to
  // density mode, the maximum distance to distance mode.
  const bool density = m_Volume && m_MapMode == DENSITY_MAP;
  gui->Enable(ID_MAP_MODE, m_Volume != nullptr);
  gui->Enable(ID_FIRST_THRESHOLD, m_Volume != nullptr);
  gui->Enable(ID_SECOND_THRESHOLD, density);
  gui->Enable(ID_MAX_DISTANCE, m_Volume && m_MapMode == DISTANCE_MAP);
  gui->Enable(ID_BAR_TYPOLOGY, density);
}

void qorPipeDensityDistance::SetThresholds(int first, int second)
{
  m_FirstThreshold = first;
  m_SecondThreshold = second;
}

void qorPipeDensityDistance::OnPanelEvent(int id)
{
  // Until Create has built the actor, every row event goes to the superclass.
  if (!m_Actor)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  switch (id)
  {
    case ID_SELECT_VOLUME:
      // A cancelled request returns null and keeps the current volume.
      if (qorVME *volume = ChooseVolume())
      {
        SetVolume(volume);
      }
      break;
    case ID_MAP_MODE:
    case ID_FIRST_THRESHOLD:
    case ID_SECOND_THRESHOLD:
    case ID_MAX_DISTANCE:
    case ID_BAR_TYPOLOGY:
      OnRowChanged(id);
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

void qorPipeDensityDistance::OnNodeEvent(int id)
{
  // Only a change of the node's absolute matrix remaps; other node events are ignored.
  if (id == VME_ABSMATRIX_UPDATE)
  {
    UpdatePipeline();
  }
}

void qorPipeDensityDistance::OnOtherEvent(qorEventBase *event)
{
  const int id = event->GetId();
  // Losing the chosen volume resets the pipe to the plain surface.
  if ((id == NODE_DETACHED_FROM_TREE || id == NODE_DESTROYED) && m_Volume &&
      event->GetSender() == m_Volume)
  {
    SetVolume(nullptr);
  }
  else
  {
    Superclass::OnOtherEvent(event);
  }
}

void qorPipeDensityDistance::OnRowChanged(int id)
{
  qorGUI *gui = GetGui();
  if (id == ID_MAP_MODE)
  {
    // Switching mode zeroes the legend of the mode just left; the remap below then fills the other
    // one.
    double *cleared = m_MapMode == DISTANCE_MAP ? m_DensityAreas : m_DistanceAreas;
    cleared[0] = cleared[1] = cleared[2] = 0;
    EnableRows();
    if (gui)
    {
      gui->Update();
    }
  }
  else if ((id == ID_FIRST_THRESHOLD || id == ID_SECOND_THRESHOLD) &&
           m_MapMode == DENSITY_MAP && m_FirstThreshold < m_SecondThreshold)
  {
    // The map stays as it is, and so do the thresholds it was made with.
    qorMessage("%s", qorString(_("Invalid Thresholds")).GetCStr());
    // The thresholds go back to those of the last mapping.
    m_FirstThreshold = m_MappedThresholds[0];
    m_SecondThreshold = m_MappedThresholds[1];
    if (gui)
    {
      gui->Update();
    }
    return;
  }
  UpdatePipeline();
}

qorVME *qorPipeDensityDistance::ChooseVolume()
{
  return qorPipeNodeRequest::Ask(
    this, m_Listener, qorString(_("Choose Volume")), &qorVMEFromVolume::VolumeAccept);
}

void qorPipeDensityDistance::SetVolume(qorVME *volume)
{
  // Setting the current volume again, or any volume without an actor, does nothing.
  if (!m_Actor || volume == m_Volume)
  {
    return;
  }
  if (m_Volume)
  {
    // The old volume is no longer observed, so its events stop reaching OnOtherEvent.
    m_Volume->RemoveObserver(this);
  }
  m_Volume = volume;
  if (!m_Volume)
  {
    // Without a volume the surface is drawn plain again.
    m_DistanceFilter->SetSourceData(nullptr);
    // The mapper reads the normals directly again, bypassing the filter.
    m_Mapper->SetInputConnection(m_Normals->GetOutputPort());
    m_ColorTransferFunction->RemoveAllPoints();
    for (int i = 0; i < 3; ++i)
    {
      m_DensityAreas[i] = m_DistanceAreas[i] = 0;
    }
    EnableRows();
    if (qorGUI *gui = GetGui())
    {
      gui->Update();
    }
    RenderViews();
    return;
  }
  m_Volume->AddObserver(this);
  m_Volume->GetOutput()->Update();
  m_DistanceFilter->SetSourceData(m_Volume->GetOutput()->GetVTKData());
  m_DistanceFilter->SetInputConnection(m_Normals->GetOutputPort());
  m_DistanceFilter->SetMaxDistance(static_cast<float>(m_MaxDistance));
  m_DistanceFilter->SetThreshold(static_cast<float>(m_FirstThreshold));
  m_DistanceFilter->SetDistanceMode(1);
  // From here the mapper colours the filter's output.
  m_Mapper->SetInputConnection(m_DistanceFilter->GetOutputPort());
  EnableRows();
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
  UpdatePipeline();
}

void qorPipeDensityDistance::UpdatePipeline()
{
  // Nothing to map before a volume is chosen. Reading the pose brings it up to date, which
  // announces it again.
  if (!m_Actor || !m_Volume || m_Updating)
  {
    return;
  }
  m_Updating = true;
  // The flag is cleared right after mapping, so the next real change maps again.
  MapVolume();
  m_Updating = false;
  RenderViews();
}

void qorPipeDensityDistance::MapVolume()
{
  // The function is rebuilt from nothing on each mapping, so no point of the previous mode
  // remains.
  m_ColorTransferFunction->RemoveAllPoints();
  m_DistanceFilter->SetThreshold(static_cast<float>(m_FirstThreshold));
  // A copy, so that the filter sees the new pose as a change.
  vtkNew<vtkMatrix4x4> pose;
  pose->DeepCopy(m_Vme->GetOutput()->GetAbsMatrix()->GetVTKMatrix());
  m_DistanceFilter->SetInputMatrix(pose);
  if (m_MapMode == DISTANCE_MAP)
  {
    m_ScalarBar->SetTitle(qorString(_("Distance")).GetCStr());
    m_DistanceFilter->SetFilterMode(1);
    m_DistanceFilter->SetMaxDistance(static_cast<float>(m_MaxDistance));
    m_DistanceFilter->Update();
    // With m = 10, values -40 to -11 get the low colour, -10 to 9 white and 10 to 40 the high
    // colour.
    const int m = m_MaxDistance;
    for (int x = -4 * m; x < -m; ++x)
    {
      AddPoint(m_ColorTransferFunction, x, m_LowColor);
    }
    for (int x = -m; x < m; ++x)
    {
      m_ColorTransferFunction->AddRGBPoint(x, 1, 1, 1);
    }
    for (int x = m; x <= 4 * m; ++x)
    {
      AddPoint(m_ColorTransferFunction, x, m_HighColor);
    }
    m_ScalarBar->SetMaximumNumberOfColors(3);
    // Bands are split at m and -m, so the middle share is the area within the maximum distance.
    ComputeAreas(vtkPolyData::SafeDownCast(m_DistanceFilter->GetOutput()), m, -m, m_DistanceAreas);
  }
  else if (m_MapMode == DENSITY_MAP)
  {
    m_ScalarBar->SetTitle(qorString(_("Density")).GetCStr());
    m_DistanceFilter->SetFilterMode(2);
    m_DistanceFilter->Update();
    double range[2];
    GetVolumeRange(range);
    if (m_BarTypology == 0)
    {
      // Steps from the range minimum: with range 0 to 255, second 80 and first 150, 0 to 79 is
      // low, 80 to 149 middle and 150 to 255 high.
      int x = static_cast<int>(range[0]);
      for (; x < m_SecondThreshold; ++x)
      {
        AddPoint(m_ColorTransferFunction, x, m_LowColor);
      }
      for (; x < m_FirstThreshold; ++x)
      {
        AddPoint(m_ColorTransferFunction, x, m_DensityMidColor);
      }
      for (; x <= range[1]; ++x)
      {
        AddPoint(m_ColorTransferFunction, x, m_HighColor);
      }
    }
    else
    {
      // A ramp through four points between the range ends and both thresholds.
      AddPoint(m_ColorTransferFunction, range[0], m_LowColor);
      AddPoint(m_ColorTransferFunction, m_SecondThreshold, m_LowMidColor);
      AddPoint(m_ColorTransferFunction, m_FirstThreshold, m_HighMidColor);
      AddPoint(m_ColorTransferFunction, range[1], m_HighColor);
    }
    // The bar gets one colour per unit of the range, truncated: 255 for 0 to 255.
    m_ScalarBar->SetMaximumNumberOfColors(static_cast<int>(range[1] - range[0]));
    ComputeAreas(vtkPolyData::SafeDownCast(m_DistanceFilter->GetOutput()),
                 m_FirstThreshold,
                 m_SecondThreshold,
                 m_DensityAreas);
  }
  // Kept so that OnRowChanged can restore thresholds that it rejects.
  m_MappedThresholds[0] = m_FirstThreshold;
  m_MappedThresholds[1] = m_SecondThreshold;
  m_ScalarBar->Modified();
  m_Mapper->Modified();
  if (qorGUI *gui = GetGui())
  {
    // Refreshes the legends with the areas just computed.
    gui->Update();
  }
  m_Actor->Modified();
}

vtkPolyDataMapper *qorPipeDensityDistance::GetMapper() const
{
  return m_Mapper;
}

vtkActor *qorPipeDensityDistance::GetActor() const
{
  return m_Actor;
}

vtkColorTransferFunction *qorPipeDensityDistance::GetColorTransferFunction() const
{
  return m_ColorTransferFunction;
}

vtkScalarBarActor *qorPipeDensityDistance::GetScalarBar() const
{
  return m_ScalarBar;
}
