#ifndef qorVMEPolylineSpline_h
#define qorVMEPolylineSpline_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

#include <vtkSmartPointer.h> // For the owned curve

class qorTransform;
class vtkPoints;
class vtkPolyData;

/**
  A smooth curve through the points of a polyline node linked as "PolylineSource": a cardinal
  spline fitted through the source's points in their order and sampled `Degree` times per
  source point, as a polyline of short segments. Optionally the curve runs in ascending order
  along one axis. The source node is only read, never changed.
*/
class qorVMEPolylineSpline : public qorVME
{
  qorTypeMacro(qorVMEPolylineSpline, qorVME);

public:
  /** The axis along which the curve is made to ascend. */
  enum AxisReorder
  {
    REORDER_NONE = 0,
    REORDER_X = 1,
    REORDER_Y = 2,
    REORDER_Z = 3
  };

  /** The panel's rows. */
  static constexpr int ID_POLYLINE_LINK = MINID + 3;
  static constexpr int ID_DEGREE = MINID + 4;
  /** The largest number of samples per source point. */
  static constexpr int MAX_DEGREE = 1000;

  ~qorVMEPolylineSpline() override;

  ///@{
  /** The polyline node the curve goes through; setting it marks the node modified. */
  void SetPolylineSource(qorVME *source);
  qorVME *GetPolylineSource() { return GetLink("PolylineSource"); }
  ///@}
  ///@{
  /** Samples per source point, held to 1..MAX_DEGREE (default: 100). */
  void SetDegree(int degree);
  int GetDegree() const { return m_Degree; }
  ///@}
  ///@{
  /** REORDER_NONE, REORDER_X, REORDER_Y or REORDER_Z (default: none); others are refused. */
  void SetAxisReorder(int axis);
  int GetAxisReorder() const { return m_AxisReorder; }
  ///@}

  /** Refuses nodes other than splines. */
  bool CanCopy(qorVME *node) override;
  /** Source, pose, degree and axis of another spline. */
  qorResult DeepCopy(qorVME *source) override;
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: the spline has no times of its own. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  /** False without a source, else the source's answer. */
  bool IsDataAvailable() override;
  qorString GetVisualPipe() override { return qorString("qorPipePolyline"); }

  /** The node chooser's test for the "Polyline" button: polyline nodes. */
  static bool PolylineAccept(qorVME *node);

  /** The base panel, the "Degree" entry and the "Polyline" button. */
  qorGUI *CreateGui() override;
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of spline nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEPolylineSpline();

  /** Fits and samples the curve when the source, its data or a setting changed. */
  void InternalUpdate() override;

  qorResult InternalStore(qorStorageElement *element) override;
  /** The pose is required; a missing axis or degree keeps the current one. */
  qorResult InternalRestore(qorStorageElement *element) override;

  /** Feeds the custom data pipe the curve. */
  void SetUpDataPipe();
  /** Samples the curve through the points into m_SplinePoints. */
  void SamplePoints(vtkPoints *points);

  /** The node's pose, also its output's transform. */
  qorSmartPointer<qorTransform> m_Transform;
  /** The curve, the custom data pipe's input. */
  vtkSmartPointer<vtkPolyData> m_Polyline;
  vtkSmartPointer<vtkPoints> m_SplinePoints;
  int m_Degree = 100;
  /** The linked source's name, or "none", for the panel. */
  qorString m_PolylineSourceName;
  int m_AxisReorder = REORDER_NONE;

  /** What the curve was last computed from. */
  struct Computed
  {
    qorVME *Source = nullptr;
    vtkPolyData *Data = nullptr;
    vtkMTimeType DataTime = 0;
    int Degree = 0;
    int AxisReorder = -1;
    bool operator==(const Computed &o) const
    {
      return Source == o.Source && Data == o.Data && DataTime == o.DataTime && Degree == o.Degree &&
             AxisReorder == o.AxisReorder;
    }
  };
  Computed m_Computed;
};

#endif
