#ifndef vtkInteractorStylePreviewImage_h
#define vtkInteractorStylePreviewImage_h

#include "TFWidget.h" // held by value

#include <vtkInteractorStyleImage.h>

class qorTransferFunction2DEditor;

/**
  The interactor style of the 2-D transfer-function editor's preview, a slice of the volume.
  Moving the pointer shows the value and gradient magnitude of the voxel under it in the
  status bar and as a mark in the graph. A left press on the slice sets the edited record's
  value and gradient ranges around the voxel's, and dragging right or up widens them
  symmetrically, left or down narrows them down to the centre; each step is computed from the
  record taken at the press. The middle and right buttons start nothing; keys keep the image
  style's behaviour. Nothing happens before the editor shows its preview.
*/
class vtkInteractorStylePreviewImage : public vtkInteractorStyleImage
{
public:
  static vtkInteractorStylePreviewImage *New();
  vtkTypeMacro(vtkInteractorStylePreviewImage, vtkInteractorStyleImage);

  void OnMouseMove() override;
  void OnLeftButtonDown() override;
  void OnLeftButtonUp() override;
  void OnMiddleButtonDown() override;
  void OnMiddleButtonUp() override;
  void OnRightButtonDown() override;
  void OnRightButtonUp() override;

  /**
    The value and gradient magnitude of the slice's voxel under display point (x, y) (y
    upwards); false outside the shown slice or before the preview exists.
  */
  bool PickValueGradient(int x, int y, double &value, double &gradient);

  /** The editor that owns the style; not owned (default: none, the style does nothing). */
  qorTransferFunction2DEditor *Dialog = nullptr;

  bool LeftButtonDown = false;
  bool MiddleButtonDown = false;
  bool RightButtonDown = false;
  int LeftPosition[2] = { 0, 0 };
  int MiddlePosition[2] = { 0, 0 };
  int RightPosition[2] = { 0, 0 };
  /** The record taken at the last left press; every step of a drag starts from it. */
  TFWidget Widget;

protected:
  vtkInteractorStylePreviewImage() = default;
  ~vtkInteractorStylePreviewImage() override = default;

  /** Whether the editor shows its preview, so that the handlers may act. */
  bool IsActive() const;
  /**
    `x` kept within `low` .. `high`; a range whose low end lies above its high end gives the
    high end, so that no order of limits fails.
  */
  static double Limit(double x, double low, double high);

private:
  vtkInteractorStylePreviewImage(const vtkInteractorStylePreviewImage &) = delete;
  void operator=(const vtkInteractorStylePreviewImage &) = delete;
};

#endif
