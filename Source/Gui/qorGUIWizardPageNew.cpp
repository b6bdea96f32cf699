/*
 * Builds a wizard page from one vertical sizer that stacks, as the style asks, a render preview
 * above the main panel of LUT sliders, then two rows of sub-panels for the owner's windows. Adding
 * or removing a window lays the page out again and asks the parent qorGUIWizard to refit its
 * pages. The windowing slider's sub-range becomes the range of the preview actor's lookup table.
 * The Z-crop slider is detached or added back as its bounds turn empty or valid.
 */
#include "qorGUIWizardPageNew.h"

#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUILutSlider.h"
#include "qorGUIRenderUnit.h"
#include "qorGUIWizard.h"
#include "qorIds.h"
#include "qorLog.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkMapper.h>
#include <vtkRenderer.h>
#include <vtkScalarsToColors.h>
#include <wx/sizer.h>

namespace
{
// The size the preview is made for; GetGrowth reports what the preview lacks of it.
const wxSize WizardPreviewSize(512, 384);
// The preview may shrink to this, half of the size each way.
const wxSize WizardPreviewMinSize(256, 192);
} // namespace

qorGUIWizardPageNew::qorGUIWizardPageNew(wxWizard *wizard, long style, bool zCrop, const wxString &)
  : wxWizardPageSimple(wizard)
  , m_SizerPage(new wxBoxSizer(wxVERTICAL))
  , m_GuiMain(new qorGUI(this))
{
  if (style & PAGE_PREVIEW)
  {
    // Make may return null; the page then has its sliders but no preview, and the methods that use
    // m_RWI check it first.
    m_RWI = qorGUIRenderUnit::Make(this);
    if (m_RWI)
    {
      m_RWI->SetSize(0, 0, WizardPreviewSize.x, WizardPreviewSize.y);
      m_RWI->GetRenderWindow()->SetMinSize(WizardPreviewMinSize);
      m_RWI->Show(true);
      m_RWI->CameraSet(CAMERA_CT, 1);
      m_RWI->CameraUpdate();
    }
    else
    {
      qorLogMessage("qorGUIWizardPageNew: no render unit is installed, the page has no preview");
    }
    m_WindowingSlider = MakeSlider("windowing");
    if (zCrop)
    {
      m_ZCropSlider = MakeSlider("Z crop");
      // Tracks whether the slider sits in the main panel's sizer, so UpdateZCrop neither detaches
      // nor adds it twice.
      m_ZCropShown = true;
    }
    m_GuiMain->Reparent(this);
    m_SizerRender = new wxBoxSizer(wxHORIZONTAL);
    m_SizerPanel = new wxBoxSizer(wxHORIZONTAL);
    if (m_RWI)
    {
      m_SizerRender->Add(m_RWI->GetRenderWindow(), 1, wxEXPAND);
    }
    // The preview takes what the panels leave, so the page fits any size of the wizard.
    m_SizerPage->Add(m_SizerRender, 1, wxEXPAND);
    m_SizerPanel->Add(m_GuiMain, 1, wxEXPAND);
    // Proportion 0 keeps the slider row at its fitted height while the preview above takes any
    // extra height.
    m_SizerPage->Add(m_SizerPanel, 0, wxEXPAND | wxALL, 0);
  }
  else
  {
    // Kept, hidden, as a child of the page so that it goes with the page.
    m_GuiMain->qorGUIPanel::Reparent(this);
  }

  if (style & PAGE_SUB_PANELS)
  {
    m_GuiLowerLeft = MakeSubPanel();
    m_GuiLowerRight = MakeSubPanel();
    m_GuiLowerUnderLeft = MakeSubPanel();
    m_GuiLowerUnderRight = MakeSubPanel();
    m_SizerRow1 = new wxBoxSizer(wxHORIZONTAL);
    m_SizerRow2 = new wxBoxSizer(wxHORIZONTAL);
    m_SizerRow1->Add(m_GuiLowerLeft, 0, wxEXPAND);
    // An 82 x 82 spacer keeps the two upper sub-panels apart.
    m_SizerRow1->Add(82, 82);
    m_SizerRow1->Add(m_GuiLowerRight, 0, wxEXPAND);
    // Proportion 1 each shares row 2's width equally; without wxEXPAND the panels keep their own
    // height.
    m_SizerRow2->Add(m_GuiLowerUnderLeft, 1, wxALL, 0);
    m_SizerRow2->Add(m_GuiLowerUnderRight, 1, wxALL, 0);
    m_SizerPage->Add(m_SizerRow1, 0, wxEXPAND | wxALL, 0);
    m_SizerPage->Add(m_SizerRow2, 0, wxEXPAND | wxALL, 0);
  }

  SetSizer(m_SizerPage);
  m_SizerPage->Fit(this);
}

qorGUIWizardPageNew::~qorGUIWizardPageNew() = default;

wxSize qorGUIWizardPageNew::GetGrowth() const
{
  wxSize growth;
  if (m_RWI)
  {
    // For example, a preview laid out at 400 x 384 gives a growth of 112 x 0; a preview already
    // larger gives a negative part, which IncTo raises to 0.
    growth = WizardPreviewSize - m_RWI->GetRenderWindow()->GetSize();
    growth.IncTo(wxSize(0, 0));
  }
  return growth;
}

void qorGUIWizardPageNew::Refit()
{
  Layout();
  if (auto *wizard = dynamic_cast<qorGUIWizard *>(GetParent()))
  {
    wizard->FitPages();
  }
}

qorGUILutSlider *qorGUIWizardPageNew::MakeSlider(const char *label)
{
  qorGUILutSlider *slider =
    new qorGUILutSlider(this, wxID_ANY, wxPoint(0, 0), wxSize(300, 24), 0, label);
  // The slider's events come to OnEvent, which decides whether the listener hears them.
  slider->SetListener(this);
  m_GuiMain->Add(slider, 0, wxEXPAND, 0);
  return slider;
}

qorGUI *qorGUIWizardPageNew::MakeSubPanel()
{
  qorGUI *panel = new qorGUI(this);
  panel->FitGui();
  panel->Reparent(this);
  return panel;
}

void qorGUIWizardPageNew::SetNextPage(qorGUIWizardPageNew *page)
{
  SetNext(page);
  if (page)
  {
    // Sets the back link too, so Back leads here from `page`; a null page only ends the chain
    // after this one.
    page->SetPrev(this);
  }
}

void qorGUIWizardPageNew::AddTo(qorGUI *panel, wxWindow *window)
{
  // A page built without PAGE_SUB_PANELS has null sub-panels, so these calls do nothing there.
  if (!panel || !window)
  {
    return;
  }
  panel->Add(window, 0, wxEXPAND, 0);
  panel->FitGui();
  panel->Update();
  Refit();
}

void qorGUIWizardPageNew::AddGuiLowerLeft(wxWindow *window)
{
  AddTo(m_GuiLowerLeft, window);
}

void qorGUIWizardPageNew::AddGuiLowerRight(wxWindow *window)
{
  AddTo(m_GuiLowerRight, window);
}

void qorGUIWizardPageNew::AddGuiLowerUnderLeft(wxWindow *window)
{
  AddTo(m_GuiLowerUnderLeft, window);
}

void qorGUIWizardPageNew::AddGuiLowerUnderRight(wxWindow *window)
{
  AddTo(m_GuiLowerUnderRight, window);
}

void qorGUIWizardPageNew::RemoveFrom(qorGUI *sub, qorGUI *panel)
{
  // Detach returns false when the panel is not held directly in that sizer, and such a panel is
  // left as it is.
  if (!sub || !panel || !sub->GetSizer()->Detach(panel))
  {
    return;
  }
  // Under the main frame the panel is not destroyed with the page; with no frame it stays under
  // its sub-panel, hidden.
  if (wxWindow *frame = qorGetFrame())
  {
    panel->Reparent(frame);
  }
  panel->Hide();
  sub->FitGui();
  sub->Update();
  Refit();
}

void qorGUIWizardPageNew::RemoveGuiLowerLeft(qorGUI *panel)
{
  RemoveFrom(m_GuiLowerLeft, panel);
}

void qorGUIWizardPageNew::RemoveGuiLowerRight(qorGUI *panel)
{
  RemoveFrom(m_GuiLowerRight, panel);
}

void qorGUIWizardPageNew::GetWindowing(double range[2], double subRange[2]) const
{
  if (m_WindowingSlider)
  {
    m_WindowingSlider->GetRange(range);
    m_WindowingSlider->GetSubRange(subRange);
  }
}

void qorGUIWizardPageNew::SetWindowing(const double range[2], const double subRange[2])
{
  // Checking m_RWI also guards the windowing slider, which exists whenever m_RWI does.
  if (!m_RWI)
  {
    return;
  }
  m_WindowingSlider->SetRange(range[0], range[1]);
  m_WindowingSlider->SetSubRange(subRange[0], subRange[1]);
  UpdateActor();
}

void qorGUIWizardPageNew::GetZCropBounds(double bounds[2]) const
{
  if (m_ZCropSlider)
  {
    m_ZCropSlider->GetSubRange(bounds);
  }
}

void qorGUIWizardPageNew::UpdateZCrop(double min, double max)
{
  if (!m_ZCropSlider)
  {
    return;
  }
  // Empty or inverted bounds, e.g. min 5 and max 5, take the slider off the page.
  if (min >= max && m_ZCropShown)
  {
    // Parked, hidden, under the page rather than the main frame so that it goes with the page.
    m_GuiMain->GetSizer()->Detach(m_ZCropSlider);
    m_ZCropSlider->Hide();
    m_ZCropShown = false;
    m_GuiMain->FitGui();
    Refit();
  }
  // A negative min, e.g. -1 with max 4, changes nothing: the slider keeps its place and its range.
  if (0 <= min && min < max)
  {
    if (!m_ZCropShown)
    {
      m_GuiMain->Add(m_ZCropSlider, 0, wxEXPAND, 0);
      m_ZCropShown = true;
      m_GuiMain->FitGui();
      Refit();
    }
    // Both become [min, max], so any earlier crop selection is reset to the whole span.
    m_ZCropSlider->SetRange(min, max);
    m_ZCropSlider->SetSubRange(min, max);
  }
}

void qorGUIWizardPageNew::UpdateActor()
{
  if (!m_RWI)
  {
    return;
  }
  // The owner's preview image is the first actor after the unit's own grid.
  vtkActorCollection *actors = m_RWI->GetFrontRenderer()->GetActors();
  vtkActor *preview = nullptr;
  // InitTraversal restarts the collection's cursor; GetNextActor returns null after the last
  // actor.
  actors->InitTraversal();
  while (vtkActor *actor = actors->GetNextActor())
  {
    if (actor != m_RWI->GetGridActor())
    {
      preview = actor;
      break;
    }
  }
  // With no actor but the grid, or one without a mapper, the table is left alone but the views are
  // still re-rendered.
  if (preview && preview->GetMapper())
  {
    double subRange[2];
    m_WindowingSlider->GetSubRange(subRange);
    // For example, a sub-range of [100, 400] makes 100 the table's lowest value and 400 its
    // highest.
    preview->GetMapper()->GetLookupTable()->SetRange(subRange);
  }
  m_RWI->CameraUpdate();
}

void qorGUIWizardPageNew::OnEvent(qorEventBase *event)
{
  // Sub-range changes from the windowing slider stay in the page, those from senders other than
  // the Z-crop slider are dropped, and every other event goes to the listener.
  if (event->GetId() == ID_SUBRANGE_CHANGED)
  {
    void *sender = event->GetSender();
    if (m_WindowingSlider && sender == static_cast<void *>(m_WindowingSlider))
    {
      UpdateActor();
      return;
    }
    if (!m_ZCropSlider || sender != static_cast<void *>(m_ZCropSlider))
    {
      return;
    }
  }
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}
