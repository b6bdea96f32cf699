#ifndef qorMatrixVector_h
#define qorMatrixVector_h

#include "qorStorable.h"
#include "qorTimeMap.h"

/** The poses of a time-varying node, one per time stamp, stored as "Matrix" elements. */
class qorMatrixVector
  : public qorTimeMap<qorMatrix>
  , public qorStorable
{
  qorTypeMacro(qorMatrixVector, qorTimeMap<qorMatrix>);

public:
  /** Stores a copy of the matrix at its time stamp, replacing the pose there. */
  void SetMatrix(const qorMatrix &matrix);

protected:
  qorMatrixVector() = default;

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;
};

#endif
