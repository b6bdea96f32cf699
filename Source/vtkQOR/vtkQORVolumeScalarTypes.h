#ifndef vtkQORVolumeScalarTypes_h
#define vtkQORVolumeScalarTypes_h

#include <vtkType.h>

class vtkDataArray;

/**
  The scalar types the volume slicing and projecting filters take: char, unsigned char, short,
  unsigned short, float and double.
*/
class vtkQORVolumeScalarTypes
{
public:
  /**
    Null when the scalars are of a type the filters take, with one component for each of the
    `points`; else the error to report.
  */
  static const char *Refusal(vtkDataArray *scalars, vtkIdType points);

  /** Calls `f` with `data` as a pointer to `type`; false, and no call, for other types. */
  template<class F>
  static bool Dispatch(int type, void *data, F &&f)
  {
    switch (type)
    {
      case VTK_CHAR:
        f(static_cast<char *>(data));
        return true;
      case VTK_UNSIGNED_CHAR:
        f(static_cast<unsigned char *>(data));
        return true;
      case VTK_SHORT:
        f(static_cast<short *>(data));
        return true;
      case VTK_UNSIGNED_SHORT:
        f(static_cast<unsigned short *>(data));
        return true;
      case VTK_FLOAT:
        f(static_cast<float *>(data));
        return true;
      case VTK_DOUBLE:
        f(static_cast<double *>(data));
        return true;
      default:
        return false;
    }
  }
};

#endif
