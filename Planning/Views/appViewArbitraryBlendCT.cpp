/*
 * Shows a blend-CT view and an arbitrary-slice view side by side as one planning view, and passes
 * the planning commands to whichever sub-view handles them. The layout decides which sub-view gets
 * screen space. Each layout change also shows or hides the slicer node and turns the arbitrary
 * view's transform-buttons panel on or off, so the slicer is only visible and movable while its
 * view is. The slicer is tracked from the nodes added and removed, and the two sub-views are found
 * once they have been created from the templates.
 */
#include "appViewArbitraryBlendCT.h"

#include "appGUITransformButtons.h"
#include "appVMESlicerTransform.h"
#include "appViewArbitrarySlice.h"
#include "appViewBlendCT.h"
#include "qorEvent.h"
#include "qorGUI.h"

#include <wx/intl.h>

// The heap flag marks the view as created with new. Copies made from the template come through
// here too.
appViewArbitraryBlendCT *appViewArbitraryBlendCT::New(const qorString &label)
{
  auto *view = new appViewArbitraryBlendCT(label);
  view->SetHeapFlag(true);
  return view;
}

appViewArbitraryBlendCT::appViewArbitraryBlendCT(const qorString &label)
  : qorViewCompound(label, 1, 2)
{
  // A new view starts on the blend-CT-only layout. The panel's layout choice is synced to it when
  // the panel is built.
  m_LayoutConfiguration = LAYOUT_BLENDCT;
}

// The plug order fixes the sub-view indices: 0 is the blend-CT view and 1 is the arbitrary slice.
// OnSubViewsCreated and LayoutSubViews depend on this order. The blend-CT view builds its own
// child templates before it is plugged in.
void appViewArbitraryBlendCT::BuildSubViewTemplates()
{
  appViewBlendCT *blend = appViewBlendCT::New("Blend CT");
  blend->BuildSubViewTemplates();
  PlugChildView(blend);
  PlugChildView(appViewArbitrarySlice::New("Arbitrary Slice", CAMERA_OS_Z, false, false, 0));
}

qorView *appViewArbitraryBlendCT::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  // The flag goes into the copy through FinishCopy, so a light copy of this compound reaches its
  // sub-views as well.
  m_LightCopyEnabled = lightCopyEnabled;
  return FinishCopy(New(m_Label), listener, lightCopyEnabled);
}

void appViewArbitraryBlendCT::OnSubViewsCreated()
{
  // The index checks leave both pointers null when fewer sub-views exist. Every method that uses
  // them checks for null first.
  m_BlendCT = appViewBlendCT::SafeDownCast(GetNumberOfSubViews() > 0 ? GetSubView(0) : nullptr);
  m_Arbitrary =
    appViewArbitrarySlice::SafeDownCast(GetNumberOfSubViews() > 1 ? GetSubView(1) : nullptr);
}

// -----------------------------------------------------------------------------------------
// Layouts

bool appViewArbitraryBlendCT::ShowsArbitrarySlice(int layout)
{
  // Only these two layouts give the arbitrary slice any screen space. The other two place it at
  // zero size.
  return layout == LAYOUT_BLENDCT_ARBITRARY || layout == LAYOUT_ARBITRARY;
}

void appViewArbitraryBlendCT::SetLayoutConfiguration(int layout)
{
  // The previous layout is read before the base call overwrites m_LayoutConfiguration. It is
  // needed to detect the change from hidden to shown.
  const int previous = m_LayoutConfiguration;
  // The base call must come first: VmeShow below checks m_LayoutConfiguration and would otherwise
  // still see the old layout, and refuse to show the slicer.
  qorViewCompound::SetLayoutConfiguration(layout);
  // Keeps the combo box in step when the layout is set from code, such as SetPlanningLayout, and
  // not from the panel.
  m_LayoutChoice = layout;
  if (m_Gui)
  {
    m_Gui->Update();
  }
  if (!m_Slicer)
  {
    return;
  }
  const bool arbitrary = ShowsArbitrarySlice(layout);
  appGUITransformButtons *buttons = m_Arbitrary ? m_Arbitrary->GetTransformButtons() : nullptr;
  // The slicer may have moved while the panel was hidden.
  if (arbitrary && buttons && !ShowsArbitrarySlice(previous))
  {
    buttons->RefreshFromVME();
  }
  // This goes through this class's own VmeShow, which lets the slicer show because the new layout
  // is already set.
  VmeShow(m_Slicer, arbitrary);
  if (buttons)
  {
    // The panel stays greyed out while its view is hidden, so the slicer cannot be moved from an
    // invisible view.
    buttons->EnableWidgets(arbitrary);
  }
}

void appViewArbitraryBlendCT::ForceBlendCTLayout(int layout)
{
  // The blend-CT view is re-laid out only when its own layout actually changes, which avoids a
  // resize on every layout pass.
  if (m_BlendCT && m_BlendCT->GetLayoutConfiguration() != layout)
  {
    m_BlendCT->SetLayoutConfiguration(layout);
  }
}

void appViewArbitraryBlendCT::LayoutSubViews(int width, int height)
{
  // Nothing is placed until both sub-views exist. The base layout is not used in that case either.
  if (!m_BlendCT || !m_Arbitrary)
  {
    return;
  }
  switch (m_LayoutConfiguration)
  {
    case LAYOUT_BLENDCT:
      ForceBlendCTLayout(appViewBlendCT::LAYOUT_ALL);
      PlaceSubView(0, 0, 0, width, height);
      // A zero-size placement off the right edge hides the arbitrary slice without removing it.
      PlaceSubView(1, width, 0, 0, 0);
      break;
    case LAYOUT_BLENDCT_ARBITRARY:
    {
      ForceBlendCTLayout(appViewBlendCT::LAYOUT_ALL);
      // For example, a width of 1200 gives the blend-CT view 700 pixels on the left and the
      // arbitrary slice the remaining 500.
      const int left = 7 * width / 12;
      PlaceSubView(0, 0, 0, left, height);
      PlaceSubView(1, left, 0, width - left, height);
      break;
    }
    // The blend-CT view is collapsed here, and its own layout is left as it was.
    case LAYOUT_ARBITRARY:
      PlaceSubView(0, 0, 0, 0, 0);
      PlaceSubView(1, 0, 0, width, height);
      break;
    case LAYOUT_SLICES:
      ForceBlendCTLayout(appViewBlendCT::LAYOUT_SLICES_ONLY);
      PlaceSubView(0, 0, 0, width, height);
      PlaceSubView(1, width, 0, 0, 0);
      break;
    default:
      // Unknown layout values fall back to the compound's generic layout.
      qorViewCompound::LayoutSubViews(width, height);
  }
}

// -----------------------------------------------------------------------------------------
// Nodes

void appViewArbitraryBlendCT::VmeAdd(qorVME *node)
{
  // IsATypeName matches the node by type name. The slicer found this way is the one
  // SetLayoutConfiguration shows and hides.
  if (node && node->IsATypeName("qorVMESlicer"))
  {
    m_Slicer = node;
  }
  qorViewCompound::VmeAdd(node);
}

void appViewArbitraryBlendCT::VmeRemove(qorVME *node)
{
  // The slicer is forgotten before the base removal, so a later layout change never shows a
  // removed node.
  if (node && node == m_Slicer)
  {
    m_Slicer = nullptr;
  }
  qorViewCompound::VmeRemove(node);
}

void appViewArbitraryBlendCT::VmeShow(qorVME *node, bool show)
{
  // Only showing is blocked. A hide request for the slicer always passes through, in every layout.
  if (node && node == m_Slicer && show && !ShowsArbitrarySlice(m_LayoutConfiguration))
  {
    return;
  }
  qorViewCompound::VmeShow(node, show);
}

// -----------------------------------------------------------------------------------------
// Panel and events

qorGUI *appViewArbitraryBlendCT::CreateGui()
{
  qorView::CreateGui();
  const wxString layouts[] = {
    _("BlendCT"), _("BlendCT Arbitrary"), _("Arbitrary"), _("Slices")
  };
  // The combo box edits m_LayoutChoice directly. It starts from the current layout, and its four
  // entries follow the order of the layout values.
  m_LayoutChoice = m_LayoutConfiguration;
  m_Gui->Combo(ID_LAYOUT, _("Layout").utf8_string().c_str(), &m_LayoutChoice, 4, layouts);
  // Each sub-view's own panel is stacked under the layout choice. A sub-view that is missing adds
  // nothing.
  for (qorView *subView : { static_cast<qorView *>(m_BlendCT), static_cast<qorView *>(m_Arbitrary) })
  {
    if (subView)
    {
      m_Gui->AddGui(subView->GetGui(), 1, wxEXPAND);
    }
  }
  return m_Gui;
}

void appViewArbitraryBlendCT::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Only a layout change sent by this view's own panel is handled here. Every other event,
  // including the same id from elsewhere, goes to the compound.
  if (e && e->GetId() == ID_LAYOUT && e->GetSender() == m_Gui)
  {
    SetLayoutConfiguration(m_LayoutChoice);
    return;
  }
  qorViewCompound::OnEvent(event);
}

// -----------------------------------------------------------------------------------------
// As the planning view

void appViewArbitraryBlendCT::OnSlicerMoved()
{
  if (m_Arbitrary)
  {
    // The arbitrary view first follows the slicer's new pose and re-cuts the components, then
    // resets its camera on the slicer. After that the blend-CT cameras redraw the slicer where it
    // went.
    m_Arbitrary->RefreshFromSlicer();
    m_Arbitrary->CameraReset(m_Arbitrary->GetSlicer());
  }
  UpdateBlendCTCamera();
}

void appViewArbitraryBlendCT::AdjustSlices()
{
  if (m_BlendCT)
  {
    m_BlendCT->AdjustSlices();
  }
}

void appViewArbitraryBlendCT::SaveState()
{
  if (m_BlendCT)
  {
    m_BlendCT->SaveState();
  }
}

void appViewArbitraryBlendCT::ResetSlicesCommand()
{
  if (m_BlendCT)
  {
    m_BlendCT->ResetSlicesCommand();
  }
}

void appViewArbitraryBlendCT::SetLateralProjection(int projection)
{
  if (m_BlendCT)
  {
    m_BlendCT->SetLateralProjection(projection);
  }
}

bool appViewArbitraryBlendCT::GetFollowSelected() const
{
  // Without a blend-CT view, this reports that nothing is being followed.
  return m_BlendCT && m_BlendCT->GetFollowSelected();
}

void appViewArbitraryBlendCT::SetFollowSelected(bool follow)
{
  if (m_BlendCT)
  {
    m_BlendCT->SetFollowSelected(follow);
  }
}

void appViewArbitraryBlendCT::UpdateBlendCTCamera()
{
  if (m_BlendCT)
  {
    m_BlendCT->CameraUpdate();
  }
}

appViewSliceBlendCompound *appViewArbitraryBlendCT::GetBlendCompound() const
{
  return m_BlendCT ? m_BlendCT->GetBlendCompound() : nullptr;
}

bool appViewArbitraryBlendCT::IsSlicerLocked() const
{
  // Without an arbitrary view, the slicer counts as unlocked.
  return m_Arbitrary && m_Arbitrary->IsSlicerLocked();
}

bool appViewArbitraryBlendCT::AlignToImplantFrontalPlane()
{
  appGUITransformButtons *buttons = m_Arbitrary ? m_Arbitrary->GetTransformButtons() : nullptr;
  // Returns false when there is no panel to align with, so the caller can tell that nothing moved.
  if (!buttons)
  {
    return false;
  }
  buttons->AlignToImplantFrontalPlane();
  return true;
}

void appViewArbitraryBlendCT::UpdateArbitraryCamera()
{
  if (m_Arbitrary)
  {
    m_Arbitrary->CameraUpdate();
  }
}
