#ifndef qorVMEGenericAbstract_h
#define qorVMEGenericAbstract_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

class qorDataVector;

/**
  A node whose pose and data vary with time: poses in a matrix vector read through a matrix
  interpolator, data items in an optional data vector; both are stored with the node.
*/
class qorVMEGenericAbstract : public qorVME
{
  qorTypeMacro(qorVMEGenericAbstract, qorVME);

public:
  /** The module id of the "crypt" check box. */
  static constexpr int ID_CRYPT = MINID + 3;

  ~qorVMEGenericAbstract() override;

  qorMatrixVector *GetMatrixVector() override { return m_MatrixVector; }
  qorDataVector *GetDataVector() const { return m_DataVector; }

  ///@{
  /** When off, the data vector is not written with the node (default: on). */
  void SetStoreDataVector(bool flag) { m_StoreDataVector = flag; }
  bool GetStoreDataVector() const { return m_StoreDataVector; }
  ///@}

  /** Stores a copy of the pose at its time stamp. */
  void SetMatrix(const qorMatrix &matrix) override;
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  void GetLocalTimeBounds(double tbounds[2]) override;
  /** The time stamps of the data items. */
  virtual void GetDataTimeStamps(std::vector<double> &stamps);
  bool IsAnimated() override;
  /** Whether the item the data pipe shows at the current time holds its data. */
  bool IsDataAvailable() override;

  qorResult DeepCopy(qorVME *source) override;
  /** Like DeepCopy, the items copied one by one through files to keep memory low. */
  virtual qorResult DeepCopyItemByItem(qorVME *source);
  qorResult ShallowCopy(qorVME *source) override;
  bool Equals(qorVME *node) override;
  /** Into another tree, the items get new ids and data files there. */
  qorResult ReparentTo(qorVME *newParent) override;

  /** The node's panel with the "crypt" check box. */
  qorGUI *CreateGui() override;
  /**
    The "crypt" check box sets the crypting flag; a new file name for the project makes the
    next store write the data files again.
  */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEGenericAbstract();

  /** Makes the data vector the node's: held, with the node as its listener. */
  void SetDataVector(qorDataVector *vector);
  qorResult CopyData(qorVMEGenericAbstract *source, bool throughFile);

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  qorSmartPointer<qorMatrixVector> m_MatrixVector;
  qorSmartPointer<qorDataVector> m_DataVector;
  bool m_StoreDataVector = true;
};

#endif
