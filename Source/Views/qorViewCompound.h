#ifndef qorViewCompound_h
#define qorViewCompound_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorView.h"

#include <vector>

class qorGUIViewWin;

/**
  A view made of several sub-views shown side by side in one window. A subclass plugs
  template views (`BuildSubViewTemplates`); `Copy` makes a compound with copies of them and
  `Create` fills rows x columns sub-views from them, repeating the last one. Node changes go to
  every sub-view; picking and the other per-view questions go to the sub-view under the mouse,
  node status to the default sub-view. The sub-views are laid out in a grid, one large view
  above ("layout 1") or beside ("layout 2") a row of small ones, or by the subclass ("custom").
  GUI thread only.
*/
class qorViewCompound : public qorView
{
  qorTypeMacro(qorViewCompound, qorView);

public:
  /** Module ids of the panel. */
  enum
  {
    ID_DEFAULT_CHILD_VIEW = MINID + 3,
    ID_LAYOUT_CHOOSER
  };

  /** Layouts of the sub-views. */
  enum
  {
    LAYOUT_DEFAULT = 0,
    LAYOUT_1,
    LAYOUT_2,
    LAYOUT_CUSTOM
  };

  /** A template compound of rows x columns sub-views; no windows until `Create`. */
  static qorViewCompound *New(const qorString &label, int rows, int columns);

  /**
    The default-child entry selects the node selected under the mouse again; the layout choice
    lays out again; the rest is the base's.
  */
  void OnEvent(qorEventBase *event) override;
  /** A new compound with this one's label, rows, columns, id and templates, created. */
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** Makes the panel and the sub-views. */
  void Create() override;

  /** @name Passed to every sub-view in order */
  ///@{
  void VmeAdd(qorVME *node) override;
  void VmeRemove(qorVME *node) override;
  void VmeSelect(qorVME *node, bool select) override;
  void VmeShow(qorVME *node, bool show) override;
  void CameraReset(qorVME *node = nullptr) override;
  void CameraUpdate() override;
  void UpdateHook() override;
  void SetMouse(qorDeviceButtonsPadMouse *mouse) override;
  void SetBackgroundColor(wxColour color) override;
  ///@}

  /** @name Answered by the default sub-view */
  ///@{
  bool IsVmeShown(qorVME *node) override;
  int GetNodeStatus(qorVME *node) override;
  qorPipe *GetNodePipe(qorVME *node) override;
  ///@}

  /** @name Answered by the sub-view under the mouse */
  ///@{
  qorRWIBase *GetRWI() override;
  qorSceneGraph *GetSceneGraph() override;
  bool FindPokedVme(qorDevice *device,
                    qorMatrix &pose,
                    vtkProp3D *&prop,
                    qorVME *&node,
                    qorInteractor *&behavior) override;
  bool Pick(qorMatrix &pose) override;
  bool PickAt(int x, int y) override;
  void GetPickedPosition(double position[3]) override;
  qorVME *GetPickedVme() override;
  ///@}

  /** The sub-views' images composed at their places on a grey picture of the window's size. */
  void GetImage(wxBitmap &bitmap, int magnification = 1) override;
  /** Stores the new size and lays the sub-views out. */
  void OnSize(wxSizeEvent &event) override;
  /** The base's panel, the default sub-view and the layout. */
  qorGUI *CreateGui() override;

  /** Appends a template sub-view, which the compound then owns; null is ignored. */
  virtual void PlugChildView(qorView *view);
  /** Subclasses plug their templates here; called right after construction. */
  virtual void BuildSubViewTemplates() {}
  /** Called at the end of `Create`. */
  virtual void OnSubViewsCreated() {}
  /** Places the lower windows, then the sub-views (the maximised one over the whole area). */
  virtual void OnLayout();
  /**
    Makes the sub-view fill the whole area, or ends that; ignored while another is maximised,
    and a wrong index is reported to the user.
  */
  virtual void MaximizeSubView(int index, bool enable = true);
  /** Chooses the layout, lays out and re-renders. */
  virtual void SetLayoutConfiguration(int layout);
  /** Places the sub-views in the area by the layout; "custom" moves nothing. */
  virtual void LayoutSubViews(int width, int height);

  /** The sub-view at the index; any other index gives the default sub-view. */
  qorView *GetSubView(int index);
  /** The innermost sub-view whose render window had the last mouse event, else the default. */
  qorView *GetSubViewUnderMouse();
  /** The index of the direct sub-view whose render window had the last mouse event. */
  int GetSubViewIndex();

  int GetNumberOfSubViews() const { return static_cast<int>(m_SubViews.size()); }
  int GetLayoutConfiguration() const { return m_LayoutConfiguration; }
  /** -1 when none is maximised. */
  int GetMaximizedSubView() const { return m_MaximizedSubView; }
  ///@{
  /** The sub-view that answers node status questions (default: 0). */
  int GetDefaultSubView() const { return m_DefaultSubView; }
  void SetDefaultSubView(int index) { m_DefaultSubView = index; }
  ///@}

protected:
  explicit qorViewCompound(const qorString &label = "View Compound", int rows = 1, int columns = 2);
  ~qorViewCompound() override;

  /**
    Gives the new compound of a subclass this one's listener, id and copies of the templates,
    and creates it.
  */
  qorView *FinishCopy(qorViewCompound *view, qorObserver *listener, bool lightCopyEnabled);
  /**
    Moves and sizes the sub-view's window, negative sizes becoming 0; a window without area is
    hidden, one with an area shown.
  */
  void PlaceSubView(int index, int x, int y, int width, int height);

  int m_ViewRowNum;
  int m_ViewColNum;
  int m_LayoutConfiguration = LAYOUT_DEFAULT;
  int m_DefaultSubView = 0;
  int m_MaximizedSubView = -1;
  int m_Width = 0;
  int m_Height = 0;
  /** Windows docked under the sub-views, set by subclasses (default: none). */
  wxWindow *m_LowerWindow1 = nullptr;
  wxWindow *m_LowerWindow2 = nullptr;
  qorDeviceButtonsPadMouse *m_Mouse = nullptr;
  std::vector<qorSmartPointer<qorView>> m_SubViews;
  std::vector<qorSmartPointer<qorView>> m_PluggedChildViews;
  qorGUIViewWin *m_Panel = nullptr;
};

#endif
