#ifndef vtkInteractorStyleWidget_h
#define vtkInteractorStyleWidget_h

#include "vtkInteractorStylePreviewImage.h"

/**
  The interactor style of the 2-D transfer-function editor's graph. Hovering tells whether a
  widget is under the pointer and enlarges the handle there; a left press on a widget selects
  it; dragging moves the grabbed handle, or the whole widget by its body. Every step of a drag
  is computed from the widget as it was at the press and stays within the graph. Nothing
  happens before the editor shows its preview.
*/
class vtkInteractorStyleWidget : public vtkInteractorStylePreviewImage
{
public:
  static vtkInteractorStyleWidget *New();
  vtkTypeMacro(vtkInteractorStyleWidget, vtkInteractorStylePreviewImage);

  void OnMouseMove() override;
  void OnLeftButtonDown() override;

  /** The handle (0..4) grabbed at the last left press; -1 for the widget's body. */
  int Handle = -1;

protected:
  vtkInteractorStyleWidget() = default;
  ~vtkInteractorStyleWidget() override = default;

  /** Moves the grabbed handle, or the body, of the selected widget to display point (x, y). */
  void Drag(int x, int y);

private:
  vtkInteractorStyleWidget(const vtkInteractorStyleWidget &) = delete;
  void operator=(const vtkInteractorStyleWidget &) = delete;
};

#endif
