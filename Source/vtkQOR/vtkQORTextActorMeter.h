#ifndef vtkQORTextActorMeter_h
#define vtkQORTextActorMeter_h

#include <vtkActor2D.h>
#include <vtkTextActor.h> // the inline text accessors use it

/**
  The label of a 2-D measure: a text drawn in the overlay at the display position of a world
  point, so that it follows the measured geometry when the camera pans or zooms. Only views
  with a parallel projection draw it; in a perspective view it draws nothing. Font, size and
  colour are those the owner sets on the text actor.
*/
class vtkQORTextActorMeter : public vtkActor2D
{
public:
  static vtkQORTextActorMeter *New();
  vtkTypeMacro(vtkQORTextActorMeter, vtkActor2D);

  ///@{
  /** The text (default: empty). */
  void SetText(const char *text) { this->TextActor->SetInput(text); }
  char *GetText() { return this->TextActor->GetInput(); }
  ///@}

  /** The world anchor; the owner sets it before the first overlay pass. */
  void SetTextPosition(double x, double y, double z)
  {
    this->TextPosition[0] = x;
    this->TextPosition[1] = y;
    this->TextPosition[2] = z;
    this->TextPosition[3] = 1;
  }
  const double *GetTextPosition() const { return this->TextPosition; }

  vtkTextActor *GetTextActor() { return this->TextActor; }

  /** Places the text at the display point of the anchor in the viewport, a renderer. */
  void UpdatePosition(vtkViewport *viewport);

  /** The text's opaque pass, without placing it; 0. */
  int RenderOpaqueGeometry(vtkViewport *viewport) override;
  /** Nothing translucent; 0. */
  int RenderTranslucentPolygonalGeometry(vtkViewport *) override { return 0; }
  vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
  /** Places and draws the text; 1, or 0 without drawing when the camera is not parallel. */
  int RenderOverlay(vtkViewport *viewport) override;
  void ReleaseGraphicsResources(vtkWindow *window) override;

protected:
  vtkQORTextActorMeter();
  ~vtkQORTextActorMeter() override;

  vtkTextActor *TextActor;
  double TextPosition[4] = { 0, 0, 0, 1 };

private:
  vtkQORTextActorMeter(const vtkQORTextActorMeter &) = delete;
  void operator=(const vtkQORTextActorMeter &) = delete;
};

#endif
