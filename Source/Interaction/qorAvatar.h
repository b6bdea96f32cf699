#ifndef qorAvatar_h
#define qorAvatar_h

#include "qorReferenceCounted.h"

#include <vtkSmartPointer.h>

class qorDevice;
class qorDeviceButtonsPadTracker;
class qorView;
class vtkRenderer;

/**
  The representation of a tracker in one view: the renderer and the view the tracker acts
  in. How an avatar is drawn is left to the extension that brings the tracker.
*/
class qorAvatar : public qorReferenceCounted
{
  qorTypeMacro(qorAvatar, qorReferenceCounted);

public:
  ///@{
  /** The tracker the avatar stands for; set by the tracker, not held. */
  void SetDevice(qorDevice *device) { m_Device = device; }
  qorDevice *GetDevice() const { return m_Device; }
  ///@}
  /** The device as a tracker; null for any other device. */
  qorDeviceButtonsPadTracker *GetTracker() const;

  ///@{
  /** The renderer the avatar acts in, held with a reference (default: none). */
  void SetRenderer(vtkRenderer *renderer);
  vtkRenderer *GetRenderer() const;
  ///@}
  ///@{
  /** The view the avatar acts in; not held (default: none). */
  void SetView(qorView *view) { m_View = view; }
  qorView *GetView() const { return m_View; }
  ///@}

protected:
  qorAvatar();
  ~qorAvatar() override;

  qorDevice *m_Device = nullptr;
  vtkSmartPointer<vtkRenderer> m_Renderer;
  qorView *m_View = nullptr;
};

#endif
