#ifndef qorPipeScalarMatrix_h
#define qorPipeScalarMatrix_h

#include "qorPipeScalar.h"

/**
  Draws the curve that a scalar-matrix node (or an analog node) builds of its values, as the
  scalar pipe draws a scalar node's values.
*/
class qorPipeScalarMatrix : public qorPipeScalar
{
  qorTypeMacro(qorPipeScalarMatrix, qorPipeScalar);

protected:
  qorPipeScalarMatrix() = default;
};

#endif
