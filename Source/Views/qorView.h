#ifndef qorView_h
#define qorView_h

#include "qorInteractionViewInterface.h"
#include "qorLabeled.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorReferenceCounted.h"
#include "qorServiceClient.h"
#include "qorString.h"

#include <wx/colour.h>
#include <wx/weakref.h>

class qorDevice;
class qorEvent;
class qorDeviceButtonsPadMouse;
class qorGUI;
class qorInteractor;
class qorMatrix;
class qorPipe;
class qorRWIBase;
class qorSceneGraph;
class qorVME;
class vtkAssemblyPath;
class vtkProp3D;
class vtkRenderer;
class wxBitmap;
class wxFrame;
class wxSizeEvent;
class wxWindow;

/**
  The base of every view: one window of the application that shows part of the data tree.
  Its virtual operations are how the view manager, the application logic and the
  interaction layer (through `qorInteractionViewInterface`) reach any view; the base does
  nothing in most of them. It keeps what every view shares: label, windows, the result of
  the last pick, its place among the view manager's views and the background colour, and
  builds the view's settings panel with its debug-print button. GUI thread only (debug
  builds check it).
*/
class qorView
  : public qorReferenceCounted
  , public qorObserver
  , public qorServiceClient
  , public qorInteractionViewInterface
  , public qorLabeled
{
  qorAbstractTypeMacro(qorView, qorReferenceCounted);

public:
  /** Module ids of the base panel: the debug-print button and its help button. */
  enum
  {
    ID_PRINT_INFO = 13234,
    ID_HELP
  };

  /**
    The debug button prints the view to the log and the help button asks the listener for
    the view's help page; everything else goes to the listener.
  */
  void OnEvent(qorEventBase *event) override;
  /** Receives every event the view does not handle; the view manager sets itself. */
  virtual void SetListener(qorObserver *listener) { m_Listener = listener; }
  qorObserver *GetListener() const { return m_Listener; }

  /**
    A new view like this one for the listener; a light copy makes no windows. The base
    records the light-copy flag and makes nothing.
  */
  virtual qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false);
  /** Makes the view's windows. */
  virtual void Create() {}

  /** @name Nodes of the data tree (the base does nothing) */
  ///@{
  virtual void VmeAdd(qorVME *node) {}
  virtual void VmeRemove(qorVME *node) {}
  virtual void VmeSelect(qorVME *node, bool select) {}
  virtual void VmeShow(qorVME *node, bool show) {}
  virtual void VmeUpdateProperty(qorVME *node, bool fromTag = false) {}
  /** Whether the view keeps a visual pipe for the node. */
  virtual bool IsVmeShown(qorVME *node);
  virtual void VmeCreatePipe(qorVME *node) {}
  virtual void VmeDeletePipe(qorVME *node) {}
  /**
    0 the node cannot be shown here, 1 hidden, 2 shown, 3 exclusive and hidden, 4 exclusive
    and shown; the base answers 0.
  */
  virtual int GetNodeStatus(qorVME *node) { return 0; }
  /** The pipe drawing the node in this view; null in the base. */
  virtual qorPipe *GetNodePipe(qorVME *node) { return nullptr; }
  ///@}

  /** @name Camera and rendering (the base has neither) */
  ///@{
  /** Fits the camera to the node, or to everything for null. */
  virtual void CameraReset(qorVME *node = nullptr) {}
  /** Renders again with the current camera. */
  void CameraUpdate() override {}
  /** The renderer in front of the scene; the base has none. */
  vtkRenderer *GetFrontRenderer() override { return nullptr; }
  void SetAsViewOf(qorEvent &event) override;
  virtual void SetMouse(qorDeviceButtonsPadMouse *mouse) {}
  virtual qorRWIBase *GetRWI() { return nullptr; }
  virtual qorSceneGraph *GetSceneGraph() { return nullptr; }
  /** Draws the view into the bitmap at the magnification. */
  virtual void GetImage(wxBitmap &bitmap, int magnification = 1) {}
  /** Called when the view is to bring itself up to date. */
  virtual void UpdateHook() {}
  ///@}

  /** @name Picking */
  ///@{
  /**
    The node, prop and behaviour under the device's pose; false when nothing was hit, the
    out values then unchanged. The base hits nothing.
  */
  bool FindPokedVme(qorDevice *device,
                    qorMatrix &pose,
                    vtkProp3D *&prop,
                    qorVME *&node,
                    qorInteractor *&behavior) override;
  /** Picks along the pose's axis; the base picks nothing. */
  virtual bool Pick(qorMatrix &pose);
  /** Picks at a window position; the base picks nothing. */
  bool PickAt(int x, int y) override { return false; }
  /** World coordinates of the last successful pick. */
  void GetPickedPosition(double position[3]) override;
  qorVME *GetPickedVme() override { return m_PickedVME; }
  virtual vtkProp3D *GetPickedProp() { return m_PickedProp; }
  /**
    Makes the node of the innermost node assembly on the path the picked node and that
    assembly the picked prop; false, keeping the last pick, when the path holds none.
  */
  bool FindPickedVme(vtkAssemblyPath *path);
  ///@}

  /** @name Windows */
  ///@{
  virtual wxWindow *GetWindow() { return m_Win; }
  virtual wxFrame *GetFrame() { return m_Frame; }
  /** The frame that holds the view; owned by the application shell. */
  virtual void SetFrame(wxFrame *frame) { m_Frame = frame; }
  virtual void OnSize(wxSizeEvent &event) {}
  virtual void SetWindowSize(int width, int height) {}
  ///@}

  /** The settings panel, made by `CreateGui` on the first call. */
  virtual qorGUI *GetGui();
  /**
    The base panel: a button that prints the view to the log, with a help button beside it
    when the listener has help for the view's class, and a line.
  */
  virtual qorGUI *CreateGui();

  /** How many nodes have a visual pipe in the view. */
  virtual int GetNumberOfVisibleVme() { return m_NumberOfVisibleVme; }
  /** One line: the indentation, "qorView", a tab and the address. */
  void Print(std::ostream &os, const int tabs = 0) const override;
  virtual const char *GetAuxiliaryName() { return m_AuxiliaryName.GetCStr(); }
  /** The picture beside the view's menu item, in XPM form. */
  virtual const char *const *GetIcon();

  ///@{
  /** The colour behind the scene (default: 71, 71, 71). */
  virtual wxColour GetBackgroundColor() { return m_BackgroundColor; }
  virtual void SetBackgroundColor(wxColour color) = 0;
  ///@}

  const qorString &GetLabel() const override { return m_Label; }
  /** The name the user gave the view; the label until renamed. */
  const qorString &GetName() const { return m_Name; }
  void SetName(const qorString &name) { m_Name = name; }

  /** @name Bookkeeping of the view manager */
  ///@{
  /** The template id (12393 and up) the view was made from; 0 until registered. */
  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }
  /** This view's index among the open views of its template. */
  int GetMult() const { return m_Mult; }
  void SetMult(int mult) { m_Mult = mult; }
  /** The next view in the view manager's chain of open views. */
  qorView *GetNext() const { return m_Next; }
  void SetNext(qorView *next) { m_Next = next; }
  bool IsLightCopyEnabled() const { return m_LightCopyEnabled; }
  ///@}

protected:
  explicit qorView(const qorString &label = "");
  /** Deletes the panel and tells the pipe choosers that the view is gone. */
  ~qorView() override;

  qorObserverPointer m_Listener;
  qorString m_Label;
  qorString m_Name;
  wxWindow *m_Win = nullptr;
  wxFrame *m_Frame = nullptr;
  /** Null once the panel is gone, with the view or with the window that holds it. */
  wxWeakRef<qorGUI> m_Gui;
  qorVME *m_PickedVME = nullptr;
  vtkProp3D *m_PickedProp = nullptr;
  double m_PickedPosition[3] = { 0, 0, 0 };
  int m_NumberOfVisibleVme = 0;
  qorString m_AuxiliaryName;
  wxColour m_BackgroundColor;
  int m_Mult = 0;
  int m_Id = 0;
  qorView *m_Next = nullptr;
  bool m_LightCopyEnabled = false;
};

#endif
