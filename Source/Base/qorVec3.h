#ifndef qorVec3_h
#define qorVec3_h

/** A plain three-component vector. */
class qorVec3
{
public:
  qorVec3(double x, double y, double z) : m_X(x), m_Y(y), m_Z(z) {}
  qorVec3(const qorVec3 &other) = default;
  qorVec3 &operator=(const qorVec3 &other) = default;

  double GetX() const { return m_X; }
  double GetY() const { return m_Y; }
  double GetZ() const { return m_Z; }

  /** The angle between the two vectors in radians; 0 when either is the zero vector. */
  double AngleBetween(const qorVec3 &other) const;

private:
  double m_X;
  double m_Y;
  double m_Z;
};

#endif
