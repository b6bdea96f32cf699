#ifndef qorVMELandmarkCloud_h
#define qorVMELandmarkCloud_h

#include "qorIds.h"
#include "qorVMEPointSet.h"

#include <map>
#include <vector>

class jyaMaterial;
class qorVMELandmark;

/**
  Groups landmarks: its landmark children, in index order, with a show flag each and the sphere
  radius and resolution they are drawn with. For every time at which a landmark has a pose it
  keeps one polygonal data set, its VTK data: point i is landmark i's position in the cloud's
  frame, its bit in the scalars is the landmark's visibility there combined with its show
  flag, and exactly the points whose bit is set have a vertex cell. The data follows the
  children and is not stored. A cloud whose landmarks still lie in its own data (an older
  document, or points handed in by an importer) is converted into children by `Open`.
*/
class qorVMELandmarkCloud : public qorVMEPointSet
{
  qorTypeMacro(qorVMELandmarkCloud, qorVMEPointSet);

public:
  /** The panel's "radius" and "Resolution" entries. */
  static constexpr int ID_RADIUS = MINID + 4;
  static constexpr int ID_RESOLUTION = MINID + 5;

  /** Sent to the observers when the sphere radius changes. */
  static int GetRadiusModifiedId();
  /** Sent to the observers when the sphere resolution changes. */
  static int GetSphereResolutionModifiedId();

  ~qorVMELandmarkCloud() override;

  /** Logs a landmark child that the cloud did not take as one of its landmarks. */
  void RemoveChild(qorVME *node) override;
  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The drawing settings of the other cloud; the landmarks come as copied children. */
  qorResult DeepCopy(qorVME *source) override;
  /** The node, its poses and the cloud's settings; the derived data is not compared. */
  bool Equals(qorVME *node) override;
  bool IsDataAvailable() override;
  qorString GetVisualPipe() override { return qorString("qorPipeLandmarkCloud"); }
  /** Also newer when one of its landmarks changed. */
  vtkMTimeType GetMTime() override;
  /** The landmark of that index. */
  qorVME *GetSubElement(int index) override;

  /** The node's panel (without "crypt"), then the sphere radius and resolution. */
  qorGUI *CreateGui() override;
  /**
    The radius and resolution entries; landmark children joining or leaving the cloud, in
    whatever way, join or leave its landmarks.
  */
  void OnEvent(qorEventBase *event) override;

  using qorVMEPointSet::SetPoint;
  /** Also gives each new point a bit of the default visibility, and a vertex when visible. */
  int AppendPointToData(vtkPolyData *polydata, double x, double y, double z, int count) override;
  ///@{
  /** Refused: the landmark operations keep the cloud and its children together. */
  int AppendPoint(double x, double y, double z, double t = -1) override;
  int RemovePoint(int index, double t = -1) override;
  int SetPoint(int index, double x, double y, double z, double t = -1) override;
  void SetNumberOfPoints(int n, double t = -1) override;
  ///@}
  /** Also vertex cells and visibility bits, and one point at the origin per landmark. */
  vtkPolyData *NewPolyData(double t) override;

  /** Gives every data set of the cloud `n` points; QOR_ERROR when a data set had another count. */
  virtual int SetNumberOfLandmarks(int n);
  /** Null outside 0..n-1. */
  virtual const char *GetLandmarkName(int index);
  /** Renames the landmark (which refuses a name the cloud has). */
  virtual void SetLandmarkName(int index, const char *name);
  ///@{
  /** Sphere radius of the landmarks (default: 1); a change, or `force`, tells the observers. */
  virtual void SetRadius(double radius, bool force = false);
  virtual double GetRadius() { return m_Radius; }
  ///@}
  ///@{
  /** Sphere resolution of the landmarks (default: 15); a change, or `force`, tells the observers.
   */
  virtual void SetSphereResolution(int resolution, bool force = false);
  virtual int GetSphereResolution() { return m_SphereResolution; }
  ///@}
  /** Sets the point's bit and adds or drops its vertex cell. */
  virtual int SetLandmarkVisibility(vtkPolyData *polydata, int index, bool visible);
  /** Sets the landmark's own visibility at time t, and the cloud's data there. */
  virtual int SetVisibility(int index, bool visible, double t);
  /** The point's bit; true (logged) without visibility bits. */
  virtual bool GetLandmarkVisibility(vtkPolyData *polydata, int index);
  /** The landmark's own visibility at time t; true (logged) for a wrong index. */
  virtual bool GetVisibility(int index, double t);

  int GetNumberOfLandmarks() const { return m_NumberOfLandmarks; }
  int GetNumberOfShownLandmarks() const { return m_NumberOfShownLandmarks; }
  /** Null outside 0..n-1. */
  qorVMELandmark *GetLandmark(int index);
  /** -1 when the landmark is not in the cloud. */
  int FindLandmarkIndex(qorVMELandmark *landmark);
  /** The first landmark of exactly that name; -1 when none. */
  int FindLandmarkIndex(const char *name);
  int GetLandmarkIndex(const char *name) { return FindLandmarkIndex(name); }
  /** Places the landmark at time t (making it visible there) and its point in the data. */
  int SetLandmark(int index, double x, double y, double z, double t = -1);

  /** Turns the points of the cloud's own data into child landmarks. */
  void Open();

  ///@{
  /** The show flag of a landmark (default: not shown); a shown landmark is drawn where visible. */
  void ShowLandmark(qorVMELandmark *landmark, bool show);
  void ShowAllLandmarks(bool show);
  bool IsLandmarkShown(qorVMELandmark *landmark);
  ///@}

  /** The landmark nearest the point now (the lowest index on a tie); null when none qualifies. */
  qorVMELandmark *GetNearestLandmark(const double point[3], bool onlyShown);

  /** "MaterialAttributes", made when missing; handed to the output. */
  jyaMaterial *GetMaterial();

  /** The tree picture of landmark clouds (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMELandmarkCloud();

  /** Converts an older cloud, or makes the data of the current time; then the material. */
  qorResult InternalInitialize() override;
  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  int m_NumberOfLandmarks = 0;
  int m_DefaultVisibility = 1;
  int m_SphereResolution = 15;
  double m_Radius = 1.0;
  int m_NumberOfShownLandmarks = 0;
  /** In index order; held by the children list. */
  std::vector<qorVMELandmark *> m_Landmarks;
  std::vector<bool> m_ShowFlags;
  std::map<qorVMELandmark *, int> m_LandmarkIndex;

private:
  /** The data sets of the cloud with their times, in time order (null for another kind). */
  std::vector<std::pair<double, vtkPolyData *>> GetPolyDatas();
  /** A new data set at time t holding every landmark's position and drawn state there. */
  vtkPolyData *NewPolyDataFromLandmarks(double t);
  /** The landmark's position in the cloud's frame at time t. */
  static void GetLocalPosition(qorVMELandmark *landmark, double t, double position[3]);
  /** Whether landmark `index` is drawn at time t: visible there and shown. */
  bool IsDrawn(int index, double t);
  /** A landmark child joined: it becomes the last landmark, not shown. */
  void AttachLandmark(qorVMELandmark *landmark);
  /** A landmark child left: the later ones move down, and its point leaves every data set. */
  void DetachLandmark(int index);
  /** Removes a point with its bit, and gives the remaining visible points their vertices. */
  int RemoveLandmarkPoint(vtkPolyData *polydata, int index);
};

#endif
