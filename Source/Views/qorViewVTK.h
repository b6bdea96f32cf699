#ifndef qorViewVTK_h
#define qorViewVTK_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorView.h"

#include <vtkSmartPointer.h>

#include <map>
#include <memory>

class qorAnimate;
class qorAttachCamera;
class qorLightKit;
class qorMatrix;
class qorSceneNode;
class qorRWI;
class qorTextKit;
class vtkCellPicker;
class vtkQORRayCast3DPicker;
class vtkRenderWindow;
class vtkRenderer;

/**
  A view that draws the data tree with VTK in one render window unit. It owns the scene
  graph and decides which visual pipe shows each node: for a node with data (or a landmark
  or landmark cloud) the plug table's pipe for the node's class, else the node's own default;
  for a node without data the bounding-box pipe "qorPipeBox". Pipes are made by class name
  through the pipe factory. It picks nodes under the mouse (a window position) or along a 3-D
  tracker's pose, and its panel carries the unit's camera panel, the camera attachment and the
  text, light and camera-pose kits; the pose kit follows the tree roots added to the view. A
  template holds only its construction values and plug table; `Copy` makes a working view.
  GUI thread only.
*/
class qorViewVTK : public qorView
{
  qorTypeMacro(qorViewVTK, qorView);

public:
  /** Module ids of the panel's roll-outs. */
  enum
  {
    ID_ROLLOUT_ATTACH_CAMERA = MINID + 3,
    ID_ROLLOUT_TEXT_KIT,
    ID_ROLLOUT_LIGHT_KIT,
    ID_ROLLOUT_ANIMATE_KIT
  };

  /** A template view; no windows until `Create`. */
  static qorViewVTK *New(const qorString &label,
                         int cameraPosition = CAMERA_PERSPECTIVE,
                         bool showAxes = true,
                         bool showGrid = false,
                         int stereo = 0,
                         bool showOrientator = false);

  /**
    Camera reset notices of the unit run the hooks and go on to the listener; the roll-outs'
    clicks are dropped; the rest is the base's.
  */
  void OnEvent(qorEventBase *event) override;
  /** A new view with this one's construction values, id and plug table, created. */
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** Makes the unit, the scene graph and the pickers; nothing for a light copy. */
  void Create() override;

  /** @name Nodes, through the scene graph */
  ///@{
  /** A tree root added becomes the pose kit's root. */
  void VmeAdd(qorVME *node) override;
  /** A tree root removed empties the pose kit. */
  void VmeRemove(qorVME *node) override;
  void VmeSelect(qorVME *node, bool select) override;
  void VmeShow(qorVME *node, bool show) override;
  void VmeUpdateProperty(qorVME *node, bool fromTag = false) override;
  /**
    Makes the node's pipe by the chosen name and counts the node visible; a name the pipe
    factory does not know shows an error and changes nothing.
  */
  void VmeCreatePipe(qorVME *node) override;
  void VmeDeletePipe(qorVME *node) override;
  /** The scene graph's status, narrowed by the plug table: visibility 0 never, 2 exclusive. */
  int GetNodeStatus(qorVME *node) override;
  qorPipe *GetNodePipe(qorVME *node) override;
  ///@}

  /** @name Camera and rendering */
  ///@{
  void CameraReset(qorVME *node = nullptr) override;
  void CameraUpdate() override;
  void SetMouse(qorDeviceButtonsPadMouse *mouse) override;
  qorRWIBase *GetRWI() override;
  qorSceneGraph *GetSceneGraph() override;
  void GetImage(wxBitmap &bitmap, int magnification = 1) override;
  void SetWindowSize(int width, int height) override;
  void SetBackgroundColor(wxColour color) override;
  /** Sets the camera by id (`CAMERA_FRONT`...) and fits it. */
  virtual void CameraSet(int cameraPosition);
  virtual int GetCameraPosition() { return m_CameraPosition; }
  vtkRenderer *GetFrontRenderer() override;
  /** Null in views without back layer. */
  virtual vtkRenderer *GetBackRenderer();
  virtual vtkRenderWindow *GetRenderWindow();
  /** Hooks of subclasses around the unit's camera resets. */
  virtual void OnPreResetCamera() {}
  virtual void OnPostResetCamera() {}
  ///@}

  /** @name Picking */
  ///@{
  /**
    A tracker picks along its pose (brought through its 3-D avatar, never without avatar), the
    mouse at its window position; other devices pick nothing.
  */
  bool FindPokedVme(qorDevice *device,
                    qorMatrix &pose,
                    vtkProp3D *&prop,
                    qorVME *&node,
                    qorInteractor *&behavior) override;
  /** Picks along the pose's z axis, 0.05 to either side, in each renderer in turn. */
  bool Pick(qorMatrix &pose) override;
  /** Picks the window position in each renderer in turn. */
  bool PickAt(int x, int y) override;
  ///@}

  /** The base's panel, the unit's camera panel, the camera attachment and the three kits. */
  qorGUI *CreateGui() override;
  /** The base's line, name, id, multiplicity and visible count, then the scene graph. */
  void Print(std::ostream &os, const int tabs = 0) const override;

  /**
    The pipe that shows nodes of the class, and whether they can be shown: 0 never, 1
    normally, 2 exclusively. Set before the view is registered as a template; copies inherit.
  */
  void PlugVisualPipe(const qorString &nodeTypeName,
                      const qorString &pipeTypeName,
                      int visibility = 1);
  /** The pipe the view makes for the node; empty when the node cannot be drawn. */
  void GetVisualPipeName(qorVME *node, qorString &pipeName);

  /** @name The panel's tools, made with the panel */
  ///@{
  qorAttachCamera *GetAttachCamera() const { return m_AttachCamera.get(); }
  qorTextKit *GetTextKit() const { return m_TextKit.get(); }
  qorLightKit *GetLightKit() const { return m_LightKit.get(); }
  qorAnimate *GetAnimateKit() const { return m_AnimateKit.get(); }
  ///@}

protected:
  explicit qorViewVTK(const qorString &label = "vtkView",
                      int cameraPosition = CAMERA_PERSPECTIVE,
                      bool showAxes = true,
                      bool showGrid = false,
                      int stereo = 0,
                      bool showOrientator = false);
  ~qorViewVTK() override;

  /**
    Makes the render window unit with the layer configuration, the scene graph and the
    pickers. `useBackground` gives the unit this view's background colour.
  */
  void CreateScene(int layers, bool useBackground, double pickTolerance);
  /**
    The node's pipe, made by the chosen name through the pipe factory, counted visible and
    given this view; not yet created. Null when the node has no scene node or no pipe name,
    and, with an error shown, for a name the factory does not know.
  */
  qorSmartPointer<qorPipe> NewNodePipe(qorVME *node);
  /**
    Points the camera at the centre of the node's bounds along one of the node's own axes,
    kind 0 from +x, 1 from -y (both with z up), 2 from -z (with -y up), and sets the clipping
    range 0.1 to 1000. Nothing without node or unit.
  */
  void AlignCameraToNode(qorVME *node, int kind);
  /** Gives the copy this view's listener, template id, plug table and light-copy flag. */
  qorView *FinishCopy(qorViewVTK *copy, qorObserver *listener, bool lightCopyEnabled);
  /** Whether the node is a landmark that its cloud shows while the cloud is shown here. */
  bool IsShownWithItsCloud(qorVME *node);
  /** Whether the node's output is a volume. */
  static bool IsVolume(qorVME *node);
  /**
    Copies the volume's pose into `current` and compares it with `last` on the elements only
    (a new time stamp of the same pose is no move); on a move `last` takes it and the answer
    is true.
  */
  static bool VolumeMoved(qorSceneNode *volume, qorMatrix &current, qorMatrix &last);

  struct PlugEntry
  {
    qorString PipeName;
    int Visibility = 1;
  };

  std::map<qorString, PlugEntry> m_PipeMap;
  std::unique_ptr<qorRWI> m_Rwi;
  std::unique_ptr<qorSceneGraph> m_Sg;
  std::unique_ptr<qorAttachCamera> m_AttachCamera;
  std::unique_ptr<qorTextKit> m_TextKit;
  std::unique_ptr<qorLightKit> m_LightKit;
  std::unique_ptr<qorAnimate> m_AnimateKit;
  int m_CameraPosition;
  bool m_ShowAxes;
  int m_StereoType;
  bool m_ShowGrid;
  bool m_ShowOrientator;
  vtkSmartPointer<vtkQORRayCast3DPicker> m_Picker3D;
  vtkSmartPointer<vtkCellPicker> m_Picker2D;
};

#endif
