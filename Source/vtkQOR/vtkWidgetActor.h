#ifndef vtkWidgetActor_h
#define vtkWidgetActor_h

#include <vtkProp.h>
#include <vtkSmartPointer.h> // internal actors held

class vtkActor2D;
class vtkImageData;
class vtkPolyData;
class vtkQORTransferFunction2D;
class vtkRenderer;
class vtkViewport;
struct TFWidget;

/**
  Draws the graph of a 2-D transfer function as an overlay over the whole renderer: the
  (value, gradient) plane coloured by the sampled function, and for every widget its outline
  and five handles. The selected widget's outline is red and hides the solid outlines of the
  others where it covers them, while theirs stay visible as grey dashes; the handle under the
  pointer is enlarged; a cursor mark shows the value and gradient under the pointer for one
  render. It also finds the widget and the handle under a point of the graph.

  Handles of a widget with value triple (l, h, c), gradient triple (gl, gh, gc) and ratio r:
  0 (l, gh), 1 (h, gh), 2 (c + (h - c) r, gl), 3 (c + (l - c) r, gl), 4 (c, gc); the outline
  runs through handles 0, 1, 2, 3.

  The owner writes the public fields directly.
*/
class vtkWidgetActor : public vtkProp
{
public:
  static vtkWidgetActor *New();
  vtkTypeMacro(vtkWidgetActor, vtkProp);

  /** The drawn function, held with a reference; null is ignored. */
  void SetTransferFunction(vtkQORTransferFunction2D *function);
  vtkQORTransferFunction2D *GetTransferFunction() const { return this->TransferFunction; }

  /**
    The index of the widget under display point (x, y) of the renderer (y upwards), or -1;
    `handle` receives the grabbed handle (0..4), or -1 for a hit on the body. The selected
    widget is tried before the others, and within a widget handles win over the body, the
    higher number first; handles are grabbed within 7 pixels.
  */
  int PickWidget(vtkRenderer *renderer, int x, int y, int &handle);

  /** Draws the graph; 0 without a transfer function. */
  int RenderOverlay(vtkViewport *viewport) override;
  void ReleaseGraphicsResources(vtkWindow *window) override;

  /** The graph point (value, gradient) of the five handles of `widget`. */
  static void GetHandles(const TFWidget &widget, double handles[5][2]);

  /** Value shown from the left to the right edge. */
  double GraphValueRange[2] = { 0.0, 1.0 };
  /** Gradient shown from the bottom to the top edge. */
  double GraphGradientRange[2] = { 0.0, 1.0 };
  /** The highlighted widget, -1 for none. */
  int SelectedWidget = -1;
  /** The widget and handle drawn enlarged, -1 for none. */
  int HoverWidget = -1;
  int HoverHandle = -1;
  /** (value, gradient) of the cursor mark; a value of -1e299 means no mark. */
  double Cursor[2] = { -1e299, -1e299 };

protected:
  vtkWidgetActor();
  ~vtkWidgetActor() override;

  /** The sampled function as a w x h RGB image, gradient upwards. */
  void UpdateGraphImage(int w, int h);
  /** Outlines, handles and the cursor mark in viewport pixels of a w x h graph. */
  void UpdateMarks(int w, int h);

  vtkQORTransferFunction2D *TransferFunction = nullptr;
  vtkSmartPointer<vtkImageData> GraphImage;
  vtkSmartPointer<vtkActor2D> GraphActor;
  vtkSmartPointer<vtkPolyData> Marks;
  vtkSmartPointer<vtkActor2D> MarksActor;

private:
  vtkWidgetActor(const vtkWidgetActor &) = delete;
  void operator=(const vtkWidgetActor &) = delete;
};

#endif
