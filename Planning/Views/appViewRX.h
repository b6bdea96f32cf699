#ifndef appViewRX_h
#define appViewRX_h

#include "qorViewRX.h"

/**
  The planning's X-ray-like projection view: the framework's, whose projection picture is
  never picked (so picks reach the gizmos and planes over it), and which projects the whole
  volume or only the half on one side of its middle plane across x.
*/
class appViewRX : public qorViewRX
{
  qorTypeMacro(appViewRX, qorViewRX);

public:
  /** Projection modes. */
  enum
  {
    PROJECT_ALL = 0,
    PROJECT_LEFT_HALF,
    PROJECT_RIGHT_HALF
  };

  /** A template view; no windows until `Create`. */
  static appViewRX *New(const qorString &label,
                        int cameraPosition = CAMERA_RX_FRONT,
                        bool showAxes = false,
                        bool showGrid = false,
                        int stereo = 0);

  /** A new view with this one's construction values, id, plug table and mode, created. */
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** The framework's pipe; a projection is made unpickable and takes the mode. */
  void VmeCreatePipe(qorVME *node) override;

  /**
    Stores the mode and applies it to the shown projection: the whole volume, the planes
    [n/2, n) or [0, n/2) of the n planes across x. Without a projection it waits for one.
  */
  void SetProjectionMode(int mode);
  int GetProjectionMode() const { return m_ProjectionMode; }

protected:
  explicit appViewRX(const qorString &label = "RX",
                     int cameraPosition = CAMERA_RX_FRONT,
                     bool showAxes = false,
                     bool showGrid = false,
                     int stereo = 0);

  /** Gives the mode to the shown projection, if any. */
  void ApplyProjectionMode();

  int m_ProjectionMode = PROJECT_ALL;
};

#endif
