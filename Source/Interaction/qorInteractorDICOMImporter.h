#ifndef qorInteractorDICOMImporter_h
#define qorInteractorDICOMImporter_h

#include "qorInteractorCameraMove.h"

class vtkActor;
class vtkPlaneSource;
class wxWindow;

/**
  The interactor of the DICOM import preview: the camera gestures of its base plus a crop
  rectangle over the slice. With cropping on, a left press inside the slice but off the
  rectangle draws a new rectangle, a press on a corner or an edge drags it, and hovering shows
  the matching sizing cursor. The release normalises the rectangle so that its origin is the
  lower-left corner, or resets it to the whole slice when it has no area. The rectangle lives
  in the slice's world coordinates, with the slice's lower-left corner at (0, 0).
*/
class qorInteractorDICOMImporter : public qorInteractorCameraMove
{
  qorTypeMacro(qorInteractorDICOMImporter, qorInteractorCameraMove);

public:
  /** Drag states. */
  enum
  {
    DRAG_HOVER = 0,
    DRAG_DRAW,
    DRAG_RESIZE
  };

  /** Mouse moves go to `OnMouseMove` whether a gesture runs or not; the rest is the base's. */
  void OnEvent(qorEventBase *event) override;

  /** The base's, and the crop rectangle moves to the new renderer. */
  void SetRenderer(vtkRenderer *renderer) override;

  void OnMouseMove() override;
  void OnLeftButtonDown(qorEventInteraction *event) override;
  void OnLeftButtonUp(qorEventInteraction *event) override;

  /**
    The preview's front renderer and its render-window widget (whose cursor shows what a
    press would grab). The import operation passes those of its render window unit.
  */
  void SetRWI(vtkRenderer *renderer, wxWindow *window);

  /**
    The slice's size from its bounds; the grab tolerance becomes sqrt(width x height) / 30
    and the rectangle the whole slice.
  */
  void SetSliceBounds(const double bounds[6]);

  /** @name Cropping shows the rectangle and lets it be edited (default: off) */
  ///@{
  void EnableCrop();
  void DisableCrop();
  bool IsCropEnabled() const { return m_CropEnabled; }
  ///@}

  /** The rectangle's bounds (z 0..0); uninitialised bounds for a rectangle without area. */
  void GetPlaneBounds(double bounds[6]) const;

  /**
    Stores the code of the rectangle part at the world point: 9, 3, 7, 5 the corners at the
    origin, point 1, point 2 and opposite the origin; 2, 6, 8, 4 the edges origin-point 1,
    point 2-opposite, origin-point 2 and point 1-opposite; 1 elsewhere inside the slice; 0
    outside.
  */
  void FindCropRegion(const double world[3]);

  int GetRegion() const { return m_Region; }
  int GetDragState() const { return m_DragState; }
  double GetGrabTolerance() const { return m_GrabTolerance; }
  /** The stock cursor last set on the window, -1 before the first. */
  int GetCursorId() const { return m_CursorId; }
  /** The stock cursor that shows `region`. */
  static int CursorForRegion(int region);

protected:
  qorInteractorDICOMImporter();
  ~qorInteractorDICOMImporter() override;

  /** The rectangle becomes the whole slice. */
  void ResetRectangle();
  /** Shown while cropping and while the rectangle has an area. */
  void UpdateCropActorVisibility();
  void RenderWindow();

  vtkPlaneSource *m_CropPlane = nullptr;
  vtkActor *m_CropActor = nullptr;
  int m_DragState = DRAG_HOVER;
  bool m_CropEnabled = false;
  int m_Region = 0;
  double m_SliceWidth = 0.0;
  double m_SliceHeight = 0.0;
  double m_GrabTolerance = 0.0;
  wxWindow *m_Window = nullptr;
  int m_CursorId = -1;
};

#endif
