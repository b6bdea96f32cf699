#ifndef appViewSliceBlendCompound_h
#define appViewSliceBlendCompound_h

#include "qorViewCompound.h"

#include <wx/weakref.h>

class appViewSliceBlend;
class qorGUI;
class qorGUIFloatSlider;
class qorGUIPicButton;

/**
  A one-cell compound around the slice-blend view, with a bottom row holding the blend's
  opacity slider between " Top" and "Down  " and the three buttons that choose which half of
  the volume the lateral projection shows ("Right", "All", "Left"); the buttons' presses go to
  the listener.
*/
class appViewSliceBlendCompound : public qorViewCompound
{
  qorTypeMacro(appViewSliceBlendCompound, qorViewCompound);

public:
  /** @name Module ids of the bottom row */
  ///@{
  static constexpr int ID_PROJECT_ALL = 13233;
  static constexpr int ID_PROJECT_LEFT = 13234;
  static constexpr int ID_PROJECT_RIGHT = 13235;
  static constexpr int ID_OPACITY = 13239;
  ///@}

  static appViewSliceBlendCompound *New(const qorString &label, int rows = 1, int columns = 1);

  /** The opacity slider sets the blend's opacity; everything else goes to the listener. */
  void OnEvent(qorEventBase *event) override;
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  void VmeSelect(qorVME *node, bool select) override;
  void VmeShow(qorVME *node, bool show) override;
  /** The slice-blend view's panel. */
  qorGUI *CreateGui() override;
  /** Plugs the slice-blend view "Blend" with its plug table. */
  void BuildSubViewTemplates() override;

  /** Stores the opacity and gives it to the slice-blend view. */
  void SetOpacity(double opacity);
  double GetOpacity() const { return m_Opacity; }
  /** Lights the picture of the pressed projection button; other ids change nothing. */
  void SetProjectionButtons(int id);

  /** The slice-blend view; null before `Create`. */
  appViewSliceBlend *GetSliceBlendView();
  qorGUI *GetBottomPanel() const { return m_BottomPanel; }
  qorGUIPicButton *GetProjectionButton(int id) const;

protected:
  explicit appViewSliceBlendCompound(const qorString &label = "View Single Slice Compound",
                                     int rows = 1,
                                     int columns = 1);

  /** Makes the bottom row once the sub-view exists. */
  void OnSubViewsCreated() override;
  void CreateBottomPanel();
  /** Enables the slider, fits the row and re-renders the views. */
  void RefreshBottomPanel();

  double m_Opacity = 0.5;
  wxWeakRef<qorGUI> m_BottomPanel;
  qorGUIFloatSlider *m_OpacitySlider = nullptr;
  qorGUIPicButton *m_Buttons[3] = { nullptr, nullptr, nullptr };
};

#endif
