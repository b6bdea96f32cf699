/*
 * Volume-renders a node's scalar data through a composite ray-cast mapper. Create picks the
 * modality and its tissue bands once. BuildPipeline then resamples a rectilinear grid to an image
 * when needed, runs the cleaner and feeds the mapper, and BuildTransferFunctions turns the bands
 * and the five tissue opacities into opacity and colour points. Panel events reapply the preset,
 * the bands or the functions in the order each needs, and m_Updating keeps the pipe's own data
 * updates from re-entering BuildPipeline through OnNodeEvent. The CT and MR sub-panels are held by
 * weak references, so they read as null once their panel is destroyed.
 */
#include "qorPipeRayCast.h"

#include "qorGUI.h"
#include "qorIds.h"
#include "qorPipeSelectionOutline.h"
#include "qorProgressBarHelper.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVME.h"
#include "vtkQORRayCastCleaner.h"
#include "vtkQORVolumeResample.h"

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <wx/intl.h>
#include <wx/utils.h>

#include <cmath>
#include <string>

namespace
{
/** Resamples a grid onto a regular image over its bounds, one step per coordinate. */
vtkSmartPointer<vtkImageData> qorPipeRayCastResampleGrid(vtkRectilinearGrid *grid)
{
  qorProgressBarHelper busy;
  busy.InitProgressBar(wxString(_("Resampling...")).utf8_str());
  double b[6];
  double range[2];
  grid->GetBounds(b);
  grid->GetScalarRange(range);
  vtkDataArray *axes[3] = { grid->GetXCoordinates(),
                            grid->GetYCoordinates(),
                            grid->GetZCoordinates() };
  double spacing[3];
  int extent[6];
  for (int axis = 0; axis < 3; ++axis)
  {
    // Spacing is the axis length over its number of coordinates, and the extent's top index is
    // length over spacing; e.g. a 100 mm axis with 50 coordinates gives spacing 2 and extent 0 to
    // 50. A flat axis, or one without coordinates, gets spacing 1 and top index 0.
    const double length = b[2 * axis + 1] - b[2 * axis];
    const vtkIdType n = axes[axis]->GetNumberOfTuples();
    spacing[axis] = length > 0 && n > 0 ? length / static_cast<double>(n) : 1.0;
    extent[2 * axis] = 0;
    extent[2 * axis + 1] = static_cast<int>(length / spacing[axis]);
  }
  vtkNew<vtkQORVolumeResample> resample;
  resample->SetInputData(grid);
  resample->SetZeroValue(0);
  resample->AutoSpacingOff();
  resample->SetVolumeOrigin(b[0], b[2], b[4]);
  // Window and level span the grid's whole scalar range; e.g. a range of -1000 to 3000 gives
  // window 4000 and level 1000.
  resample->SetWindow(range[1] - range[0]);
  resample->SetLevel((range[1] + range[0]) / 2.0);
  resample->SetOutputSpacing(spacing);
  resample->SetOutputExtent(extent);
  // The resampled image keeps the grid's scalar type.
  resample->SetOutputScalarType(grid->GetPointData()->GetScalars()->GetDataType());
  resample->UpdateExtent(extent);
  auto image = vtkSmartPointer<vtkImageData>::New();
  // The shallow copy lets the returned image keep the data after the resample filter is released
  // at the end of this function.
  image->ShallowCopy(resample->GetOutput());
  busy.CloseProgressBar();
  return image;
}
} // namespace

qorPipeRayCast::qorPipeRayCast(double skin,
                               double fatMass,
                               double muscle,
                               double blood,
                               double bone)
  : m_FatMass(fatMass)
  , m_Skin(skin)
  , m_Muscle(muscle)
  , m_BoneOpacity(bone)
  , m_Blood(blood)
{
}

void qorPipeRayCast::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  ObserveNode();
  // The flag tells OnNodeEvent that this update comes from the pipe itself, so the update does not
  // start BuildPipeline before the pipe is set up.
  m_Updating = true;
  vtkDataSet *data = UpdateVolumeData();
  m_Updating = false;
  if (!data)
  {
    return;
  }
  // The range drives the modality guess below and the shift of every transfer-function point.
  data->GetScalarRange(m_Range);
  ChooseModality();
  SetModalityBands();
  BuildPipeline();

  // The volume's box shows from the start; selection only switches it afterwards.
  m_OutlineActor = qorPipeSelectionOutline::MakeAround(data);
  m_OutlineActor->VisibilityOn();
  AddProp(m_AssemblyFront, m_OutlineActor);
}

void qorPipeRayCast::ChooseModality()
{
  std::string modality;
  qorTagItem tag;
  if (m_Vme->GetTagArray()->GetTag("Modality", tag) && tag.GetNumberOfComponents() > 0)
  {
    modality = tag.GetValue(0);
  }
  if (modality == "CT")
  {
    m_Modality = CT_VIEW;
  }
  else if (modality == "MR")
  {
    m_Modality = MR_VIEW;
  }
  else
  {
    // Without a usable tag, a negative minimum picks CT; e.g. a range of -1024 to 3071 gives CT,
    // and a range starting at 0 gives MR.
    m_Modality = m_Range[0] < 0 ? CT_VIEW : MR_VIEW;
  }
}

void qorPipeRayCast::SetModalityBands()
{
  if (m_Modality == CT_VIEW)
  {
    m_SkinLow = -800;
    m_SkinHigh = -180;
    m_FatLow = -150;
    m_FatHigh = 10;
    m_MuscleLow = 10;
    m_MuscleHigh = 80;
    m_BloodLow = 200;
    m_BloodHigh = 340;
    m_Bone = 350;
  }
  else
  {
    // MR sets no skin or fat limits. Those keep their earlier values, and the MR branch of
    // BuildTransferFunctions does not read them.
    m_MuscleLow = 40;
    m_MuscleHigh = 150;
    m_BloodLow = 155;
    m_BloodHigh = 520;
    // For MR the bone band runs from 16 to 22, below the muscle band.
    m_Bone = 16;
    m_BoneHigh = 22;
  }
}

void qorPipeRayCast::ApplyLayerPreset()
{
  // CT: skin, fat mass, muscle, bone, blood; MR: muscle, bone, blood.
  static const double ct[4][5] = {
    { 0.2, 0.2, 0.2, 0.2, 0.8 },
    { 0, 0.2, 0.8, 0.5, 1.0 },
    { 0, 0, 0, 0.5, 1.0 },
    { 0, 0, 0, 0.5, 0 },
  };
  // Rows follow the Layer enum from LAYER_DEFAULT to LAYER_SKELETON. For example, the skeleton row
  // keeps only bone, at 0.5, in both modalities.
  static const double mr[4][3] = {
    { 0.25, 0.1, 0.4 },
    { 0.8, 0.05, 0.1 },
    { 0.15, 0.1, 1.0 },
    { 0, 0.5, 0 },
  };
  // A layer outside the enum leaves every opacity as it is.
  if (m_Layer < LAYER_DEFAULT || m_Layer > LAYER_SKELETON)
  {
    return;
  }
  if (m_Modality == CT_VIEW)
  {
    const double *p = ct[m_Layer];
    m_Skin = p[0];
    m_FatMass = p[1];
    m_Muscle = p[2];
    m_BoneOpacity = p[3];
    m_Blood = p[4];
  }
  else
  {
    // MR changes only muscle, bone and blood, so the skin and fat opacities keep their values.
    const double *p = mr[m_Layer];
    m_Muscle = p[0];
    m_BoneOpacity = p[1];
    m_Blood = p[2];
  }
}

void qorPipeRayCast::BuildPipeline()
{
  wxBusyCursor wait;
  m_Updating = true;
  vtkDataSet *data = UpdateVolumeData();
  m_Updating = false;
  // Data that is neither an image nor a rectilinear grid with scalars ends here as a null image,
  // and the pipe stops.
  vtkSmartPointer<vtkImageData> image = vtkImageData::SafeDownCast(data);
  auto *grid = vtkRectilinearGrid::SafeDownCast(data);
  if (grid && grid->GetPointData()->GetScalars())
  {
    image = qorPipeRayCastResampleGrid(grid);
  }
  if (!image || !image->GetPointData()->GetScalars())
  {
    return;
  }
  if (!m_Cleaner)
  {
    m_Cleaner = vtkSmartPointer<vtkQORRayCastCleaner>::New();
  }
  m_Cleaner->SetInputData(image);
  m_Cleaner->SetBloodLowerThreshold(m_BloodLow);
  m_Cleaner->SetBloodUpperThreshold(m_BloodHigh);
  m_Cleaner->SetBoneLowerThreshold(m_Bone);
  // CT runs the cleaner with blood cleaning off and MR with it on, using the blood band and bone
  // start passed above.
  if (m_Modality == CT_VIEW)
  {
    m_Cleaner->BloodCleanOff();
  }
  else
  {
    m_Cleaner->BloodCleanOn();
  }
  m_Cleaner->Update();

  // The mapper, both functions and the volume are made once. Later rebuilds only reconnect the
  // mapper and refill the functions.
  if (!m_Mapper)
  {
    m_Mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    m_Mapper->SetBlendModeToComposite();
    m_OpacityFunction = vtkSmartPointer<vtkPiecewiseFunction>::New();
    m_ColorFunction = vtkSmartPointer<vtkColorTransferFunction>::New();
    vtkNew<vtkVolumeProperty> property;
    AddVolume(m_Mapper, property);
  }
  m_Mapper->SetInputConnection(m_Cleaner->GetOutputPort());
  BuildTransferFunctions();
}

void qorPipeRayCast::BuildTransferFunctions()
{
  // Before the first BuildPipeline there are no functions to fill.
  if (!m_OpacityFunction)
  {
    return;
  }
  m_OpacityFunction->RemoveAllPoints();
  m_ColorFunction->RemoveAllPoints();
  const double lo = m_Range[0];
  // Every point is shifted by the range minimum; e.g. with a minimum of -1024, the CT skin low of
  // -800 lands at 224.
  auto opacity = [&](double x, double a) { m_OpacityFunction->AddPoint(x - lo, a); };
  auto colour = [&](double x, double r, double g, double b)
  { m_ColorFunction->AddRGBPoint(x - lo, r, g, b); };
  const double s1 = m_SkinLow, s2 = m_SkinHigh, f1 = m_FatLow, f2 = m_FatHigh;
  const double m1 = m_MuscleLow, m2 = m_MuscleHigh, k1 = m_BloodLow, k2 = m_BloodHigh;
  const double S = m_Skin, F = m_FatMass, M = m_Muscle, B = m_BoneOpacity, K = m_Blood;
  if (m_Modality == CT_VIEW)
  {
    const double b = m_Bone;
    // Each band is a plateau between zero points one unit outside its limits, so neighbouring
    // bands stay apart. The factors keep each plateau below its slider's value.
    opacity(s1 - 1, 0);
    opacity(s1, 0.2 * S);
    opacity(s2, 0.2 * S);
    opacity(s2 + 1, 0);
    opacity(f1 - 1, 0);
    opacity(f1, 0.1 * F);
    opacity(f2, 0.1 * F);
    opacity(f2 + 1, 0);
    opacity(0, 0);
    opacity(m1 - 1, 0);
    opacity(m1, 0.13 * M);
    opacity(m1 + 0.5 * (m2 - m1), 0.15 * M);
    opacity(m2, 0.13 * M);
    opacity(m2 + 1, 0);
    opacity(k1, 0);
    // Blood peaks at two thirds of its band and falls to 0 at both ends; e.g. a band of 200 to 340
    // peaks at 293.24 with 0.8 times the blood opacity.
    opacity(k1 + 0.666 * (k2 - k1), 0.8 * K);
    opacity(k2, 0);
    opacity(b, 0);
    // Bone ramps from 0 at its start to the full bone opacity at 1.06 times the start; e.g. from
    // 350 to 371. Past the last point the function keeps that value.
    opacity(1.06 * b, B);

    colour(s1, 0.8, 0.52, 0.26);
    colour(s2, 0.8, 0.52, 0.26);
    colour(f1, 1, 0.98, 0.87);
    colour(f2, 1, 0.98, 0.87);
    colour(m1, 0.7, 0.4, 0.42);
    colour(m1 + 0.4 * (m2 - m1), 0.57, 0.33, 0.36);
    colour(m1 + 0.7 * (m2 - m1), 0.3, 0.06, 0.1);
    colour(m2, 0.2, 0.04, 0.04);
    colour(k1 - 1, 0.35, 0.07, 0.12);
    colour(k1 + 0.333 * (k2 - k1), 0.65, 0.07, 0.12);
    colour(k2, 0.6, 0.05, 0.32);
    colour(b - 1, 0.9, 0.87, 0.68);
    // The bone colour ramps from its start to 3.23 times it; e.g. 1130.5 for a start of 350.
    colour(3.23 * b, 1, 0.98, 0.95);
  }
  else
  {
    const double b1 = m_Bone, b2 = m_BoneHigh, focus = m_BloodFocus;
    opacity(0, 0);
    opacity(b1 - 1, 0);
    opacity(b1, 0.07 * B);
    opacity(b2, 0.1 * B);
    // The bone band closes after its high end; closing it at b1 + 1 cut a notch into it.
    opacity(b2 + 1, 0);
    opacity(m1 - 1, 0);
    opacity(m1, 0.04 * M);
    opacity(m1 + 0.5 * (m2 - m1), 0.06 * M);
    opacity(m2, 0.04 * M);
    opacity(m2 + 1, 0);
    opacity(k1, 0);
    // Blood focus moves opacity from the low part of the blood band to its upper third. At focus
    // 0.5, the point at 1.1 times the low limit gets 0.1 times the blood opacity and the two upper
    // points get 0.5 times it. At focus 1 that lower point drops to 0.
    opacity(1.1 * k1, 0.2 * K * (1 - focus));
    opacity(k1 + 0.333 * (k2 - k1), 0.6 * K * (1 - 0.7 * focus));
    opacity(k1 + 0.666 * (k2 - k1), K * focus);
    opacity(0.9 * k2, K * focus);
    opacity(k2, 0.17 * K * focus);
    opacity(k2 + 1, 0);

    colour(b1 - 1, 0.9, 0.87, 0.68);
    colour(b2, 1, 0.98, 0.95);
    colour(m1, 0.7, 0.4, 0.42);
    colour(m1 + 0.3 * (m2 - m1), 0.57, 0.33, 0.36);
    colour(m1 + 0.5 * (m2 - m1), 0.3, 0.06, 0.1);
    colour(m2, 0.2, 0.04, 0.04);
    colour(k1 - 1, 1, 0.88, 0.85);
    colour(1.1 * k1, 0.9, 0.84, 0.64);
    colour(k1 + 0.333 * (k2 - k1), 0.65, 0.07, 0.12);
    colour(k1 + 0.666 * (k2 - k1), 0.35, 0.07, 0.12);
    colour(k2 + 1, 0.9, 0.87, 0.68);
  }
  // Each rebuild replaces the volume's property with a fresh one carrying both functions.
  vtkNew<vtkVolumeProperty> property;
  property->SetColor(m_ColorFunction);
  property->SetScalarOpacity(0, m_OpacityFunction);
  m_Volume->SetProperty(property);
}

void qorPipeRayCast::Select(bool select)
{
  m_Selected = select;
  // The selection is always stored, but the outline switches only while the volume is visible.
  if (m_OutlineActor && m_Volume && m_Volume->GetVisibility())
  {
    m_OutlineActor->SetVisibility(select);
  }
}

qorGUI *qorPipeRayCast::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Label("");
  gui->Label(" Layers ", true);
  gui->Divider(2);
  const wxString layers[] = { "Default", "Muscular System", "Circulatory System", "Skeleton" };
  // Combos and sliders write straight into the members they point to, and OnPanelEvent then reacts
  // by id. All tissue sliders share ID_OPACITY.
  gui->Combo(ID_LAYER, "", &m_Layer, 4, layers);
  gui->Label("");
  gui->Label(" Advanced ", true);
  gui->Divider(2);
  const wxString modalities[] = { "CT view", "MR view" };
  gui->Combo(ID_MODALITY, "", &m_Modality, 2, modalities);
  gui->Label("");

  // Skin and fat apply only to CT and blood focus only to MR, so each sits in its own sub-panel
  // that ShowModalityPanels shows or hides.
  auto *ct = new qorGUI(this);
  ct->FloatSlider(ID_OPACITY, "Skin", &m_Skin, 0, 1);
  ct->FloatSlider(ID_OPACITY, "Fat Mass", &m_FatMass, 0, 1);
  gui->AddGui(ct, 1);
  m_CTGui = ct;
  gui->FloatSlider(ID_OPACITY, "Muscle", &m_Muscle, 0, 1);
  gui->FloatSlider(ID_OPACITY, "Bone", &m_BoneOpacity, 0, 1);
  gui->FloatSlider(ID_OPACITY, "Blood", &m_Blood, 0, 1);
  gui->Divider(1);
  auto *mr = new qorGUI(this);
  mr->FloatSlider(ID_OPACITY, "Blood focus", &m_BloodFocus, 0, 1);
  gui->AddGui(mr, 1);
  m_MRGui = mr;
  gui->Label("");
  gui->Label("");
  gui->Label("");
  ShowModalityPanels();
  return gui;
}

void qorPipeRayCast::ShowModalityPanels()
{
  qorGUI *gui = GetGui();
  if (!gui || !m_CTGui || !m_MRGui)
  {
    return;
  }
  m_CTGui->Show(m_Modality == CT_VIEW);
  m_MRGui->Show(m_Modality == MR_VIEW);
  m_CTGui->FitGui();
  m_MRGui->FitGui();
  gui->FitGui();
}

void qorPipeRayCast::OnPanelEvent(int id)
{
  // Panel events do nothing until Create has found a node.
  if (!m_Vme)
  {
    return;
  }
  // Updates the outer panel and both sub-panels, skipping any that no longer exist.
  auto refresh = [this]()
  {
    for (qorGUI *gui : { GetGui(), m_CTGui.get(), m_MRGui.get() })
    {
      if (gui)
      {
        gui->Update();
      }
    }
  };
  switch (id)
  {
    case ID_OPACITY:
      BuildTransferFunctions();
      RenderViews();
      refresh();
      break;
    case ID_MODALITY:
      // The new bands must be set before BuildPipeline passes them to the cleaner and rebuilds the
      // transfer functions. The preset reads the modality just chosen.
      SetModalityBands();
      ApplyLayerPreset();
      BuildPipeline();
      ShowModalityPanels();
      refresh();
      RenderViews();
      break;
    case ID_LAYER:
      // The preset overwrites the opacity values before the panels refresh and the functions are
      // rebuilt from them.
      ApplyLayerPreset();
      refresh();
      BuildTransferFunctions();
      RenderViews();
      break;
    default:
      break;
  }
}

void qorPipeRayCast::OnNodeEvent(int id)
{
  if (id == VME_OUTPUT_DATA_UPDATE && !m_Updating)
  {
    BuildPipeline();
  }
}

vtkQORRayCastCleaner *qorPipeRayCast::GetCleaner() const
{
  return m_Cleaner;
}

vtkFixedPointVolumeRayCastMapper *qorPipeRayCast::GetMapper() const
{
  return m_Mapper;
}

vtkPiecewiseFunction *qorPipeRayCast::GetOpacityFunction() const
{
  return m_OpacityFunction;
}

vtkColorTransferFunction *qorPipeRayCast::GetColorFunction() const
{
  return m_ColorFunction;
}

vtkActor *qorPipeRayCast::GetOutlineActor() const
{
  return m_OutlineActor;
}
