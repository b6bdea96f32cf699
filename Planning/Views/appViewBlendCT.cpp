/*
 * Builds and drives the blend-CT view: two projection (RX) views, a compound of six CT slice
 * views, and a blend compound of two slices. Showing a volume sets up the CT lookup table, the
 * slice heights and the gizmos, then restores the state saved by an earlier view. Each slice and
 * blend plane has a gizmo in the RX views. Moving a gizmo sends an event back here, which updates
 * the matching slice view and keeps the slice views in height order. The windowing sliders in a
 * bottom panel set the RX ranges and the shared CT lookup table, and every windowing change saves
 * the state again. The slicing commands place the six slices evenly over the volume or over the
 * selected node.
 */
#include "appViewBlendCT.h"

#include "appPlanningLookups.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "appViewRX.h"
#include "appViewSlice.h"
#include "appViewSliceBlend.h"
#include "appViewSliceBlendCompound.h"
#include "jyaVolumeMaterial.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGizmoSlice.h"
#include "qorInteractionIds.h"
#include "qorInteractorCameraMove.h"
#include "qorInteractorPER.h"
#include "qorLog.h"
#include "qorLogicIds.h"
#include "qorObserverPointer.h"
#include "qorPipeSurfaceSlice.h"
#include "qorSceneGraph.h"
#include "qorVMEGizmo.h"
#include "qorVMEOutputVolume.h"
#include "qorVMESurface.h"
#include "qorVMEVolume.h"
#include "qorVolumeSlicePipeInterface.h"

#include <vtkCamera.h>
#include <vtkDataSet.h>
#include <vtkLookupTable.h>
#include <vtkPoints.h>
#include <vtkRenderer.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

// One colour per CT slice. Each slice's gizmo and its view border use the same colour, so the two
// can be matched on screen.
const double appViewBlendCT::SLICE_COLORS[NUMBER_OF_SLICES][3] = {
  { 0.5, 0.5, 0.5 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 1, 0.65, 0 }, { 1, 0, 1 }
};
// Colour shared by both blend gizmos and the blend view's border.
const double appViewBlendCT::BLEND_COLOR[3] = { 0.1, 0.6, 0.9 };

namespace
{
/** What the last blend-CT view of the session kept for the next one. */
struct appBlendCTSavedState
{
  // RestoreState does nothing until a SaveState has set this flag.
  bool Saved = false;
  double Heights[appViewBlendCT::NUMBER_OF_SLICES] = {};
  double BlendHeights[2] = {};
  double RXRanges[2][2] = {};
  double CTRange[2] = {};
  /** The volume the windowing was set on; any other volume keeps its own range. */
  qorObserverPointer WindowedVolume;
};

appBlendCTSavedState &SavedState()
{
  // A single instance per process. Every blend-CT view reads and writes it, which is how one view
  // hands its state to the next.
  static appBlendCTSavedState state;
  return state;
}

bool appBlendCTIsSurface(qorVME *node)
{
  return node && (node->IsATypeName("qorVMESurface") ||
                  node->IsATypeName("qorVMESurfaceParametric"));
}

/** Nodes whose contours have a thickness, and which the slices can be adjusted to. */
bool appBlendCTTakesThickness(qorVME *node)
{
  // These are the node types that AdjustSlices accepts and that enable the thickness controls when
  // selected.
  return appBlendCTIsSurface(node) || (node && (node->IsATypeName("qorVMESlicer") ||
                                                node->IsATypeName("appVMEProsthesis")));
}
} // namespace

appViewBlendCT *appViewBlendCT::New(const qorString &label, int rows, int columns)
{
  auto *view = new appViewBlendCT(label, rows, columns);
  view->SetHeapFlag(true);
  return view;
}

appViewBlendCT::appViewBlendCT(const qorString &label, int rows, int columns)
  : qorViewCompound(label, rows, columns)
{
  m_LayoutConfiguration = LAYOUT_ALL;
}

appViewBlendCT::~appViewBlendCT()
{
  // The gizmos are removed while the RX views still exist, since DeleteGizmos removes the gizmo
  // nodes from those views. The camera interactor stops calling back into this view.
  DeleteGizmos();
  if (m_CameraInteractor)
  {
    m_CameraInteractor->RemoveObserver(this);
  }
}

void appViewBlendCT::ForgetSavedState()
{
  // Resetting to a default-constructed state clears the saved flag, so the next volume shown keeps
  // its own defaults.
  SavedState() = appBlendCTSavedState();
}

// -----------------------------------------------------------------------------------------
// Construction

void appViewBlendCT::BuildSubViewTemplates()
{
  // The plug order fixes the sub-view indices: 0 is the frontal RX view, 1 the lateral RX view, 2
  // the CT compound and 3 the blend compound. GetRXView and OnSubViewsCreated rely on this order.
  for (int camera : { CAMERA_RX_FRONT, CAMERA_RX_LEFT })
  {
    appViewRX *rx = appViewRX::New("RX child view", camera, false, false, 0);
    rx->PlugVisualPipe("qorVMEVolumeGray", "qorPipeVolumeProjected", 2);
    rx->PlugVisualPipe("appVMESlicerTransform", "appVisualPipeSlicerBox", 1);
    PlugChildView(rx);
  }
  // The CT compound is given one slice-view template and a 3 by 2 grid, and it makes the six slice
  // views from that template.
  qorViewCompound *ct = qorViewCompound::New("CT view", 3, 2);
  appViewSlice *slice = appViewSlice::New("Slice view", CAMERA_CT, false, false, 0);
  slice->PlugVisualPipe("qorVMEVolumeGray", "qorPipeVolumeOrthoSlice", 2);
  for (const char *surface : { "qorVMESurface",
                               "qorVMESurfaceParametric",
                               "qorVMELandmark",
                               "qorVMELandmarkCloud",
                               "appVMEProsthesisComponent" })
  {
    slice->PlugVisualPipe(surface, "qorPipeSurfaceSlice", 1);
  }
  slice->PlugVisualPipe("qorVMEPolyline", "qorPipePolylineSlice", 1);
  slice->PlugVisualPipe("qorVMEMeter", "qorPipePolylineSlice", 1);
  slice->PlugVisualPipe("qorVMEMesh", "qorPipeMeshSlice", 1);
  slice->PlugVisualPipe("appVMESlicerTransform", "appVisualPipeSlicerBox", 1);
  // Trace mode is set on the template, so every copied slice view has it.
  slice->SetSliceTraceMode(true);
  ct->PlugChildView(slice);
  PlugChildView(ct);
  appViewSliceBlendCompound *blend = appViewSliceBlendCompound::New("Blend", 1, 1);
  blend->BuildSubViewTemplates();
  PlugChildView(blend);
}

qorView *appViewBlendCT::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  return FinishCopy(New(m_Label, m_ViewRowNum, m_ViewColNum), listener, lightCopyEnabled);
}

void appViewBlendCT::OnSubViewsCreated()
{
  // With any other number of sub-views, the compounds stay null and no bottom panel is built.
  if (GetNumberOfSubViews() != 4)
  {
    return;
  }
  m_CTCompound = qorViewCompound::SafeDownCast(GetSubView(2));
  m_BlendCompound = appViewSliceBlendCompound::SafeDownCast(GetSubView(3));
  // A light copy, or a view with no window yet, gets no windowing sliders. The slider methods then
  // find null pointers.
  if (!m_LightCopyEnabled && m_Win)
  {
    CreateBottomPanel();
  }
}

void appViewBlendCT::CreateBottomPanel()
{
  qorGUI *panel = new qorGUI(this);
  m_BottomPanel = panel;
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  auto *projections = new wxPanel(panel);
  auto *projectionRow = new wxBoxSizer(wxHORIZONTAL);
  auto *ct = new wxPanel(panel);
  auto *ctRow = new wxBoxSizer(wxHORIZONTAL);
  // Three sliders: 0 windows the frontal RX view and 1 the lateral RX view, and both sit in the
  // projections panel. Slider 2 windows the CT lookup table and sits on its own. LayoutSubViews
  // hides only the projections panel.
  for (int i = 0; i < 3; ++i)
  {
    wxWindow *group = i < 2 ? projections : ct;
    auto *slider =
      new qorGUILutSlider(group, wxID_ANY, wxDefaultPosition, wxSize(10, 24), 0, "windowing");
    // Slider moves come back to OnEvent, which tells the three sliders apart by sender.
    slider->SetListener(this);
    m_WindowingSliders[i] = slider;
    (i < 2 ? projectionRow : ctRow)->Add(slider, 1, wxEXPAND);
  }
  projections->SetSizer(projectionRow);
  ct->SetSizer(ctRow);
  row->Add(projections, 1, wxEXPAND);
  row->Add(ct, 1, wxEXPAND);
  m_ProjectionSliders = projections;
  panel->AddSizer(row, 1, wxEXPAND);
  panel->Reparent(m_Win);
  m_LowerWindow1 = panel;
}

appViewRX *appViewBlendCT::GetRXView(int index)
{
  // Returns null unless all four sub-views exist, so callers need no count check of their own.
  return index >= 0 && index < 2 && GetNumberOfSubViews() == 4
           ? appViewRX::SafeDownCast(GetSubView(index))
           : nullptr;
}

appViewSlice *appViewBlendCT::GetSliceView(int index)
{
  return m_CTCompound && index >= 0 && index < m_CTCompound->GetNumberOfSubViews()
           ? appViewSlice::SafeDownCast(m_CTCompound->GetSubView(index))
           : nullptr;
}

appViewSliceBlend *appViewBlendCT::GetSliceBlendView()
{
  return m_BlendCompound ? m_BlendCompound->GetSliceBlendView() : nullptr;
}

qorGizmoSlice *appViewBlendCT::GetGizmo(int index) const
{
  // An index outside the range returns null, as does a gizmo that has not been created yet.
  return index >= 0 && index < NUMBER_OF_GIZMOS ? m_Gizmos[index].get() : nullptr;
}

vtkLookupTable *appViewBlendCT::GetCTLookupTable() const
{
  return m_CTLut;
}

qorGUILutSlider *appViewBlendCT::GetWindowingSlider(int index) const
{
  return index >= 0 && index < 3 ? m_WindowingSliders[index].get() : nullptr;
}

// -----------------------------------------------------------------------------------------
// Layout

void appViewBlendCT::LayoutSubViews(int width, int height)
{
  if (GetNumberOfSubViews() != 4)
  {
    return;
  }
  // The two compounds are sent an explicit size event, so their own sub-views lay out again at the
  // new size.
  auto resize = [this](int index)
  {
    qorView *subView = GetSubView(index);
    if (wxWindow *window = subView->GetWindow())
    {
      wxSizeEvent size(window->GetClientSize());
      subView->OnSize(size);
    }
  };
  auto refreshBorders = [this]()
  {
    for (int i = 0; i < NUMBER_OF_SLICES; ++i)
    {
      if (appViewSlice *slice = GetSliceView(i))
      {
        slice->BorderRefresh();
      }
    }
  };
  if (m_LayoutConfiguration == LAYOUT_ALL)
  {
    // For example, width 802 and height 602 give w = h = 200. The blend view is 402 by 200 at the
    // top left, each RX view is 200 by 402 beneath it, and the CT column starts at x 404 and runs
    // the full height.
    const int w = (width - 2) / 4;
    const int h = (height - 2) / 3;
    PlaceSubView(3, 0, 0, 2 * w + 2, h);
    PlaceSubView(0, 0, h + 2, w, 2 * h + 2);
    PlaceSubView(1, w + 2, h + 2, w, 2 * h + 2);
    PlaceSubView(2, 2 * w + 4, 0, 2 * w, 3 * h + 2);
    resize(3);
    resize(2);
    refreshBorders();
    if (m_ProjectionSliders)
    {
      m_ProjectionSliders->Show();
    }
  }
  else if (m_LayoutConfiguration == LAYOUT_SLICES_ONLY)
  {
    // Indices 3, 0 and 1 get zero size, which hides the blend and RX views. The CT compound then
    // fills the whole area.
    for (int index : { 3, 0, 1 })
    {
      PlaceSubView(index, 0, 0, 0, 0);
    }
    PlaceSubView(2, 0, 0, width, height);
    resize(2);
    refreshBorders();
    if (m_ProjectionSliders)
    {
      m_ProjectionSliders->Hide();
    }
  }
  // The bottom panel is re-laid out after every layout, because its projections part may have just
  // been shown or hidden.
  if (m_BottomPanel)
  {
    m_BottomPanel->Layout();
  }
}

void appViewBlendCT::SetPlanningLayout(int layout)
{
  // Any planning layout other than the slices layout shows the full layout.
  SetLayoutConfiguration(layout == LAYOUT_SLICES ? LAYOUT_SLICES_ONLY : LAYOUT_ALL);
}

// -----------------------------------------------------------------------------------------
// Nodes

bool appViewBlendCT::GetVolumeBounds(double bounds[6])
{
  // Returns false when there is no current volume or it has no data. OnGizmoMoved does nothing in
  // that case.
  vtkDataSet *data = m_CurrentVolume && m_CurrentVolume->GetOutput()
                       ? m_CurrentVolume->GetOutput()->GetVTKData()
                       : nullptr;
  if (!data)
  {
    return false;
  }
  data->GetBounds(bounds);
  return true;
}

void appViewBlendCT::VmeShow(qorVME *node, bool show)
{
  // m_Busy is true for the whole call, including the nested VmeShow calls that ShowVolume makes.
  m_Busy = true;
  for (int i = 0; i < 2; ++i)
  {
    // The RX views receive every show and hide first, whatever the node type.
    if (appViewRX *rx = GetRXView(i))
    {
      rx->VmeShow(node, show);
    }
  }
  const bool volume = qorVMEVolume::SafeDownCast(node) != nullptr;
  // Showing a different volume replaces the current one. Any call for the current volume, show or
  // hide, falls through to the next branch.
  if (volume && show && node != m_CurrentVolume)
  {
    ShowVolume(node);
  }
  else if (node == m_CurrentVolume && node)
  {
    // The gizmos are removed before the current volume is cleared, because DeleteGizmos reads the
    // sub-views.
    DeleteGizmos();
    if (m_CTCompound)
    {
      m_CTCompound->VmeShow(node, show);
    }
    if (m_BlendCompound)
    {
      m_BlendCompound->VmeShow(node, show);
    }
    m_CurrentVolume = nullptr;
  }
  else if (appBlendCTIsSurface(node))
  {
    if (m_BlendCompound)
    {
      m_BlendCompound->VmeShow(node, show);
    }
    // Surface contours are cut into the CT slices only while a volume is current. Without one,
    // only the blend compound and the RX views get the surface.
    if (show && m_CurrentVolume && m_CTCompound)
    {
      m_CTCompound->VmeShow(node, true);
      if (node == m_SelectedNode)
      {
        auto *pipe = GetSliceView(0) ? qorPipeSurfaceSlice::SafeDownCast(
                                         GetSliceView(0)->GetNodePipe(node))
                                     : nullptr;
        // The thickness slider starts from the contour's current thickness in the first slice
        // view. It falls back to 2.0 when there is no slice pipe.
        m_Thickness = pipe ? pipe->GetThickness() : 2.0;
        EnableThicknessControls(true);
      }
    }
    else if (!show && m_CTCompound)
    {
      m_CTCompound->VmeShow(node, false);
      if (node == m_SelectedNode)
      {
        EnableThicknessControls(false);
      }
    }
  }
  else if (node)
  {
    if (m_BlendCompound)
    {
      m_BlendCompound->VmeShow(node, show);
    }
    if (m_CTCompound)
    {
      m_CTCompound->VmeShow(node, show);
    }
    if (node == m_SelectedNode && appVMEProsthesis::SafeDownCast(node))
    {
      EnableThicknessControls(true);
    }
  }
  EnableSliceCommands();
  m_Busy = false;
}

void appViewBlendCT::ShowVolume(qorVME *volume)
{
  // The CT lookup table is taken from the volume's material when there is one. Otherwise the table
  // kept from earlier is used, and one is created only if none exists yet.
  auto *output = qorVMEOutputVolume::SafeDownCast(volume->GetOutput());
  jyaVolumeMaterial *material = output ? output->GetMaterial() : nullptr;
  if (material)
  {
    material->UpdateFromTables();
    m_CTLut = material->m_ColorLut;
  }
  if (!m_CTLut)
  {
    m_CTLut = vtkSmartPointer<vtkLookupTable>::New();
  }
  for (int i = 0; i < 2; ++i)
  {
    appViewRX *rx = GetRXView(i);
    double range[2] = { 0, 1 };
    if (rx)
    {
      // Each RX view's range is read back and applied again, and each slider is given it as both
      // its range and its sub-range.
      rx->GetLutRange(range);
      rx->SetLutRange(range[0], range[1]);
    }
    if (qorGUILutSlider *slider = GetWindowingSlider(i))
    {
      slider->SetRange(range[0], range[1]);
      slider->SetSubRange(range[0], range[1]);
    }
  }
  volume->Update();
  vtkDataSet *data = volume->GetOutput()->GetVTKData();
  double bounds[6] = { 0, 0, 0, 0, 0, 0 };
  double scalars[2] = { 0, 1 };
  if (data)
  {
    data->GetBounds(bounds);
    data->GetScalarRange(scalars);
  }
  const double centre[3] = { (bounds[0] + bounds[1]) / 2,
                             (bounds[2] + bounds[3]) / 2,
                             (bounds[4] + bounds[5]) / 2 };
  double window[2] = { scalars[0], scalars[1] };
  // The material's table range sets the window only if it is not empty. Otherwise the window is
  // the whole scalar range of the data.
  if (material && material->m_TableRange[1] > material->m_TableRange[0])
  {
    window[0] = material->m_TableRange[0];
    window[1] = material->m_TableRange[1];
  }
  m_CTLut->SetTableRange(window);
  m_CTLut->Build();
  if (qorGUILutSlider *slider = GetWindowingSlider(2))
  {
    slider->SetRange(scalars[0], scalars[1]);
    slider->SetSubRange(window[0], window[1]);
  }

  const double zmin = bounds[4];
  const double zmax = bounds[5];
  // Dividing by 7 spaces the six slices evenly and leaves out both ends. For example, z from 0 to
  // 70 gives heights 60, 50, 40, 30, 20 and 10, highest first.
  const double step = (zmax - zmin) / 7;
  for (int i = 0; i < NUMBER_OF_SLICES; ++i)
  {
    m_Heights[i] = zmax - (i + 1) * step;
    m_Order[i] = i;
    appViewSlice *slice = GetSliceView(i);
    if (!slice)
    {
      continue;
    }
    const double origin[3] = { centre[0], centre[1], m_Heights[i] };
    slice->InitializeSlice(origin);
    slice->BorderCreate(SLICE_COLORS[i]);
    slice->VmeShow(volume, true);
    if (auto *pipe = dynamic_cast<qorVolumeSlicePipeInterface *>(slice->GetNodePipe(volume)))
    {
      pipe->SetColorLookupTable(m_CTLut);
    }
  }

  if (appViewSliceBlend *blend = GetSliceBlendView())
  {
    // The blend slices start a third of the way up and two thirds of the way up. For example, z
    // from 0 to 90 gives 30 and 60.
    const double third = (zmax - zmin) / 3;
    const double first[3] = { centre[0], centre[1], zmax - 2 * third };
    const double second[3] = { centre[0], centre[1], zmax - third };
    blend->SetInitialOrigins(first, second);
    m_BlendCompound->VmeShow(volume, true);
    m_BlendHeights[0] = blend->GetLowHeight();
    m_BlendHeights[1] = blend->GetHighHeight();
    blend->SetLutRange(window[0], window[1]);
    blend->SetColorLookupTable(m_CTLut);
  }

  // The current volume is set before CreateGizmos, which returns early without one. RestoreState
  // runs after the gizmos exist, because it moves them.
  m_CurrentVolume = volume;
  CreateGizmos();
  RestoreState();

  // Contours are cut again on the new volume.
  appViewRX *front = GetRXView(0);
  // Each surface that already has a pipe in the frontal view is hidden and shown again. Since a
  // volume is now current, the VmeShow surface branch then cuts its contour into the new slices.
  for (qorVME *node : appTreeNodes(volume->GetRoot()))
  {
    if (node != volume && qorVMESurface::SafeDownCast(node) && front && front->GetNodePipe(node))
    {
      VmeShow(node, false);
      VmeShow(node, true);
    }
  }
}

void appViewBlendCT::VmeSelect(qorVME *node, bool select)
{
  qorViewCompound::VmeSelect(node, select);
  if (!select)
  {
    return;
  }
  // Deselecting does not clear m_SelectedNode. Only a new selection, or removing the node, changes
  // it.
  m_SelectedNode = node;
  if (m_FollowSelected)
  {
    AdjustSlices();
  }
  appViewSlice *first = GetSliceView(0);
  // Thickness applies only when the node is drawn in the first slice view and is of a type that
  // has a contour thickness.
  EnableThicknessControls(node && first && first->GetNodePipe(node) &&
                          appBlendCTTakesThickness(node));
}

void appViewBlendCT::VmeRemove(qorVME *node)
{
  if (node && node == m_CurrentVolume)
  {
    m_CurrentVolume = nullptr;
    DeleteGizmos();
  }
  if (node == m_SelectedNode)
  {
    m_SelectedNode = nullptr;
  }
  qorViewCompound::VmeRemove(node);
}

// -----------------------------------------------------------------------------------------
// Gizmos

void appViewBlendCT::CreateGizmos()
{
  DeleteGizmos();
  if (!m_CurrentVolume)
  {
    return;
  }
  auto show = [this](qorGizmoSlice *gizmo)
  {
    for (int i = 0; i < 2; ++i)
    {
      appViewRX *rx = GetRXView(i);
      if (!rx)
      {
        continue;
      }
      // Without a logic to announce it, the gizmo's node is new to the views.
      if (rx->GetSceneGraph() && !rx->GetSceneGraph()->Vme2Node(gizmo->GetGizmoVME()))
      {
        rx->VmeAdd(gizmo->GetGizmoVME());
      }
      rx->VmeShow(gizmo->GetGizmoVME(), true);
    }
  };
  for (int i = 0; i < NUMBER_OF_SLICES; ++i)
  {
    // The six slice gizmos move in snap mode and start at the current heights. Each view border is
    // recreated in its slice's colour.
    m_Gizmos[i] = std::make_unique<qorGizmoSlice>(m_CurrentVolume, this, "GizmoSlice", true, 0);
    PlaceGizmo(i, m_Heights[i], true);
    m_Gizmos[i]->SetColor(SLICE_COLORS[i][0], SLICE_COLORS[i][1], SLICE_COLORS[i][2]);
    m_Gizmos[i]->SetMoveModeSnap();
    if (appViewSlice *slice = GetSliceView(i))
    {
      slice->BorderCreate(SLICE_COLORS[i]);
    }
    show(m_Gizmos[i].get());
  }
  appViewSliceBlend *blend = GetSliceBlendView();
  double origins[2][3] = { { 0, 0, m_BlendHeights[0] }, { 0, 0, m_BlendHeights[1] } };
  if (blend)
  {
    blend->GetSliceOrigin(0, origins[0]);
    blend->GetSliceOrigin(1, origins[1]);
    blend->SetBorderColor(BLEND_COLOR);
  }
  // The blend gizmos start just inside the blend slices: the low one a little above its slice and
  // the high one a little below its slice.
  const double heights[2] = { origins[0][2] + 10, origins[1][2] - 10 };
  for (int i = 0; i < 2; ++i)
  {
    const int index = NUMBER_OF_SLICES + i;
    m_Gizmos[index] = std::make_unique<qorGizmoSlice>(m_CurrentVolume, this, "GizmoSlice", false, 0);
    m_Gizmos[index]->BuildSlicePlane(index, 2, heights[i], true);
    // Blend gizmos move in bounded mode, unlike the slice gizmos, which snap.
    m_Gizmos[index]->SetMoveModeBounded();
    m_Gizmos[index]->SetColor(BLEND_COLOR[0], BLEND_COLOR[1], BLEND_COLOR[2]);
    show(m_Gizmos[index].get());
  }
}

void appViewBlendCT::PlaceGizmo(int index, double z, bool margin)
{
  if (qorGizmoSlice *gizmo = GetGizmo(index))
  {
    gizmo->BuildSlicePlane(index, 2, z, margin);
  }
}

void appViewBlendCT::DeleteGizmos()
{
  for (int index = 0; index < NUMBER_OF_GIZMOS; ++index)
  {
    if (!m_Gizmos[index])
    {
      continue;
    }
    // Each slice gizmo takes its view's border with it. The first blend gizmo takes the blend
    // view's border, and the second has no border of its own.
    if (appViewSlice *slice = index < NUMBER_OF_SLICES ? GetSliceView(index) : nullptr)
    {
      slice->BorderDelete();
    }
    else if (appViewSliceBlend *blend = index == NUMBER_OF_SLICES ? GetSliceBlendView() : nullptr)
    {
      blend->RemoveBorder();
    }
    for (int i = 0; i < 2; ++i)
    {
      if (appViewRX *rx = GetRXView(i))
      {
        rx->VmeShow(m_Gizmos[index]->GetGizmoVME(), false);
        rx->VmeRemove(m_Gizmos[index]->GetGizmoVME());
      }
    }
    // Resetting the pointer makes GetGizmo return null, so PlaceGizmo then does nothing for this
    // index.
    m_Gizmos[index].reset();
  }
}

void appViewBlendCT::OnGizmoMoved(int index, const double position[3])
{
  double bounds[6];
  if (!GetVolumeBounds(bounds) || index < 0 || index >= NUMBER_OF_GIZMOS)
  {
    return;
  }
  double point[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    // The gizmo position is clamped into the volume bounds on each axis before anything uses it.
    point[axis] = std::clamp(position[axis], bounds[2 * axis], bounds[2 * axis + 1]);
  }
  if (index < NUMBER_OF_SLICES)
  {
    // Moving a slice by hand stops the slices from following the selected node.
    SetFollowSelected(false);
    // The slice views show the slices in height order: view j shows slice m_Order[j].
    const int moved = static_cast<int>(std::find(m_Order.begin(), m_Order.end(), index) -
                                       m_Order.begin());
    if (m_MoveAllSlices)
    {
      double origin[3];
      // The shift is measured from the view that shows the dragged slice. Every view is then moved
      // by the same amount, with its height clamped into the volume's bounds.
      GetSliceView(moved)->GetSlice(origin, nullptr);
      const double d[3] = { point[0] - origin[0], point[1] - origin[1], point[2] - origin[2] };
      double nodeBounds[6];
      m_CurrentVolume->GetOutput()->GetVMEBoundsArray(nodeBounds);
      for (int j = 0; j < NUMBER_OF_SLICES; ++j)
      {
        appViewSlice *slice = GetSliceView(j);
        if (!slice)
        {
          continue;
        }
        slice->GetSlice(origin, nullptr);
        double next[3] = { origin[0] + d[0], origin[1] + d[1], origin[2] + d[2] };
        next[2] = std::clamp(next[2], nodeBounds[4], nodeBounds[5]);
        // The view order does not change here, since every height moves by the same amount. Each
        // slice index therefore stays in the view it was in.
        PlaceGizmo(m_Order[j], next[2], true);
        m_Heights[m_Order[j]] = next[2];
        slice->SetSliceOrigin(next);
        slice->CameraUpdate();
      }
    }
    else
    {
      m_Heights[index] = point[2];
      // Sorting may move the dragged slice into a different view. The loop then finds that view
      // through m_Order.
      SortSlices();
      for (int j = 0; j < NUMBER_OF_SLICES; ++j)
      {
        appViewSlice *slice = GetSliceView(j);
        if (slice && m_Order[j] == index)
        {
          slice->SetSliceOrigin(point);
          slice->CameraUpdate();
        }
      }
    }
  }
  else if (appViewSliceBlend *blend = GetSliceBlendView())
  {
    // Index NUMBER_OF_SLICES is the low blend slice and the next index is the high one. The
    // matching end of the range slider follows the gizmo.
    const int slice = index - NUMBER_OF_SLICES;
    qorGUILutSlider *slider = blend->GetRangeSlider();
    double range[2] = { blend->GetLowHeight(), blend->GetHighHeight() };
    if (slider)
    {
      slider->GetSubRange(range);
    }
    range[slice] = point[2];
    if (slider)
    {
      slider->SetSubRange(range[0], range[1]);
    }
    blend->SetSlice(slice, point);
    blend->CameraUpdate();
  }
  RenderRXViews();
}

bool appViewBlendCT::SortSlices()
{
  bool moved = false;
  for (int i = 0; i < NUMBER_OF_SLICES; ++i)
  {
    for (int j = i + 1; j < NUMBER_OF_SLICES; ++j)
    {
      // Orders the views from highest to lowest. After the loop, view 0 shows the highest slice.
      if (m_Heights[m_Order[j]] > m_Heights[m_Order[i]])
      {
        std::swap(m_Order[i], m_Order[j]);
        moved = true;
      }
    }
  }
  if (!moved)
  {
    // The views are redrawn only if the order changed. Otherwise they are already at the right
    // heights.
    return false;
  }
  for (int j = 0; j < NUMBER_OF_SLICES; ++j)
  {
    if (appViewSlice *slice = GetSliceView(j))
    {
      double origin[3];
      slice->GetSlice(origin, nullptr);
      // Each view keeps its own x and y but takes the height of the slice it now shows.
      ShowSliceInView(j, origin[0], origin[1], m_Heights[m_Order[j]]);
    }
  }
  return true;
}

void appViewBlendCT::ShowSliceInView(int view, double x, double y, double z)
{
  appViewSlice *slice = GetSliceView(view);
  if (!slice)
  {
    return;
  }
  const double origin[3] = { x, y, z };
  slice->SetSliceOrigin(origin);
  // The view's border takes the colour of the slice it now shows, so it matches that slice's
  // gizmo.
  slice->BorderCreate(SLICE_COLORS[m_Order[view]]);
  slice->UpdateText(true);
  slice->CameraUpdate();
}

// -----------------------------------------------------------------------------------------
// Slice commands

void appViewBlendCT::ResetSlices(qorVME *volume)
{
  vtkDataSet *data = volume && volume->GetOutput() ? volume->GetOutput()->GetVTKData() : nullptr;
  if (!data)
  {
    return;
  }
  double bounds[6];
  data->GetBounds(bounds);
  // Uses the same spacing as ShowVolume: six heights evenly spaced inside the volume's z range,
  // excluding both ends.
  const double step = (bounds[5] - bounds[4]) / 7;
  for (int i = 0; i < NUMBER_OF_SLICES; ++i)
  {
    m_Heights[i] = bounds[5] - (i + 1) * step;
    m_Order[i] = i;
    PlaceGizmo(i, m_Heights[i], true);
    ShowSliceInView(
      i, (bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, m_Heights[i]);
  }
  RenderAll();
}

void appViewBlendCT::ResetSlicesCommand()
{
  // A reset stops following, so the next selection does not move the slices away again at once.
  SetFollowSelected(false);
  ResetSlices(m_CurrentVolume);
}

void appViewBlendCT::AdjustSlices()
{
  qorVME *node = m_SelectedNode;
  if (qorVMEVolume::SafeDownCast(node))
  {
    qorLogMessage("SURFACE NOT SELECTED");
    return;
  }
  const bool accepted =
    appBlendCTIsSurface(node) ||
    (node && (node->IsATypeName("appVMEProsthesis") || node->IsATypeName("appVMESlicerTransform")));
  if (!accepted || !m_CurrentVolume)
  {
    return;
  }
  double a = 0;
  double b = 0;
  if (auto *prosthesis = appVMEProsthesis::SafeDownCast(node))
  {
    // A prosthesis uses its components' z range. If the range comes back reversed, meaning there
    // are no components, the slices fall back to the volume reset.
    prosthesis->GetComponentsZRange(a, b);
    if (a > b)
    {
      ResetSlices(m_CurrentVolume);
      return;
    }
  }
  else
  {
    double bounds[6];
    node->GetOutput()->GetVMEBoundsArray(bounds);
    a = bounds[4];
    b = bounds[5];
  }
  // The 2 percent margin keeps the top and bottom slices inside the node. For example, z from 0 to
  // 100 gives 98, 78.8, 59.6, 40.4, 21.2 and 2.
  const double e = 0.02 * (b - a);
  const double step = (b - a - 2 * e) / 5;
  for (int i = 0; i < NUMBER_OF_SLICES; ++i)
  {
    m_Heights[i] = b - e - i * step;
    m_Order[i] = i;
    PlaceGizmo(i, m_Heights[i], true);
    ShowSliceInView(i, 0, 0, m_Heights[i]);
  }
  RenderRXViews();
}

void appViewBlendCT::SetFollowSelected(bool follow)
{
  m_FollowSelected = follow ? 1 : 0;
  if (m_Gui)
  {
    m_Gui->Update();
    // Adjust is usable only when the selected node takes a thickness and the slices are not
    // following.
    m_Gui->Enable(ID_ADJUST, !follow && m_ThicknessEnabled);
  }
}

void appViewBlendCT::ApplyThickness()
{
  std::vector<qorVME *> nodes;
  // Collects the surfaces and every prosthesis component in the selected node's tree, so all
  // contours get the same thickness.
  for (qorVME *node : appTreeNodes(m_SelectedNode ? m_SelectedNode->GetRoot() : nullptr))
  {
    if (qorVMESurface::SafeDownCast(node))
    {
      nodes.push_back(node);
    }
    if (auto *prosthesis = appVMEProsthesis::SafeDownCast(node))
    {
      for (int i = 0; i < prosthesis->GetNumberOfComponents(); ++i)
      {
        nodes.push_back(prosthesis->GetComponent(i));
      }
    }
  }
  // Every slice view draws the contours alike.
  for (int j = 0; j < NUMBER_OF_SLICES; ++j)
  {
    appViewSlice *slice = GetSliceView(j);
    for (qorVME *node : nodes)
    {
      if (auto *pipe = slice ? qorPipeSurfaceSlice::SafeDownCast(slice->GetNodePipe(node)) : nullptr)
      {
        pipe->SetThickness(m_Thickness);
      }
    }
  }
  RenderAll();
}

void appViewBlendCT::SetLateralProjection(int mode)
{
  ProjectLateralHalf(mode);
  // The operated side: the lateral view looks at it.
  if (mode == 1 || mode == 2)
  {
    SetLateralSide(mode - 1);
  }
}

void appViewBlendCT::ProjectLateralHalf(int mode)
{
  // Modes outside 0 to 2 are ignored. The three projection button ids follow each other, so the
  // mode is an offset from ID_PROJECT_ALL.
  if (mode < 0 || mode > 2)
  {
    return;
  }
  if (m_BlendCompound)
  {
    m_BlendCompound->SetProjectionButtons(appViewSliceBlendCompound::ID_PROJECT_ALL + mode);
  }
  if (appViewRX *lateral = GetRXView(1))
  {
    lateral->SetProjectionMode(mode);
  }
}

void appViewBlendCT::SetLateralSide(int side)
{
  // Any side other than 0 counts as 1.
  m_LateralSide = side == 0 ? 0 : 1;
  if (m_Gui)
  {
    m_Gui->Update();
  }
  if (appViewRX *lateral = GetRXView(1))
  {
    lateral->CameraSet(m_LateralSide == 0 ? CAMERA_RX_LEFT : CAMERA_RX_RIGHT);
  }
  // The logic manager renders again so the other views show the new lateral camera.
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

// -----------------------------------------------------------------------------------------
// Windowing and the saved state

void appViewBlendCT::OnWindowing(qorGUILutSlider *slider)
{
  appViewRX *front = GetRXView(0);
  // Windowing does nothing while the frontal RX view has no volume.
  if (!front || !front->GetCurrentVolume())
  {
    return;
  }
  double range[2];
  slider->GetSubRange(range);
  for (int i = 0; i < 2; ++i)
  {
    if (slider == GetWindowingSlider(i) && GetRXView(i))
    {
      GetRXView(i)->SetLutRange(range[0], range[1]);
      GetRXView(i)->CameraUpdate();
    }
  }
  // The CT slider windows the shared lookup table. Because the slice views and the blend view use
  // the same table, both compounds only need to render again.
  if (slider == GetWindowingSlider(2) && m_CTLut)
  {
    m_CTLut->SetTableRange(range);
    m_CTLut->Build();
    if (appViewSliceBlend *blend = GetSliceBlendView())
    {
      blend->SetLutRange(range[0], range[1]);
    }
    if (m_CTCompound)
    {
      m_CTCompound->CameraUpdate();
    }
    if (m_BlendCompound)
    {
      m_BlendCompound->CameraUpdate();
    }
  }
  SaveState();
}

void appViewBlendCT::SaveState()
{
  appBlendCTSavedState &state = SavedState();
  state.Saved = true;
  // The volume is saved together with the ranges, so RestoreState can tell whether those ranges
  // belong to the volume now shown.
  state.WindowedVolume = m_CurrentVolume;
  // Sorting first keeps the saved heights and the view order consistent.
  SortSlices();
  std::copy(m_Heights.begin(), m_Heights.end(), state.Heights);
  if (appViewSliceBlend *blend = GetSliceBlendView())
  {
    state.BlendHeights[0] = blend->GetLowHeight();
    state.BlendHeights[1] = blend->GetHighHeight();
    if (qorGUILutSlider *slider = blend->GetRangeSlider())
    {
      // If the blend view has a range slider, its sub-range overrides the blend view's heights.
      slider->GetSubRange(state.BlendHeights);
    }
  }
  for (int i = 0; i < 2; ++i)
  {
    if (appViewRX *rx = GetRXView(i))
    {
      rx->GetLutRange(state.RXRanges[i]);
    }
  }
  if (qorGUILutSlider *slider = GetWindowingSlider(2))
  {
    slider->GetSubRange(state.CTRange);
  }
}

void appViewBlendCT::RestoreState()
{
  const appBlendCTSavedState &state = SavedState();
  if (!state.Saved)
  {
    return;
  }
  for (int i = 0; i < NUMBER_OF_SLICES; ++i)
  {
    m_Heights[i] = state.Heights[i];
    // The heights are applied in index order, and SortSlices below then puts the views back into
    // height order.
    m_Order[i] = i;
    PlaceGizmo(i, m_Heights[i], true);
    if (appViewSlice *slice = GetSliceView(i))
    {
      double origin[3];
      slice->GetSlice(origin, nullptr);
      ShowSliceInView(i, origin[0], origin[1], m_Heights[i]);
    }
  }
  SortSlices();
  // The blend gizmos return to the saved blend heights without a margin.
  PlaceGizmo(NUMBER_OF_SLICES, state.BlendHeights[0], false);
  PlaceGizmo(NUMBER_OF_SLICES + 1, state.BlendHeights[1], false);
  // Another volume's windowing would saturate this one: it keeps the range it was shown with.
  if (state.WindowedVolume.Get() == m_CurrentVolume)
  {
    for (int i = 0; i < 2; ++i)
    {
      if (qorGUILutSlider *slider = GetWindowingSlider(i))
      {
        slider->SetSubRange(state.RXRanges[i][0], state.RXRanges[i][1]);
      }
      if (appViewRX *rx = GetRXView(i))
      {
        rx->SetLutRange(state.RXRanges[i][0], state.RXRanges[i][1]);
      }
    }
    if (qorGUILutSlider *slider = GetWindowingSlider(2))
    {
      slider->SetSubRange(state.CTRange[0], state.CTRange[1]);
    }
  }
  RenderAll();
}

// -----------------------------------------------------------------------------------------
// Rendering, panel and events

void appViewBlendCT::RenderRXViews()
{
  for (int i = 0; i < 2; ++i)
  {
    if (appViewRX *rx = GetRXView(i))
    {
      rx->CameraUpdate();
    }
  }
}

void appViewBlendCT::RenderAll()
{
  RenderRXViews();
  if (m_BlendCompound)
  {
    m_BlendCompound->CameraUpdate();
  }
  if (m_CTCompound)
  {
    m_CTCompound->CameraUpdate();
  }
}

void appViewBlendCT::EnableSliceCommands()
{
  if (!m_Gui)
  {
    return;
  }
  const bool volume = m_CurrentVolume != nullptr;
  for (int id : { ID_RESET, ID_ADJUST, ID_FOLLOW, ID_MOVE_ALL })
  {
    m_Gui->Enable(id, volume);
  }
}

void appViewBlendCT::EnableThicknessControls(bool enable)
{
  m_ThicknessEnabled = enable;
  if (m_Gui)
  {
    m_Gui->Update();
    m_Gui->Enable(ID_THICKNESS, enable);
    // Adjust stays off while following is on, because following adjusts the slices on every
    // selection.
    m_Gui->Enable(ID_ADJUST, enable && !m_FollowSelected);
  }
}

qorGUI *appViewBlendCT::CreateGui()
{
  qorView::CreateGui();
  m_Gui->Divider(1);
  const wxString sides[] = { _("Left"), _("Right") };
  m_Gui->Radio(ID_LATERAL_SIDE, _("Lateral\nSide"), &m_LateralSide, 2, sides);
  m_Gui->FloatSlider(ID_THICKNESS, _("Thickness"), &m_Thickness, 1.0, 5.0);
  m_Gui->Divider(1);
  m_Gui->Label(qorString(_("Slicing planes")), true);
  m_Gui->Button(ID_RESET, qorString(_("Reset Slices (Ctrl+ R)")));
  m_Gui->Button(ID_ADJUST, qorString(_("Adjust Slices (Ctrl+ A)")));
  m_Gui->Bool(ID_FOLLOW, qorString(_("Follow Selected Prosthesis (Ctrl+ F)")), &m_FollowSelected, true);
  m_Gui->Bool(ID_MOVE_ALL, qorString(_("Move all slices")), &m_MoveAllSlices, true);
  m_Gui->Divider(1);
  EnableThicknessControls(appBlendCTTakesThickness(m_SelectedNode));
  for (int i = 0; i < 2; ++i)
  {
    if (appViewRX *rx = GetRXView(i))
    {
      // Asking each RX view and each slice view for its panel makes them build it now.
      rx->GetGui();
    }
  }
  for (int i = 0; m_CTCompound && i < m_CTCompound->GetNumberOfSubViews(); ++i)
  {
    m_CTCompound->GetSubView(i)->GetGui();
  }
  m_Gui->Divider(0);
  EnableSliceCommands();

  // Zooming or panning one slice view moves the camera of all six.
  if (m_Listener && !m_CameraInteractor)
  {
    // The listener answers PER_GET with the interaction router. The camera-mouse interactor then
    // reports each camera move here, and the destructor stops that.
    qorEvent ask(this, PER_GET);
    m_Listener->OnEvent(&ask);
    auto *router = qorInteractorPER::SafeDownCast(ask.GetQorObject());
    m_CameraInteractor = router ? router->GetCameraMouseInteractor() : nullptr;
    if (m_CameraInteractor)
    {
      m_CameraInteractor->AddObserver(this, MCH_UP);
    }
  }
  return m_Gui;
}

void appViewBlendCT::OnCameraMoved(qorEventBase *event)
{
  auto *e = qorEvent::SafeDownCast(event);
  auto *camera = e ? vtkCamera::SafeDownCast(e->GetVtkObj()) : nullptr;
  if (!camera || !m_CTCompound)
  {
    return;
  }
  std::vector<appViewSlice *> slices;
  bool ours = false;
  for (int i = 0; i < m_CTCompound->GetNumberOfSubViews(); ++i)
  {
    appViewSlice *slice = appViewSlice::SafeDownCast(m_CTCompound->GetSubView(i));
    vtkRenderer *front = slice ? slice->GetFrontRenderer() : nullptr;
    // The move is synced only when the moved camera belongs to one of the slice views. The other
    // slice views then take its scale, focal point and position.
    if (front && front->GetActiveCamera() == camera)
    {
      ours = true;
    }
    else if (front)
    {
      slices.push_back(slice);
    }
  }
  if (!ours)
  {
    return;
  }
  for (appViewSlice *slice : slices)
  {
    vtkCamera *other = slice->GetFrontRenderer()->GetActiveCamera();
    other->SetParallelScale(camera->GetParallelScale());
    other->SetFocalPoint(camera->GetFocalPoint());
    other->SetPosition(camera->GetPosition());
    slice->CameraUpdate();
  }
}

void appViewBlendCT::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    qorViewCompound::OnEvent(event);
    return;
  }
  const int id = e->GetId();
  if (id == SLICE_GIZMO_MOVING)
  {
    auto *points = vtkPoints::SafeDownCast(e->GetVtkObj());
    // The gizmo index arrives as the event argument, and its new position is the first point.
    if (points && points->GetNumberOfPoints() > 0)
    {
      OnGizmoMoved(static_cast<int>(e->GetArg()), points->GetPoint(0));
    }
    return;
  }
  // A slider event that did not come from one of the three windowing sliders goes on to the later
  // checks.
  if (id == appViewSliceBlend::ID_LUT_SLIDER_MOVED)
  {
    for (int i = 0; i < 3; ++i)
    {
      if (e->GetSender() == GetWindowingSlider(i))
      {
        OnWindowing(GetWindowingSlider(i));
        return;
      }
    }
  }
  if (id == CAMERA_MOVED)
  {
    OnCameraMoved(event);
    return;
  }
  switch (id)
  {
    case appViewSliceBlendCompound::ID_PROJECT_ALL:
    case appViewSliceBlendCompound::ID_PROJECT_LEFT:
    case appViewSliceBlendCompound::ID_PROJECT_RIGHT:
    {
      wxBusyCursor busy;
      ProjectLateralHalf(id - appViewSliceBlendCompound::ID_PROJECT_ALL);
      return;
    }
    case ID_LATERAL_SIDE:
      SetLateralSide(m_LateralSide);
      return;
    case ID_ADJUST:
      AdjustSlices();
      // The adjusted heights are saved at once, so the next blend-CT view starts from them.
      SaveState();
      return;
    case ID_FOLLOW:
      AdjustSlices();
      // AdjustSlices runs before follow mode is applied, so turning following on moves the slices
      // right away.
      SetFollowSelected(m_FollowSelected != 0);
      return;
    case ID_THICKNESS:
      ApplyThickness();
      return;
    case ID_RESET:
      ResetSlicesCommand();
      SaveState();
      return;
    case ID_MOVE_ALL:
      // The checkbox has already changed m_MoveAllSlices directly, and OnGizmoMoved reads it
      // there.
      return;
    default:
      qorViewCompound::OnEvent(event);
  }
}
