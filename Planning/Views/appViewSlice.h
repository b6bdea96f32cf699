#ifndef appViewSlice_h
#define appViewSlice_h

#include "qorViewSlice.h"

#include <vector>

/**
  The planning's CT slice view: the framework slice view, which also draws the
  slicer-transform plane by its slicer-box pipe, in trace mode the line along which the plane
  crosses this view's slice, kept at the slice's height whenever the slice moves. Slice pipes
  of polylines are cut again at each camera update, so measures drawn meanwhile follow.
*/
class appViewSlice : public qorViewSlice
{
  qorTypeMacro(appViewSlice, qorViewSlice);

public:
  /** A template view; no windows until `Create`. Tick marks stay off. */
  static appViewSlice *New(const qorString &label,
                           int cameraPosition = CAMERA_CT,
                           bool showAxes = false,
                           bool showGrid = false,
                           int stereo = 0);

  /** A new view with this one's construction values, id, plug table and trace mode, created. */
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** The framework's pipe; a slicer box is put at the slice's height in the view's mode. */
  void VmeCreatePipe(qorVME *node) override;
  void VmeDeletePipe(qorVME *node) override;
  void VmeRemove(qorVME *node) override;
  void VmeShow(qorVME *node, bool show) override;
  /** Cuts the polylines again at the slice, then the framework's update. */
  void CameraUpdate() override;
  /** The framework's move of the plane, then the slicer boxes follow to the new height. */
  void SetSlice(const double origin[3], const double normal[3]) override;

  ///@{
  /** Slicer boxes made here draw the plane's trace on the slice (default: off). */
  void SetSliceTraceMode(bool trace) { m_SliceTraceMode = trace; }
  bool GetSliceTraceMode() const { return m_SliceTraceMode; }
  ///@}

protected:
  explicit appViewSlice(const qorString &label = "Slice",
                        int cameraPosition = CAMERA_CT,
                        bool showAxes = false,
                        bool showGrid = false,
                        int stereo = 0);

  /** The z of the slice's origin in the world. */
  double GetTraceHeight();
  /** Forgets the node's slicer box. */
  void RemoveSlicerBox(qorVME *node);

  bool m_SliceTraceMode = false;
  /** Scene nodes of the shown slicer-transform nodes. */
  std::vector<qorSceneNode *> m_SlicerBoxes;
};

#endif
