#ifndef qorRWI_h
#define qorRWI_h

#include "qorIds.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorString.h"

#include <vtkSmartPointer.h>
#include <wx/colour.h>
#include <wx/weakref.h>

#include <memory>

class qorAxes;
class qorGUI;
class qorRWIBase;
class qorSceneGraph;
class qorVME;
class vtkCamera;
class vtkGenericOpenGLRenderWindow;
class vtkLight;
class vtkQORGridActor;
class vtkQORProfilingActor;
class vtkQORTextOrientator;
class vtkRenderer;
class wxWindow;

/**
  The rendering half of a view or preview: a render window drawn into a window of the GUI
  library (`qorRWIBase`), renderers stacked in layers that share one camera and one camera
  light (front layer 1 for the owner's actors over always-visible layer 0 or, in the
  three-renderer configuration, over back layer 0 for the images and under always-visible
  layer 2), and the decorations of every view: a reference grid, an axes marker, the
  orientation letters and a frame-rate text. It places the camera at the standard directions, fits it to what is shown, keeps the
  clipping range right for every layer, and offers a camera panel. The owner places the
  window in its sizers; the unit is deleted by whoever created it and destroys its window.
  GUI thread only.
*/
class qorRWI : public qorObserver
{
public:
  /** Layer configurations. */
  enum
  {
    TWO_LAYERS = 0,
    THREE_LAYERS = 1
  };

  /** Module ids of the camera panel. */
  enum
  {
    ID_SHOW_GRID = MINID,
    ID_GRID_NORMAL,
    ID_GRID_POS,
    ID_GRID_COLOR,
    ID_SHOW_AXES,
    ID_BG_COLOR,
    ID_STEREO_MOVIE_DIR,
    ID_STEREO_MOVIE,
    ID_FRONT_VIEW,
    ID_BACK_VIEW,
    ID_LEFT_VIEW,
    ID_RIGHT_VIEW,
    ID_TOP_VIEW,
    ID_BOTTOM_VIEW,
    ID_FOCAL_POINT,
    ID_POSITION,
    ID_CAMERA_UNUSED,
    ID_CAMERA_ORIENTATION,
    ID_SHOW_ORIENTATOR,
    ID_SHOW_PROFILING
  };

  /**
    Builds the scene; the window starts hidden. `layers` `THREE_LAYERS` adds the back
    renderer; a non-zero stereo type is the render window's stereo type.
  */
  explicit qorRWI(wxWindow *parent,
                  int layers = TWO_LAYERS,
                  bool showGrid = false,
                  bool showAxes = false,
                  int stereo = 0,
                  bool showOrientator = false,
                  int axesType = 0);
  ~qorRWI() override;

  /** The camera panel's events; everything else goes to the listener. */
  void OnEvent(qorEventBase *event) override;
  /** Hears the camera reset notices and every event the unit does not handle. */
  virtual void SetListener(qorObserver *listener) { m_Listener = listener; }
  /** The camera panel, built on the first call; its placer owns it. */
  virtual qorGUI *GetGui();

  /** The owning view's scene graph, which tells whether a node is shown here. */
  void SetSceneGraph(qorSceneGraph *sceneGraph) { m_SceneGraph = sceneGraph; }

  /**
    Chooses projection, direction and view-up by camera id (`CAMERA_FRONT`...), then fits the
    camera to everything visible.
  */
  void CameraSet(int cameraPosition, double zoom = 1);
  /**
    Fits the camera to the node when it is shown here, else to what the front and back
    layers show, telling the listener before and after. While the window cannot draw, the
    fit (to everything shown) waits for the next camera update, and is dropped when the
    camera is placed otherwise meanwhile.
  */
  void CameraReset(qorVME *node = nullptr, double zoom = 1);
  /**
    Renders again with the current camera, or makes the fit that waits; skipped until the
    window can draw.
  */
  void CameraUpdate();
  /**
    The bounds a reset fits: those of the node in world coordinates when it is shown here,
    else those of the visible props of the front and back layers; empty layers count not.
  */
  void ComputeCameraBounds(qorVME *node, double bounds[6]);
  /**
    Fits the camera to the bounds, keeping its direction; a zoom of 0 or less counts as 1
    and changes the picture only in perspective.
  */
  void FitCamera(const double bounds[6], double zoom);
  /** Sets the shared clipping range over what every layer shows. */
  void UpdateClippingRange();

  /** Moves and sizes the window; width x height becomes its minimum size. */
  void SetSize(int x, int y, int width, int height);
  void Show(bool show);

  /**
    The render window's stereo type, 0 for none (types below 1 count as 0); refused with a
    log line once the back renderer exists.
  */
  void SetStereo(int stereoType);
  int GetStereo() const { return m_StereoType; }

  /** @name Decorations */
  ///@{
  void SetGridVisible(bool show);
  /** 0 x, 1 y, 2 z. */
  void SetGridNormal(int axis);
  void SetGridPosition(double position);
  void SetGridColor(const wxColour &colour);
  void SetAxesVisible(bool show);
  void SetOrientatorVisible(bool show);
  void SetProfilingVisible(bool show);
  /** The background of every layer. */
  void SetBackgroundColor(const wxColour &colour);
  ///@}

  /** The window the unit draws into, for the owner's sizers. */
  qorRWIBase *GetRWIBase() const { return m_RwiBase; }
  vtkGenericOpenGLRenderWindow *GetRenderWindow() const;
  vtkRenderer *GetFrontRenderer() const;
  /** Null in the two-renderer configuration. */
  vtkRenderer *GetBackRenderer() const;
  vtkRenderer *GetAlwaysVisibleRenderer() const;
  vtkCamera *GetCamera() const;
  vtkLight *GetLight() const;
  /** The last id given to `CameraSet` or chosen with a camera button. */
  int GetCameraPosition() const { return m_CameraPosition; }
  vtkQORGridActor *GetGrid() const;
  vtkQORTextOrientator *GetOrientator() const;
  vtkQORProfilingActor *GetProfilingActor() const;
  qorAxes *GetAxes() const { return m_Axes.get(); }

private:
  void BuildScene(wxWindow *parent, int layers, int stereo, int axesType);
  vtkSmartPointer<vtkRenderer> MakeRenderer();
  /** Builds the camera panel. */
  void CreateGui();
  /** Copies the bound fields into the panel's controls, when there is a panel. */
  void UpdateGui();
  /** Copies the camera's position and focal point into the panel's fields. */
  void UpdateCameraMirrors();
  /** A camera button: the matching perspective direction, then a fit. */
  void OnCameraButton(int moduleId);
  /** The orientation control: turns the camera by the change of its two values. */
  void OnCameraOrientation();

  qorSceneGraph *m_SceneGraph = nullptr;
  qorRWIBase *m_RwiBase = nullptr;
  vtkSmartPointer<vtkRenderer> m_RenFront;
  vtkSmartPointer<vtkRenderer> m_RenBack;
  vtkSmartPointer<vtkRenderer> m_AlwaysVisibleRenderer;
  vtkSmartPointer<vtkGenericOpenGLRenderWindow> m_RenWin;
  vtkSmartPointer<vtkLight> m_Light;
  vtkSmartPointer<vtkCamera> m_Camera;
  int m_CameraPosition = 0;
  // A reset asked for while the window could not draw, and the camera's time then.
  bool m_ResetPending = false;
  double m_PendingResetZoom = 1;
  vtkMTimeType m_PendingResetCameraTime = 0;
  double m_CameraPositionMirror[3] = { 0, 0, 0 };
  double m_FocalPointMirror[3] = { 0, 0, 0 };
  double m_RotationStep = 10.0;
  double m_UpDown = 0;
  double m_LeftRight = 0;
  double m_PreviousUpDown = 0;
  double m_PreviousLeftRight = 0;
  wxWeakRef<qorGUI> m_Gui;
  wxColour m_BackgroundColour{ 71, 71, 71 };
  wxColour m_GridColour{ 127, 127, 127 };
  double m_GridPosition = 0.0;
  std::unique_ptr<qorAxes> m_Axes;
  vtkSmartPointer<vtkQORGridActor> m_Grid;
  int m_ShowGrid = 0;
  int m_GridNormal = 2;
  int m_ShowAxes = 0;
  int m_StereoType = 0;
  vtkSmartPointer<vtkQORTextOrientator> m_Orientator;
  int m_ShowProfiling = 0;
  int m_ShowOrientator = 0;
  qorObserverPointer m_Listener;
  vtkSmartPointer<vtkQORProfilingActor> m_ProfilingActor;
  qorString m_StereoMovieDirectory;
  int m_StereoMovieRecording = 0;
};

#endif
