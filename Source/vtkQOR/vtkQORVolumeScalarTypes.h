#ifndef vtkQORVolumeScalarTypes_h
#define vtkQORVolumeScalarTypes_h

#include "vtkQORScalarDispatch.h"

class vtkDataArray;

/**
  The scalar types the volume slicing and projecting filters take: char, unsigned char, short,
  unsigned short, float and double.
*/
class vtkQORVolumeScalarTypes
  : public vtkQORScalarDispatch<char, unsigned char, short, unsigned short, float, double>
{
public:
  /**
    Null when the scalars are of a type the filters take, with one component for each of the
    `points`; else the error to report.
  */
  static const char *Refusal(vtkDataArray *scalars, vtkIdType points);
};

#endif
