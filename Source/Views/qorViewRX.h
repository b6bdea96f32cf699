#ifndef qorViewRX_h
#define qorViewRX_h

#include "qorMatrix.h"
#include "qorViewVTK.h"

class qorProjectedVolumePipeInterface;
class qorSceneNode;

/**
  A VTK view for X-ray-like projections of a volume: the shown volume is drawn by the
  projected-volume pipe (one volume at a time), surfaces as their cut by a plane through the
  volume's centre and slicers as two slices just inside the volume's faces across the view.
  The camera looks along one of the volume's own axes and follows the volume when it moves.
  GUI thread only.
*/
class qorViewRX : public qorViewVTK
{
  qorTypeMacro(qorViewRX, qorViewVTK);

public:
  /** A template view; no windows until `Create`. */
  static qorViewRX *New(const qorString &label,
                        int cameraPosition = CAMERA_RX_FRONT,
                        bool showAxes = false,
                        bool showGrid = false,
                        int stereo = 0);

  /** A new view with this one's construction values, id and plug table, created. */
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** A two-layer unit without orientation letters; nothing for a light copy. */
  void Create() override;
  /** The base panel and the camera attachment. */
  qorGUI *CreateGui() override;

  /** Makes the node's pipe and places projections, surface cuts and slicer slices. */
  void VmeCreatePipe(qorVME *node) override;
  /** Deleting the volume's pipe leaves the view without volume and detaches the camera. */
  void VmeDeletePipe(qorVME *node) override;
  /** Volumes and slicers are exclusive here; the plug table's visibilities do not count. */
  int GetNodeStatus(qorVME *node) override;
  /** Re-places the camera when the volume moved since the last placement, then renders. */
  void CameraUpdate() override;

  /** The projected volume's lookup-table range; nothing written for any other pipe. */
  void GetLutRange(double range[2]);
  /** Sets the projected volume's lookup-table range; nothing for any other pipe. */
  void SetLutRange(double low, double high);
  /** Points the camera along the volume's x (kind 0), y (1) or z (2) axis. */
  void AlignCameraToVolume(int kind);

  /** The scene node of the shown volume; null when none is shown. */
  qorSceneNode *GetCurrentVolume() const { return m_CurrentVolume; }

protected:
  explicit qorViewRX(const qorString &label = "RX",
                     int cameraPosition = CAMERA_RX_FRONT,
                     bool showAxes = false,
                     bool showGrid = false,
                     int stereo = 0);

  /** The current volume's projection pipe; null when none is shown. */
  qorProjectedVolumePipeInterface *GetProjectedVolume();

  qorSceneNode *m_CurrentVolume = nullptr;
  qorMatrix m_LastVolumePose;
  qorMatrix m_CurrentVolumePose;
};

#endif
