#ifndef qorAttachCamera_h
#define qorAttachCamera_h

#include "qorObserver.h"
#include "qorServiceClient.h"

#include <vtkSmartPointer.h>
#include <wx/weakref.h>

class qorGUI;
class qorMatrix;
class qorRWI;
class qorVME;
class qorView;
class vtkMatrix4x4;
class wxWindow;

/**
  Keeps the camera of one view attached to a node of the data tree: while attached and
  enabled, each change of the node's absolute pose, applied with `UpdateCameraMatrix` (and
  at every time change of the node), moves camera position, focal point and view-up by the
  same transform, so that the node keeps its place on the screen. Attaching moves the camera
  once by the starting matrix (identity unless set), which places a camera given in the
  node's own frame. The panel's "attach" check box attaches to the node selected in the view,
  keeping the camera where it is. A node that is destroyed or leaves the tree detaches. GUI
  thread only.
*/
class qorAttachCamera
  : public qorObserver
  , public qorServiceClient
{
public:
  /** The panel is built only with a parent window; the unit's camera is the one moved. */
  qorAttachCamera(wxWindow *parent, qorRWI *rwi, qorView *view);
  ~qorAttachCamera() override;
  qorAttachCamera(const qorAttachCamera &) = delete;
  qorAttachCamera &operator=(const qorAttachCamera &) = delete;

  /**
    The check box attaches or detaches; a detached or destroyed node switches the attachment
    off; a time change of the node moves the camera.
  */
  void OnEvent(qorEventBase *event) override;

  /**
    Attaches to the node and moves the camera by the starting matrix once; null detaches and
    disables. Nothing changes for a node equal to the attached one.
  */
  void SetVme(qorVME *node);
  qorVME *GetVme() const { return m_AttachedVme; }
  /** Enables following, as checking "attach" does. */
  void EnableAttachCamera();
  int GetEnableAttachCamera() const { return m_EnableAttachCamera; }
  /** The pose the next attachment applies to the camera; null changes nothing. */
  void SetStartingMatrix(qorMatrix *matrix);
  /**
    While enabled and attached, moves the camera by the node's change of pose since the last
    move; the caller renders.
  */
  void UpdateCameraMatrix();

  /** The panel with the "attach" check box; null without parent window. */
  qorGUI *GetGui() const { return m_Gui; }

private:
  /** Camera position and focal point as points, the view-up as a direction. */
  void MoveCamera(vtkMatrix4x4 *matrix);
  /** Copies the enabled flag into the check box. */
  void UpdateGui();
  /** Stops observing the attached node and forgets it. */
  void ForgetVme();

  int m_EnableAttachCamera = 0;
  qorVME *m_AttachedVme = nullptr;
  vtkSmartPointer<vtkMatrix4x4> m_AttachedVmeMatrix;
  vtkSmartPointer<vtkMatrix4x4> m_StartingMatrix;
  qorView *m_View;
  wxWeakRef<qorGUI> m_Gui;
  qorRWI *m_Rwi;
  wxWindow *m_ParentPanel;
};

#endif
