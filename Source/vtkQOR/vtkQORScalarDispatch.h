#ifndef vtkQORScalarDispatch_h
#define vtkQORScalarDispatch_h

#include <vtkType.h>
#include <vtkTypeTraits.h> // the VTK type of each C++ type

/**
  An entry of a vtkQORScalarDispatch list that hands the scalars of every VTK type in `Ids`
  over as `T`, so one instantiation serves types that hold the same values (VTK_CHAR and
  VTK_SIGNED_CHAR as signed char).
*/
template<class T, int... Ids>
struct vtkQORScalarAlias
{
};

/**
  The typed dispatcher of scalar-type code. Its list `Types` names the C++ types a caller
  handles, so each caller instantiates only those; a type stands for the VTK types stored as
  exactly that type (long long takes VTK_LONG_LONG and VTK_ID_TYPE), a vtkQORScalarAlias entry
  for the VTK types it names. The first entry that takes a type is used. A type outside the
  list gets no call and a false answer, for the caller to report:

      using Types = vtkQORScalarDispatch<unsigned char, short, float>;
      if (!Types::Dispatch(scalars->GetDataType(), scalars->GetVoidPointer(0),
                           [&](auto *values) { Process(values, count); }))
      {
        vtkErrorMacro("Scalar type is not supported");
      }
*/
template<class... Types>
class vtkQORScalarDispatch
{
  template<class T>
  struct Entry
  {
    using Type = T;
    static constexpr bool Takes(int type)
    {
      return type == vtkTypeTraits<T>::VTK_TYPE_ID ||
             (type == VTK_ID_TYPE && vtkTypeTraits<T>::VTK_TYPE_ID == VTK_ID_TYPE_IMPL);
    }
  };
  template<class T, int... Ids>
  struct Entry<vtkQORScalarAlias<T, Ids...>>
  {
    using Type = T;
    static constexpr bool Takes(int type) { return ((type == Ids) || ...); }
  };

public:
  /** Whether the VTK type `type` is in the list. */
  static constexpr bool Supports(int type) { return (Entry<Types>::Takes(type) || ...); }

  /** Calls `f` with `data` as a pointer to the listed type of `type`; false, and no call, else. */
  template<class F>
  static bool Dispatch(int type, void *data, F &&f)
  {
    return ((Entry<Types>::Takes(type) &&
             (static_cast<void>(f(static_cast<typename Entry<Types>::Type *>(data))), true)) ||
            ...);
  }

  /** As above for values that are only read. */
  template<class F>
  static bool Dispatch(int type, const void *data, F &&f)
  {
    return (
      (Entry<Types>::Takes(type) &&
       (static_cast<void>(f(static_cast<const typename Entry<Types>::Type *>(data))), true)) ||
      ...);
  }

  /** As above with a null pointer of the type, for code that needs the type alone. */
  template<class F>
  static bool Dispatch(int type, F &&f)
  {
    return ((Entry<Types>::Takes(type) &&
             (static_cast<void>(f(static_cast<typename Entry<Types>::Type *>(nullptr))), true)) ||
            ...);
  }
};

#endif
