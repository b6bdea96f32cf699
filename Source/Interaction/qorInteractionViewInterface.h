#ifndef qorInteractionViewInterface_h
#define qorInteractionViewInterface_h

class qorDevice;
class qorEvent;
class qorInteractor;
class qorMatrix;
class qorVME;
class qorView;
class vtkProp3D;
class vtkRenderer;

/**
  What the interaction layer asks of a view: picking, its front renderer and rendering. Every
  view implements it. Views live in a library above this one and come here in events as
  `qorView` pointers, a class this library only names and so cannot cast; each view therefore
  enters its interface under its own pointer while it lives, and `Of` finds it from the
  pointer in hand. GUI thread only.
*/
class qorInteractionViewInterface
{
public:
  /** The view's interface; null for null and for a view that no longer exists. */
  static qorInteractionViewInterface *Of(const qorView *view);

  /**
    The node, prop and behaviour under the device's pose; false when nothing was hit, the out
    values then unchanged.
  */
  virtual bool FindPokedVme(qorDevice *device,
                            qorMatrix &pose,
                            vtkProp3D *&prop,
                            qorVME *&node,
                            qorInteractor *&behavior) = 0;
  /** Picks at a window position; false on a miss. */
  virtual bool PickAt(int x, int y) = 0;
  /** The world position of the last successful pick. */
  virtual void GetPickedPosition(double position[3]) = 0;
  /** The node of the last successful pick. */
  virtual qorVME *GetPickedVme() = 0;
  /** Renders the view again with its current camera. */
  virtual void CameraUpdate() = 0;
  /** The renderer in front of the view's scene; null for a view without one. */
  virtual vtkRenderer *GetFrontRenderer() = 0;
  /** Makes the view the event's view, which only a class that knows views can do. */
  virtual void SetAsViewOf(qorEvent &event) = 0;

  qorInteractionViewInterface(const qorInteractionViewInterface &) = delete;
  qorInteractionViewInterface &operator=(const qorInteractionViewInterface &) = delete;

protected:
  /** Enters the interface under the view's pointer; `view` is only kept, not used. */
  explicit qorInteractionViewInterface(const qorView *view);
  /** Leaves: the view's pointer finds nothing any more. */
  virtual ~qorInteractionViewInterface();

private:
  const qorView *m_View;
};

#endif
