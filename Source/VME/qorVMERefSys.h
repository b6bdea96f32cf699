#ifndef qorVMERefSys_h
#define qorVMERefSys_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

#include <vtkSmartPointer.h> // For the owned sources and filters

class qorTransform;
class vtkAppendPolyData;
class vtkArrowSource;
class vtkTransform;
class vtkTransformPolyDataFilter;

/**
  A reference system: a coordinate frame drawn as three arrows (X red, Y green, Z blue) of
  adjustable size. Its pose is free, or follows linked landmarks: the position of an origin
  ("OriginVME"), or the frame of an origin and two points spanning a plane ("Point1VME" gives
  X, "Point2VME" the plane).
*/
class qorVMERefSys : public qorVME
{
  qorTypeMacro(qorVMERefSys, qorVME);

public:
  /** How the pose is found. */
  enum Modality
  {
    MODALITY_FREE = 0,
    MODALITY_ORIGIN = 1,
    MODALITY_PLANE = 2
  };

  /** The panel's rows. */
  static constexpr int ID_SCALE_FACTOR = MINID + 3;
  static constexpr int ID_ORIGIN = MINID + 4;
  static constexpr int ID_POINT1 = MINID + 5;
  static constexpr int ID_POINT2 = MINID + 6;
  static constexpr int ID_MODALITY = MINID + 7;

  ~qorVMERefSys() override;

  ///@{
  /** The arrows' length (default: 1); sends CAMERA_UPDATE up the tree. */
  void SetScaleFactor(double scale);
  double GetScaleFactor() const { return m_ScaleFactor; }
  ///@}
  /** MODALITY_FREE, MODALITY_ORIGIN or MODALITY_PLANE, chosen in the panel (default: free). */
  int GetModality() const { return m_Modality; }

  /** Refuses nodes other than reference systems. */
  bool CanCopy(qorVME *node) override;
  /** The pose and the arrows' size of another reference system (not its modality). */
  qorResult DeepCopy(qorVME *source) override;
  /** Same pose and arrows' size. */
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: the reference system has no times of its own. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  qorString GetVisualPipe() override { return qorString("qorPipeRefSys"); }

  /** The node chooser's test for the link buttons: landmarks only. */
  static bool LandmarkAccept(qorVME *node);

  /** The base panel, the scale, the modality and one button per link. */
  qorGUI *CreateGui() override;
  /** Scale, modality and link buttons of the panel. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of reference systems (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMERefSys();

  /** Gives the node its material (handed to the output) when it has none. */
  qorResult InternalInitialize() override;
  /** Sets the pose from the linked nodes as the modality asks. */
  void InternalUpdate() override;

  qorResult InternalStore(qorStorageElement *element) override;
  /** The pose is required; a missing scale or modality keeps the current one. */
  qorResult InternalRestore(qorStorageElement *element) override;

  /** Feeds the custom data pipe the scaled arrows. */
  void SetUpDataPipe();
  /** Enables each link button when its link is set. */
  void EnableLinkButtons(bool origin, bool point1, bool point2);
  /** The name of the node linked under `name`, or "None". */
  qorString LinkedName(const char *name);

  qorString m_Point1Name;
  qorString m_Point2Name;
  qorString m_OriginName;
  vtkSmartPointer<vtkArrowSource> m_ArrowX;
  vtkSmartPointer<vtkArrowSource> m_ArrowY;
  vtkSmartPointer<vtkArrowSource> m_ArrowZ;
  vtkSmartPointer<vtkTransformPolyDataFilter> m_ArrowFilterX;
  vtkSmartPointer<vtkTransform> m_ArrowTransformX;
  vtkSmartPointer<vtkTransformPolyDataFilter> m_ArrowFilterY;
  vtkSmartPointer<vtkTransform> m_ArrowTransformY;
  vtkSmartPointer<vtkTransformPolyDataFilter> m_ArrowFilterZ;
  vtkSmartPointer<vtkTransform> m_ArrowTransformZ;
  vtkSmartPointer<vtkTransformPolyDataFilter> m_ScaleFilter;
  vtkSmartPointer<vtkTransform> m_ScaleTransform;
  vtkSmartPointer<vtkAppendPolyData> m_AppendArrows;
  double m_ScaleFactor = 1.0;
  int m_Modality = MODALITY_FREE;
  /** The node's pose, also its output's transform. */
  qorSmartPointer<qorTransform> m_Transform;
};

#endif
