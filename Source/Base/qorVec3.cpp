#include "qorVec3.h"

#include <algorithm>
#include <cmath>

double qorVec3::AngleBetween(const qorVec3 &other) const
{
  const double dot = m_X * other.m_X + m_Y * other.m_Y + m_Z * other.m_Z;
  const double lengths = std::sqrt(m_X * m_X + m_Y * m_Y + m_Z * m_Z) *
                         std::sqrt(other.m_X * other.m_X + other.m_Y * other.m_Y +
                                   other.m_Z * other.m_Z);
  // Rounding can push the cosine of (anti)parallel vectors just past 1 in magnitude.
  const double angle = std::acos(std::clamp(dot / lengths, -1.0, 1.0));
  return std::isnan(angle) ? 0.0 : angle;
}
