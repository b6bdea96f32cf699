#ifndef qorAvatar3D_h
#define qorAvatar3D_h

#include "qorAvatar.h"
#include "qorMatrix.h"

class qorTransform;

/**
  An avatar in a 3-D view, with the transform that takes the tracker's canonical space into
  the world (default: identity): tracker poses become world poses through the tracker's
  canonical transform and this one.
*/
class qorAvatar3D : public qorAvatar
{
  qorTypeMacro(qorAvatar3D, qorAvatar);

public:
  ///@{
  /** The canonical-to-world matrix. */
  void SetCanonicalToWorldMatrix(const qorMatrix &matrix);
  const qorMatrix &GetCanonicalToWorldMatrix() const { return m_CanonicalToWorld; }
  ///@}

  /** Puts the canonical-to-world matrix on the left of the transform (it acts last). */
  void ConcatenateCanonicalToWorld(qorTransform *transform);

  /** How `TransformPose` scales the pose it writes. */
  enum
  {
    SCALE_NONE = 0,
    /** By the scale of the whole tracker-to-world matrix. */
    SCALE_TRACKER_TO_WORLD = 1,
    /** By the scale of the canonical-to-world matrix. */
    SCALE_CANONICAL_TO_WORLD = 2
  };

  /**
    Writes into `out` what it asks for of M = canonical-to-world x the tracker pose in
    canonical space: M's orientation, a scale (pre-multiplied) and M's translation; `out`
    then takes the tracker pose's time stamp. A pose without tracker counts as canonical.
  */
  void TransformPose(const qorMatrix &trackerPose,
                     qorMatrix &out,
                     int scaleMode,
                     bool copyOrientation,
                     bool copyTranslation);

protected:
  qorAvatar3D() = default;
  ~qorAvatar3D() override = default;

  qorMatrix m_CanonicalToWorld;
};

#endif
