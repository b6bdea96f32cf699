#ifndef qorVMEPointSet_h
#define qorVMEPointSet_h

#include "qorVMEGeneric.h"

class vtkPolyData;

/**
  A set of 3-D points that may change over time: one polygonal data set per time stamp whose
  points are the set at that time. Points are appended, removed, read and moved by index, at
  a time or directly in a given polygonal data set. Writing works on the data set stamped
  exactly at the time, reading goes through the node's data pipe. A negative time means the
  node's current time. The point set makes no cells itself; data handed in may carry vertex
  cells, nothing else. Operations answer QOR_OK or QOR_ERROR (ids and counts apart); failures
  are written to the log.
*/
class qorVMEPointSet : public qorVMEGeneric
{
  qorTypeMacro(qorVMEPointSet, qorVMEGeneric);

public:
  /** A point-set output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeBox"); }

  ///@{
  /** Polygonal data without lines, polygons or strips; anything else is refused silently. */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  virtual qorResult SetData(vtkPolyData *data, double t, int mode = DATA_COPY);
  ///@}

  /** Appends `count` copies of the point; the id of the last one, -1 when none was added. */
  virtual int AppendPointToData(vtkPolyData *polydata, double x, double y, double z, int count);
  /** Appends one point at time t (making the data there when missing); its id, or -1. */
  virtual int AppendPoint(double x, double y, double z, double t = -1);
  /** Removes the point, moving the later ones down by one index; cells are left alone. */
  virtual int RemovePointFromData(vtkPolyData *polydata, int index);
  virtual int RemovePoint(int index, double t = -1);
  ///@{
  /** Moves the point at time t (making the data there when missing). */
  virtual int SetPoint(int index, const double xyz[3], double t = -1);
  virtual int SetPoint(int index, double x, double y, double z, double t = -1);
  ///@}
  ///@{
  /** The point as the data pipe gives it at time t; the values are written only on success. */
  virtual int GetPoint(int index, double xyz[3], double t = -1);
  virtual int GetPoint(int index, double &x, double &y, double &z, double t = -1);
  ///@}
  /** The number of points at time t; 0 without data there. */
  virtual int GetNumberOfPoints(double t = -1);
  /** Appends points at the origin, or removes the last ones, until there are `n` at time t. */
  virtual void SetNumberOfPoints(int n, double t = -1);
  /** A new polygonal data set with an empty point list, held by the item made at time t. */
  virtual vtkPolyData *NewPolyData(double t);

  /** The polygonal data stamped exactly t, or null. */
  vtkPolyData *GetPolyData(double t);

  ///@{
  /** The same operations on a given polygonal data set. */
  static int GetPoint(vtkPolyData *polydata, int index, double xyz[3]);
  static int SetPoint(vtkPolyData *polydata, int index, double x, double y, double z);
  ///@}

  /** The tree picture of point-set nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEPointSet() = default;

  /** Gives the node its material when it has none. */
  qorResult InternalInitialize() override;

  /** The time itself, or the current time for a negative one. */
  double ResolveTime(double t) const { return t < 0 ? GetTimeStamp() : t; }
  /** Tells the item stamped t that its data changed, so that the next save writes it. */
  void MarkDataModified(double t);
  /** Drops the item stamped t. */
  void RemovePolyData(double t);
};

#endif
