#ifndef qorGUIWizardPageNew_h
#define qorGUIWizardPageNew_h

#include "qorObserver.h"
#include "qorObserverPointer.h"

#include <wx/wizard.h>

#include <memory>

class qorGUI;
class qorGUILutSlider;
class qorGUIRenderUnit;
class wxBoxSizer;

/**
  A wizard page built from framework panels. Style bit 1 gives four sub-panels in two rows
  for the owner's panels; style bit 2 gives an image preview with a "windowing" slider (and,
  when asked, a "Z crop" slider) in the page's main panel. Events of the panels and of the
  Z-crop slider go to the listener; the windowing slider drives the preview itself.
*/
class qorGUIWizardPageNew
  : public wxWizardPageSimple
  , public qorObserver
{
public:
  enum
  {
    PAGE_SUB_PANELS = 1,
    PAGE_PREVIEW = 2
  };

  /** The label is not shown. */
  qorGUIWizardPageNew(wxWizard *wizard,
                      long style = 0,
                      bool zCrop = false,
                      const wxString &label = wxEmptyString);
  ~qorGUIWizardPageNew() override;

  /** Chains the pages both ways: `page` comes after this one. */
  void SetNextPage(qorGUIWizardPageNew *page);

  /** @name Put a window into sub-panel 1 (row 1 left), 2 (row 1 right), 3 or 4 (row 2). */
  ///@{
  void AddGuiLowerLeft(wxWindow *window);
  void AddGuiLowerRight(wxWindow *window);
  void AddGuiLowerUnderLeft(wxWindow *window);
  void AddGuiLowerUnderRight(wxWindow *window);
  ///@}
  /** Take a panel out of sub-panel 1 or 2 and park it, hidden, under the main frame. */
  void RemoveGuiLowerLeft(qorGUI *panel);
  void RemoveGuiLowerRight(qorGUI *panel);

  /** The windowing slider's range and sub-range; unchanged without a preview. */
  void GetWindowing(double range[2], double subRange[2]) const;
  /** Sets the windowing slider and applies it to the preview; nothing without a preview. */
  void SetWindowing(const double range[2], const double subRange[2]);
  /** The Z-crop slider's sub-range; unchanged without that slider. */
  void GetZCropBounds(double bounds[2]) const;
  /**
    min >= max takes the Z-crop slider off the page; 0 <= min < max puts it back when it was
    taken off and sets both its range and its sub-range to [min, max].
  */
  void UpdateZCrop(double min, double max);
  /**
    The windowing sub-range becomes the range of the lookup table of the preview image: the
    first actor of the unit's front renderer after the unit's grid.
  */
  void UpdateActor();

  void SetListener(qorObserver *listener) { m_Listener = listener; }
  /**
    How much larger the page would like to be: what its preview lacks of the 512 x 384 it is
    made for. The preview gives way down to half that, so that the page fits small screens.
  */
  wxSize GetGrowth() const;

  /** The preview's render unit; the owner adds its image actor to its front renderer. */
  qorGUIRenderUnit *GetRWI() const { return m_RWI.get(); }

  qorGUI *GetMainGui() const { return m_GuiMain; }
  qorGUILutSlider *GetWindowingSlider() const { return m_WindowingSlider; }
  qorGUILutSlider *GetZCropSlider() const { return m_ZCropSlider; }
  bool IsZCropShown() const { return m_ZCropShown; }

  void OnEvent(qorEventBase *event) override;

private:
  qorGUI *MakeSubPanel();
  void AddTo(qorGUI *panel, wxWindow *window);
  void RemoveFrom(qorGUI *sub, qorGUI *panel);
  qorGUILutSlider *MakeSlider(const char *label);
  /** Lays the page out again and lets its wizard keep it whole. */
  void Refit();

  qorObserverPointer m_Listener;
  wxBoxSizer *m_SizerRow1 = nullptr;
  wxBoxSizer *m_SizerRow2 = nullptr;
  wxBoxSizer *m_SizerPanel = nullptr;
  wxBoxSizer *m_SizerRender = nullptr;
  wxBoxSizer *m_SizerPage;
  std::unique_ptr<qorGUIRenderUnit> m_RWI;
  qorGUI *m_GuiLowerLeft = nullptr;
  qorGUI *m_GuiLowerRight = nullptr;
  qorGUI *m_GuiLowerUnderRight = nullptr;
  qorGUI *m_GuiLowerUnderLeft = nullptr;
  qorGUI *m_GuiMain;
  qorGUILutSlider *m_WindowingSlider = nullptr;
  qorGUILutSlider *m_ZCropSlider = nullptr;
  bool m_ZCropShown = false;
};

#endif
