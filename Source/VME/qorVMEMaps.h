#ifndef qorVMEMaps_h
#define qorVMEMaps_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

#include <vtkSmartPointer.h> // For the owned filters and surface

class jyaMaterial;
class qorTransform;
class vtkPolyData;
class vtkPolyDataNormals;
class vtkQORDistanceFilter;

/**
  A copy of the surface of the node linked as "MappedVME" whose point scalars
  "Distance_density" hold what the volume of the node linked as "SourceVME" has around each
  point: the distance along the point's normal to where the volume reaches the threshold, or the
  volume's value at the point. The node has a pose of its own that does not vary with time, and
  a material that colours the surface through its lookup table.
*/
class qorVMEMaps : public qorVME
{
  qorTypeMacro(qorVMEMaps, qorVME);

public:
  /** The panel's radio row choosing the map. */
  static constexpr int ID_MAP_MODE = MINID + 3;

  /** What the scalars hold. */
  enum MapModes
  {
    MAP_DISTANCE = 0,
    MAP_DENSITY = 1
  };

  ~qorVMEMaps() override;

  /** Refuses nodes other than maps. */
  bool CanCopy(qorVME *node) override;
  /** The base copy, then the pose, the settings and the mode of the other maps node. */
  qorResult DeepCopy(qorVME *source) override;
  /** The base test, the pose, the settings, the mode and the mapped node's name. */
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: the node does not vary with time. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  qorString GetVisualPipe() override { return qorString("qorPipeSurface"); }

  /** The "MaterialAttributes" material, made with the ten-step table when missing. */
  jyaMaterial *GetMaterial();

  /** MAP_DISTANCE or MAP_DENSITY, as the panel's row sets it (default: MAP_DISTANCE). */
  int GetMapMode() const { return m_MapMode; }

  /** The base panel, then the row choosing distances or densities. */
  qorGUI *CreateGui() override;
  /** A change of the map row recomputes the scalars at once. */
  void OnEvent(qorEventBase *event) override;

  /** The tree picture of maps nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEMaps();

  /** Computes the map from the linked nodes. */
  void InternalPreUpdate() override;

  /** The node, the pose as "Transform" and the mode as "MapMode"; 1 when one fails. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** The node and the pose (1 when either is missing), then the mode when stored. */
  qorResult InternalRestore(qorStorageElement *element) override;

  /**
    Samples the source volume at the mapped surface's points into the published surface.
    `refresh` (a mode change) reuses the normals computed last and leaves the name shown as is.
  */
  void ComputeMap(bool refresh);
  /** Makes the surface data the custom data pipe's input. */
  void SetUpDataPipe();
  /** Takes or makes the material and has it colour through its lookup table. */
  void PrepareMaterial();

  /** The name of the mapped node at the last update, or "none". */
  qorString m_MappedName;
  vtkSmartPointer<vtkPolyDataNormals> m_Normals;
  vtkSmartPointer<vtkQORDistanceFilter> m_DistanceFilter;
  /** The pose, also the output's transform. */
  qorSmartPointer<qorTransform> m_Transform;
  /** The published surface with its scalars. */
  vtkSmartPointer<vtkPolyData> m_Surface;
  int m_MapMode = MAP_DISTANCE;
  int m_Threshold = 700;
  int m_MaxDistance = 2;
};

#endif
