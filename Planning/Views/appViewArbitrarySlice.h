#ifndef appViewArbitrarySlice_h
#define appViewArbitrarySlice_h

#include "qorViewVTK.h"

#include <memory>
#include <vector>

class appGUITransformButtons;
class appVMEProsthesis;
class appVMESlicerTransform;
class qorSceneNode;

/**
  A view that looks straight at the slicer-transform plane and shows the prosthesis components
  cut by it. The camera is attached to the shown slicer, so moving the plane moves the view;
  `RefreshFromSlicer` cuts the components again where the plane went. Volumes and images are
  never drawn here, and one slicer is shown at a time. The view's transform-buttons panel
  places the shown slicer; it aligns to the selected prosthesis (the implant) and to the
  femoral prosthesis (the resection).
*/
class appViewArbitrarySlice : public qorViewVTK
{
  qorTypeMacro(appViewArbitrarySlice, qorViewVTK);

public:
  /** A template view; no windows until `Create`. */
  static appViewArbitrarySlice *New(const qorString &label,
                                    int cameraPosition = CAMERA_OS_Z,
                                    bool showAxes = false,
                                    bool showGrid = false,
                                    int stereo = 0);

  /** Every event goes to the listener. */
  void OnEvent(qorEventBase *event) override;
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** The unit, the scene, the camera attachment and the initial camera. */
  void Create() override;

  /** @name Nodes */
  ///@{
  /** A femoral prosthesis becomes the panel's resection prosthesis. */
  void VmeAdd(qorVME *node) override;
  void VmeRemove(qorVME *node) override;
  /** The selected prosthesis is the panel's implant. */
  void VmeSelect(qorVME *node, bool select) override;
  /** Showing a slicer makes it the one followed; showing another switches to it. */
  void VmeShow(qorVME *node, bool show) override;
  /** Cut pipes cut through the slicer's position across the view. */
  void VmeCreatePipe(qorVME *node) override;
  void VmeDeletePipe(qorVME *node) override;
  /** Volumes and images have no pipe here; slicers are shown one at a time. */
  int GetNodeStatus(qorVME *node) override;
  ///@}

  /** The camera follows the slicer, then the view renders. */
  void CameraUpdate() override;
  /** The transform-buttons panel alone: no camera panel or kits. */
  qorGUI *CreateGui() override;
  /** The class and the object, the view's label, then its scene graph. */
  void Print(std::ostream &os, const int tabs = 0) const override;

  /** Follows the slicer's new pose and cuts the components there. */
  void RefreshFromSlicer();
  /** The slicer the view follows; null when none is shown. */
  appVMESlicerTransform *GetSlicer() const { return m_Slicer; }
  /** The point the components are cut through: the slicer's position. */
  void GetCutOrigin(double origin[3]) const;
  /** The shown prostheses, in the order they were shown. */
  const std::vector<appVMEProsthesis *> &GetProstheses() const { return m_Prostheses; }
  /** Scene nodes of the shown prosthesis components. */
  const std::vector<qorSceneNode *> &GetComponents() const { return m_Components; }
  /** The panel that places the slicer; null in a template. */
  appGUITransformButtons *GetTransformButtons() const { return m_TransformButtons.get(); }
  /** Whether the slice follows the implant, its slicer then locked against drags. */
  bool IsSlicerLocked() const;

protected:
  explicit appViewArbitrarySlice(const qorString &label = "Arbitrary Slice",
                                 int cameraPosition = CAMERA_OS_Z,
                                 bool showAxes = false,
                                 bool showGrid = false,
                                 int stereo = 0);
  ~appViewArbitrarySlice() override;

  /** Starts following the slicer: the camera from its initial pose into the slicer's frame. */
  void FollowSlicer(appVMESlicerTransform *slicer);
  /** Stops following the slicer. */
  void ForgetSlicer();
  /** The camera's view-plane normal. */
  void GetCutNormal(double normal[3]);
  /** Drops the node from the lists of shown prostheses and components. */
  void ForgetNode(qorVME *node);

  std::vector<qorSceneNode *> m_Components;
  std::vector<appVMEProsthesis *> m_Prostheses;
  appVMESlicerTransform *m_Slicer = nullptr;
  double m_InitialFocalPoint[3] = { 0, 0, 0 };
  double m_InitialViewUp[3] = { 0, 1, 0 };
  double m_InitialPosition[3] = { 0, 0, 1 };
  double m_CutOrigin[3] = { 0, 0, 0 };
  std::unique_ptr<appGUITransformButtons> m_TransformButtons;
};

#endif
