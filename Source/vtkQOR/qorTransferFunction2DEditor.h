#ifndef qorTransferFunction2DEditor_h
#define qorTransferFunction2DEditor_h

class vtkActor2D;
class vtkImageMapper;
class vtkQORImageMapToWidgetColors;
class vtkQORTransferFunction2D;
class vtkRenderer;
class vtkWidgetActor;
struct TFWidget;

/**
  What the interactor styles of the 2-D transfer-function editor read and call of the dialog
  that owns them. The dialog lives in a library above the styles, so they reach it through
  this interface, which the dialog implements.
*/
class qorTransferFunction2DEditor
{
public:
  virtual ~qorTransferFunction2DEditor() = default;

  /** 0: nothing built, 1: the preview pipeline is built, 2: it is shown. */
  virtual int GetPreviewState() const = 0;

  /** @name The preview: a slice of the volume, scaled into its window */
  ///@{
  virtual vtkRenderer *GetPreviewRenderer() = 0;
  /** The actor that shows the slice; its position is the slice's lower-left corner. */
  virtual vtkActor2D *GetPreviewImageActor() = 0;
  /** Draws the scaled slice; its input is the scaled slice, its z slice the shown one. */
  virtual vtkImageMapper *GetPreviewImageMapper() = 0;
  /** Its input is the unscaled volume. */
  virtual vtkQORImageMapToWidgetColors *GetPreviewWidgetColors() = 0;
  ///@}

  /** The volume's scalar range, and 0 and its largest gradient magnitude. */
  virtual void GetDataRange(double range[2]) const = 0;
  virtual void GetGradientRange(double range[2]) const = 0;

  /** The edited record: the values shown in the controls, and what "add" appends. */
  virtual const TFWidget &GetEditedWidget() const = 0;
  /**
    The record becomes the edited one; when a widget is selected it replaces that widget, and
    the controls and views follow.
  */
  virtual void SetCurrentWidget(const TFWidget &record) = 0;
  /** The selected widget's index; -1 for none. */
  virtual int GetCurrentWidget() const = 0;
  virtual void SelectWidget(int index) = 0;
  virtual vtkQORTransferFunction2D *GetTransferFunction() = 0;

  /** @name The graph of the transfer function */
  ///@{
  virtual vtkRenderer *GetGraphRenderer() = 0;
  /** Null before the graph was first drawn. */
  virtual vtkWidgetActor *GetWidgetActor() = 0;
  virtual void RenderGraph() = 0;
  ///@}

  /** Shows a text in a field (0 or 1) of the status bar, translated when asked. */
  virtual void SetStatusText(int field, const char *text, bool translate) = 0;
  virtual void UpdateWidgetList() = 0;
  virtual void UpdateControls() = 0;
  virtual void UpdateViews() = 0;
};

#endif
