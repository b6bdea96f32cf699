#ifndef qorVMEOutput_h
#define qorVMEOutput_h

#include "qorOBB.h"
#include "qorObject.h"
#include "qorSmartPointer.h"
#include "qorString.h"

#include <wx/weakref.h>

class qorAbsMatrixPipe;
class qorGUI;
class qorMatrix;
class qorTransform;
class qorTransformBase;
class qorVME;
class qorVMEIterator;
class vtkDataSet;

/**
  What the rest of the system reads from a node: its local and world pose at the current time
  or any other, its bounds, time bounds and data. It computes nothing itself: it asks the
  node's pipes, evaluating them at other times without disturbing them.
  Times: a negative time means the node's current time.
*/
class qorVMEOutput : public qorObject
{
  qorAbstractTypeMacro(qorVMEOutput, qorObject);

public:
  ~qorVMEOutput() override;

  /** Set by qorVME::SetOutput. */
  void SetVME(qorVME *node) { m_VME = node; }
  qorVME *GetVME() const { return m_VME; }

  /** @name Pose */
  ///@{
  /** The node's matrix pipe, else the output's own transform. */
  virtual qorTransformBase *GetTransform();
  /** Holds the transform used when the node has no matrix pipe. */
  virtual void SetTransform(qorTransform *transform);
  virtual qorAbsMatrixPipe *GetAbsTransform();
  /** The local pose at the current time (owned by the transform). */
  qorMatrix *GetMatrix();
  /** Copies the local pose at time t. */
  virtual void GetMatrix(qorMatrix &matrix, double t = -1);
  /** The world pose at the current time (owned by the pipe). */
  qorMatrix *GetAbsMatrix();
  void GetAbsMatrix(qorMatrix &matrix, double t = -1);
  void GetPose(double position[3], double orientation[3], double t = -1);
  void GetPose(double &x, double &y, double &z, double &rx, double &ry, double &rz, double t = -1);
  void GetPoseComponents(double &x,
                         double &y,
                         double &z,
                         double &rx,
                         double &ry,
                         double &rz,
                         double t = -1)
  {
    GetPose(x, y, z, rx, ry, rz, t);
  }
  /** Either pointer may be null. */
  void GetAbsPose(double position[3], double orientation[3], double t = -1);
  ///@}

  /** @name Time */
  ///@{
  double GetTimeStamp() const;
  /** The node's time bounds widened by those of its subtree. */
  void GetTimeBounds(double tbounds[2]);
  ///@}

  /** @name Bounds (filter: a node counts when the filter yields it; without, when visible) */
  ///@{
  virtual void GetDataBounds(qorOBB &box, double t = -1);
  /** The node's own bounds in its local frame. */
  virtual void GetVMELocalBounds(qorOBB &box, double t = -1, qorVMEIterator *filter = nullptr);
  /** The node's own bounds in world space. */
  virtual void GetVMEBounds(qorOBB &box, double t = -1, qorVMEIterator *filter = nullptr);
  /** The subtree's bounds in world space. */
  virtual void GetBounds(qorOBB &box, double t = -1, qorVMEIterator *filter = nullptr);
  /** The subtree's world bounds over all its time stamps. */
  void Get4DBounds(qorOBB &box);
  /** The node's own world bounds over the subtree's time stamps. */
  void GetLocal4DBounds(qorOBB &box);
  void GetBoundsArray(double bounds[6]);
  void GetVMEBoundsArray(double bounds[6]);
  void GetVMELocalBoundsArray(double bounds[6]);
  ///@}

  /** @name Data */
  ///@{
  virtual vtkDataSet *GetVTKData();
  virtual const char *GetDataType() { return m_DataType.GetCStr(); }
  /** Updates the node. */
  virtual void Update();
  ///@}

  /** @name Panel */
  ///@{
  /** A panel naming the output's class; the node hears its events. */
  virtual qorGUI *CreateGui();
  /** The panel, made on first use. */
  qorGUI *GetGui();
  ///@}

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEOutput();

  void DeleteGui();

  bool Counts(qorVME *node, qorVMEIterator *filter);

  qorVME *m_VME = nullptr;
  qorString m_DataType;
  qorOBB m_Bounds;
  /** Null once the window holding the panel has destroyed it. */
  wxWeakRef<qorGUI> m_Gui;
  qorSmartPointer<qorTransform> m_Transform;
};

#endif
