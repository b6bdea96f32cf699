#ifndef qorGUIDialogTransferFunction2D_h
#define qorGUIDialogTransferFunction2D_h

#include "TFWidget.h"
#include "qorEventHandlerTable.h"
#include "qorGUIDialog.h"
#include "qorString.h"
#include "qorTransferFunction2DEditor.h"

#include <vtkSmartPointer.h>
#include <wx/colour.h>

#include <atomic>
#include <mutex>
#include <thread>

class jyaVolumeMaterial;
class qorGUIRangeSlider;
class qorRWIBase;
class qorVME;
class vtkActor2D;
class vtkDataSet;
class vtkGenericOpenGLRenderWindow;
class vtkImageData;
class vtkImageMapper;
class vtkImageResample;
class vtkInteractorStylePreviewImage;
class vtkQORAdaptiveVolumeMapper;
class vtkQORImageMapToWidgetColors;
class vtkQORTransferFunction2D;
class vtkRenderer;
class vtkTextActor;
class vtkVolume;
class vtkVolumeProperty2;
class vtkWidgetActor;
class wxIdleEvent;
class wxListBox;
class wxMouseEvent;
class wxNotebook;
class wxStatusBar;

/**
  The modal editor of a grey-level volume node's 2-D transfer function. It edits a copy of
  the volume material's property: "ok" copies the edited property back into the material and
  keeps the function's text form in the node's tag "VOLUME_TRANSFER_FUNCTION" (or drops the
  tag when the function has no widgets), "cancel" changes nothing of the node.

  It shows a slice of the volume in which the selected widget's voxels are red (the preview,
  where the mouse picks values), the volume rendered with the edited function (the 3-D view)
  and the value/gradient graph of the function with its widgets (where the mouse selects and
  reshapes widgets). The volume pipeline is built by a worker thread started with the
  dialog; the dialog stays disabled, and the preview says "Initializing. Please wait...",
  until the GUI thread's next idle time after the worker finished.
*/
class qorGUIDialogTransferFunction2D
  : public qorGUIDialog
  , public qorTransferFunction2DEditor
{
public:
  /** Control ids, as offsets from `MINID`. */
  enum ControlOffset
  {
    ID_SLICE = 0,
    ID_WINDOW_LEVEL,
    ID_WIDGET_LIST,
    ID_NAME,
    ID_COLOUR,
    ID_OPACITY,
    ID_DIFFUSE,
    ID_VALUE_RANGE,
    ID_VALUE_LOW,
    ID_VALUE_CENTRE,
    ID_VALUE_HIGH,
    ID_GRADIENT_RANGE,
    ID_GRADIENT_LOW,
    ID_GRADIENT_CENTRE,
    ID_GRADIENT_HIGH,
    ID_INTERPOLATION,
    ID_ADD,
    ID_REMOVE
  };
  /** The ids of the "ok" and "cancel" buttons. */
  enum
  {
    ID_OK = 4,
    ID_CANCEL = 16
  };
  /** "add" is refused once the function has this many widgets. */
  static constexpr int MaximumNumberOfWidgets = 12;

  qorGUIDialogTransferFunction2D();
  ~qorGUIDialogTransferFunction2D() override;

  /** Edits the node's transfer function; returns when the user closed the dialog. */
  void ShowModal(qorVME *node);

  void OnEvent(qorEventBase *event) override;

  /** @name What the mouse styles use */
  ///@{
  int GetPreviewState() const override { return m_PreviewState; }
  vtkRenderer *GetPreviewRenderer() override;
  vtkActor2D *GetPreviewImageActor() override;
  vtkImageMapper *GetPreviewImageMapper() override;
  vtkQORImageMapToWidgetColors *GetPreviewWidgetColors() override;
  void GetDataRange(double range[2]) const override;
  void GetGradientRange(double range[2]) const override;
  const TFWidget &GetEditedWidget() const override { return m_Widget; }
  void SetCurrentWidget(const TFWidget &record) override;
  int GetCurrentWidget() const override { return m_CurrentWidget; }
  void SelectWidget(int index) override { m_CurrentWidget = index; }
  vtkQORTransferFunction2D *GetTransferFunction() override { return m_TransferFunction; }
  vtkRenderer *GetGraphRenderer() override;
  vtkWidgetActor *GetWidgetActor() override;
  void RenderGraph() override;
  void SetStatusText(int field, const char *text, bool translate) override;
  ///@}

  /** Refills the widget list and keeps the selection within it. */
  void UpdateWidgetList() override;
  /** Copies the selected widget into the controls and enables the controls that apply. */
  void UpdateControls() override;
  /** Renders the visible page and the graph. */
  void UpdateViews() override;
  /** Creates the graph's widget actor on first use, and shows the selection in it. */
  void UpdateWidgetActor();
  /** Scales the slice to the preview window and centres it. */
  void FitPreview();
  /** The sliders' ranges from the volume's ranges, and the default ranges of a new widget. */
  void InitRanges();
  /** The node's tag into the function, when the tag holds a valid text form. */
  void LoadTransferFunction();
  /** The function into the node's tag: replaced, or removed when the function has no widgets. */
  void StoreTransferFunction();

protected:
  /** Everything before the modal loop: the copy, the controls and the worker. */
  void Prepare(qorVME *node);
  /** Everything after it: waits for the worker and releases what was built. */
  void Release();
  /** The worker's body: builds the volume and preview pipelines under the lock. */
  void BuildPipeline(vtkSmartPointer<vtkDataSet> data);
  void BuildControls();
  /** Fills the dispatch table of the controls' ids, once, in the constructor. */
  void FillHandlers();
  /** "ok": keeps the edited property in the material and stores the function. */
  void KeepAndFinish();
  void OnSliceMoved();
  void OnWindowLevelMoved();
  void OnWidgetListSelected();
  void OnNameChanged();
  void OnColourChanged();
  void OnOpacityChanged();
  void OnDiffuseChanged();
  /** One of the value or gradient sliders moved: `offset` is its id less `MINID`. */
  void OnRangeMoved(int offset);
  void OnInterpolationChanged();
  void OnAddWidget();
  void OnRemoveWidget();
  /** A render window drawn in a new window of the given size on `parent`. */
  qorRWIBase *MakeRenderWindow(wxWindow *parent,
                               int width,
                               int height,
                               vtkSmartPointer<vtkGenericOpenGLRenderWindow> &window,
                               vtkSmartPointer<vtkRenderer> &renderer);
  /** Detaches and destroys a render window's window, freeing its GL resources first. */
  void ReleaseRenderWindow(qorRWIBase *&rwi,
                           vtkGenericOpenGLRenderWindow *window,
                           vtkRenderer *renderer);
  /** Enables every control with the id `MINID` + `offset`. */
  void EnableControl(int offset, bool enable);
  /** Renders a window when it can draw. */
  static void RenderWindow(qorRWIBase *rwi);
  bool IsWidgetSelected() const;
  /** The edited widget's value and gradient ranges onto their sliders' low, centre and high. */
  void ShowWidgetRanges();
  /** Whether the notebook shows the page (0: "XY", 1: "3D"). */
  bool IsPageShown(int page) const;

  void OnCommand(wxCommandEvent &event);
  void OnIdle(wxIdleEvent &event);
  void OnMotion(wxMouseEvent &event);
  /** Bound by the base dialog: fits the preview, then lays out. */
  void OnSize(wxSizeEvent &event) override;
  /** "ok" and "cancel" go to `OnEvent` with their ids. */
  void OnOK(wxCommandEvent &event) override;
  void OnCancel(wxCommandEvent &event) override;

  qorVME *m_Vme = nullptr;
  jyaVolumeMaterial *m_Material = nullptr;
  vtkSmartPointer<vtkVolumeProperty2> m_Property;
  /** Held by `m_Property`. */
  vtkQORTransferFunction2D *m_TransferFunction = nullptr;

  wxNotebook *m_Notebook = nullptr;
  qorRWIBase *m_PreviewRwi = nullptr;
  vtkSmartPointer<vtkGenericOpenGLRenderWindow> m_PreviewWindow;
  vtkSmartPointer<vtkRenderer> m_PreviewRenderer;
  vtkSmartPointer<vtkInteractorStylePreviewImage> m_PreviewStyle;
  vtkSmartPointer<vtkTextActor> m_InitText;
  vtkSmartPointer<vtkImageData> m_Image;
  vtkSmartPointer<vtkImageResample> m_Resample;
  vtkSmartPointer<vtkImageMapper> m_ImageMapper;
  vtkSmartPointer<vtkQORImageMapToWidgetColors> m_WidgetColors;
  vtkSmartPointer<vtkActor2D> m_ImageActor;
  qorRWIBase *m_VolumeRwi = nullptr;
  vtkSmartPointer<vtkGenericOpenGLRenderWindow> m_VolumeWindow;
  vtkSmartPointer<vtkRenderer> m_VolumeRenderer;
  vtkSmartPointer<vtkQORAdaptiveVolumeMapper> m_Mapper;
  vtkSmartPointer<vtkVolume> m_Volume;
  qorRWIBase *m_GraphRwi = nullptr;
  vtkSmartPointer<vtkGenericOpenGLRenderWindow> m_GraphWindow;
  vtkSmartPointer<vtkRenderer> m_GraphRenderer;
  vtkSmartPointer<vtkInteractorStylePreviewImage> m_GraphStyle;
  vtkSmartPointer<vtkWidgetActor> m_WidgetActor;
  /** Held by the worker for its whole run. */
  std::mutex m_Lock;
  std::thread m_Worker;

  TFWidget m_Widget;
  wxListBox *m_WidgetList = nullptr;
  int m_CurrentWidget = -1;
  int m_SliceIndex = 0;
  qorGUIRangeSlider *m_WindowLevelSlider = nullptr;
  double m_Level = 0.0;
  double m_Window = 0.0;
  qorString m_NameString;
  wxColour m_Colour;
  qorGUIRangeSlider *m_ValueSlider = nullptr;
  qorGUIRangeSlider *m_GradientSlider = nullptr;
  wxStatusBar *m_StatusBar = nullptr;
  double m_DataRange[2] = { 0.0, 0.0 };
  double m_GradientRange[2] = { 0.0, 0.0 };
  /** Written by the worker before it publishes the states below. */
  std::atomic<bool> m_DataReady{ false };
  /** 0: nothing, 1: built by the worker, 2: shown. */
  std::atomic<int> m_PreviewState{ 0 };
  std::atomic<int> m_VolumeState{ 0 };
  /** The controls' and buttons' ids; any other id goes to the base dialog. */
  qorEventHandlerTable m_Handlers;

  wxDECLARE_EVENT_TABLE();
};

#endif
