#ifndef qorViewAccess_h
#define qorViewAccess_h

class qorDevice;
class qorInteractor;
class qorMatrix;
class qorVME;
class qorView;
class vtkProp3D;
class vtkRenderer;

/**
  How the interaction layer reaches the views, which live in a library above it: the views'
  library registers these operations at start-up. Before that every view hits nothing, has no
  renderer and updates nothing.
*/
class qorViewAccess
{
public:
  struct Operations
  {
    bool (*FindPokedVme)(qorView *view,
                         qorDevice *device,
                         qorMatrix &pose,
                         vtkProp3D *&prop,
                         qorVME *&node,
                         qorInteractor *&behavior) = nullptr;
    bool (*PickAt)(qorView *view, int x, int y) = nullptr;
    void (*GetPickedPosition)(qorView *view, double position[3]) = nullptr;
    qorVME *(*GetPickedVme)(qorView *view) = nullptr;
    void (*CameraUpdate)(qorView *view) = nullptr;
    /** The front renderer of a VTK view; null for any other view. */
    vtkRenderer *(*GetFrontRenderer)(qorView *view) = nullptr;
  };

  static void SetOperations(const Operations &operations);

  /** The view's node, prop and behaviour under the pose; false when nothing was hit. */
  static bool FindPokedVme(qorView *view,
                           qorDevice *device,
                           qorMatrix &pose,
                           vtkProp3D *&prop,
                           qorVME *&node,
                           qorInteractor *&behavior);
  /** Picks at a window position; false on a miss. */
  static bool PickAt(qorView *view, int x, int y);
  /** The world position of the view's last pick; untouched without one. */
  static void GetPickedPosition(qorView *view, double position[3]);
  static qorVME *GetPickedVme(qorView *view);
  static void CameraUpdate(qorView *view);
  /** The front renderer when the view is a VTK view; null otherwise. */
  static vtkRenderer *GetFrontRenderer(qorView *view);
};

#endif
