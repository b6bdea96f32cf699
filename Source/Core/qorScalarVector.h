#ifndef qorScalarVector_h
#define qorScalarVector_h

#include "qorStorable.h"
#include "qorTimeMapScalar.h"

/** Scalar values over time, stored as "Scalar" elements of (time stamp, value). */
class qorScalarVector
  : public qorTimeMapScalar<double>
  , public qorStorable
{
  qorTypeMacro(qorScalarVector, qorTimeMapScalar<double>);

protected:
  qorScalarVector() = default;

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;
};

#endif
