#ifndef qorPipeSlice_h
#define qorPipeSlice_h

#include "qorPipe.h"
#include "qorSlicePipeInterface.h"

/**
  The base of the pipes that show a node cut by one plane (volume slices and the slice pipes
  of surfaces, polylines, meshes and polyline graphs). Views move the plane only through
  `SetSlice`, which subclasses override to re-cut; it may come before `Create`, so subclasses
  keep the values for it. The normal is stored as given, not normalised.
*/
class qorPipeSlice
  : public qorPipe
  , public qorSlicePipeInterface
{
  qorTypeMacro(qorPipeSlice, qorPipe);

public:
  /** The stored arrays themselves. */
  virtual double *GetOrigin() { return m_Origin; }
  virtual double *GetNormal() { return m_Normal; }
  /** Copies the plane; a null pointer skips that value. */
  void GetSlice(double origin[3], double normal[3]) override;
  /** Stores the plane; a null pointer keeps that value. */
  void SetSlice(const double origin[3], const double normal[3]) override;

protected:
  qorPipeSlice() = default;

  double m_Origin[3] = {0.0, 0.0, 0.0};
  double m_Normal[3] = {0.0, 0.0, 1.0};
};

#endif
