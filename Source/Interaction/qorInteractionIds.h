#ifndef qorInteractionIds_h
#define qorInteractionIds_h

/** Fixed ids of the interaction layer that the framework's id table prints no name for. */
enum qorInteractionId
{
  /** A camera interactor moved the camera one step; the camera rides along. */
  CAMERA_MOVED = 10148
};

#endif
