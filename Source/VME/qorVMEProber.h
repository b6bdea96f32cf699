#ifndef qorVMEProber_h
#define qorVMEProber_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

class qorDataPipeCustomProber;
class qorTransform;

/**
  A procedural node that colours a linked surface ("Surface") by what a linked volume
  ("Volume") holds around it: the densities on the surface or the distances from the surface
  to a density level. Its data pipe does the probing; the node keeps the links, the pose and
  the settings, which also live in its tags ("ZVL_MAP_...") and so travel with the project.
  The surface pipe draws it.
*/
class qorVMEProber : public qorVME
{
  qorTypeMacro(qorVMEProber, qorVME);

public:
  enum ProberMode
  {
    DENSITY_MODE = 0,
    DISTANCE_MODE = 1
  };

  /** The panel's rows. */
  static constexpr int ID_VOLUME_LINK = MINID + 3;
  static constexpr int ID_SURFACE_LINK = MINID + 4;
  static constexpr int ID_MODALITY = MINID + 5;

  ~qorVMEProber() override;

  ///@{
  /** The linked nodes; setting one hands it to the pipe and marks the node modified. */
  void SetVolumeLink(qorVME *volume);
  qorVME *GetVolumeLink() { return GetLink("Volume"); }
  void SetSurfaceLink(qorVME *surface);
  qorVME *GetSurfaceLink() { return GetLink("Surface"); }
  ///@}

  ///@{
  /**
    DENSITY_MODE or DISTANCE_MODE, also written as the tag ZVL_MAP_MODE; other values are
    logged and change nothing (default: DENSITY_MODE).
  */
  void SetMode(int mode);
  int GetMode() const { return m_ProberMode; }
  ///@}
  /** @name Settings read from the node's tags (defaults 0, 1, scalar, 600 and 300) */
  ///@{
  float GetDistanceThreshold() const { return m_DistanceThreshold; }
  float GetMaxDistance() const { return m_MaxDistance; }
  int GetDistanceMode() const { return m_DistanceMode; }
  float GetHighDensity() const { return m_HighDensity; }
  float GetLowDensity() const { return m_LowDensity; }
  ///@}

  /** The node's data pipe. */
  qorDataPipeCustomProber *GetProberPipe() const;

  /** Refuses nodes other than probers. */
  bool CanCopy(qorVME *node) override;
  /** Links, pose and settings of another prober; the settings also reach the pipe. */
  qorResult DeepCopy(qorVME *source) override;
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: the prober has no times of its own. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  /** Whether both linked nodes are there and have data. */
  bool IsDataAvailable() override;
  qorString GetVisualPipe() override { return qorString("qorPipeSurface"); }

  /** The node chooser's test for the "Surface" button: nodes with a surface output. */
  static bool SurfaceAccept(qorVME *node);

  /** The base panel, the "Volume" and "Surface" buttons and the "modality" choice. */
  qorGUI *CreateGui() override;
  /** The panel's buttons ask up the tree for a node; linked nodes going away leave the pipe. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of prober nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEProber();

  /** Takes the settings whose tags the node has, then hands all six to the pipe. */
  void ApplySettingsFromTags();
  /** Hands the pipe the nodes linked now (null for a missing link). */
  void FeedPipeLinks();

  /** Resolves the links, hands them and the tagged settings to the pipe, adds the material. */
  qorResult InternalInitialize() override;
  /** Hands the pipe the current links and shows the linked nodes' names. */
  void InternalPreUpdate() override;

  qorResult InternalStore(qorStorageElement *element) override;
  /** The node, its pose ("Transform", required) and the settings of its tags. */
  qorResult InternalRestore(qorStorageElement *element) override;

  float m_DistanceThreshold = 0;
  float m_MaxDistance = 1;
  int m_DistanceMode = 0;
  int m_ProberMode = DENSITY_MODE;
  float m_HighDensity = 600;
  float m_LowDensity = 300;
  /** The linked nodes' names, or "none", for the panel. */
  qorString m_VolumeName;
  qorString m_SurfaceName;
  /** The prober's pose, also its output's transform. */
  qorSmartPointer<qorTransform> m_Transform;
};

#endif
