/*
 * Copies the stored plane in and out, three values each. A null array pointer skips that origin or
 * normal.
 */
#include "qorPipeSlice.h"

#include <algorithm>

void qorPipeSlice::GetSlice(double origin[3], double normal[3])
{
  if (origin)
  {
    std::copy_n(m_Origin, 3, origin);
  }
  if (normal)
  {
    std::copy_n(m_Normal, 3, normal);
  }
}

void qorPipeSlice::SetSlice(const double origin[3], const double normal[3])
{
  if (origin)
  {
    std::copy_n(origin, 3, m_Origin);
  }
  if (normal)
  {
    std::copy_n(normal, 3, m_Normal);
  }
}
