#ifndef qorInteractionIds_h
#define qorInteractionIds_h

/** Fixed ids of the interaction layer that the framework's id table prints no name for. */
enum qorInteractionId
{
  /**
    A render window unit starts and ends fitting its camera; the front renderer rides along.
    The logic passes both on to the devices.
  */
  CAMERA_RESET_BEGIN = 10146,
  CAMERA_RESET_END = 10147,
  /** A camera interactor moved the camera one step; the camera rides along. */
  CAMERA_MOVED = 10148,
  /** A slice gizmo moved: its position (a one-point vtkPoints) and its id as argument. */
  SLICE_GIZMO_MOVING = 10174,
  /** A drag of a slice gizmo ended; the same payload. */
  SLICE_GIZMO_RELEASED = 10175,
  /** A transform behaviour's step: the step matrix, the mode (0 start, 1 step, 2 end), an angle. */
  DRAG_TRANSFORM = 10177
};

#endif
