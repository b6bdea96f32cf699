#ifndef qorDeviceButtonsPadTracker_h
#define qorDeviceButtonsPadTracker_h

#include "qorDeviceButtonsPad.h"
#include "qorMTime.h"
#include "qorOBB.h"
#include "qorSmartPointer.h"

class qorAvatar;
class qorMatrix;
class qorTransform;

/**
  A 3-D tracker: a button pad whose moves ("TRACKER_3D_MOVE", an interaction event) carry
  the tracker's pose. Poses are brought into a canonical space in which the tracker's
  working box (bounds and three orientation angles in degrees) is centred at the origin,
  unrotated and scaled so that its largest side spans [-1, 1]. The tracker knows its avatar,
  its representation in one view. No tracker type is registered by this framework; an
  extension that reads a real tracker derives from this class.
*/
class qorDeviceButtonsPadTracker : public qorDeviceButtonsPad
{
  qorTypeMacro(qorDeviceButtonsPadTracker, qorDeviceButtonsPad);

public:
  qorDeviceButtonsPadTracker();
  ~qorDeviceButtonsPadTracker() override;

  ///@{
  /** The avatar, held with a reference; it gets this tracker as its device (default: none). */
  void SetAvatar(qorAvatar *avatar);
  qorAvatar *GetAvatar() const;
  ///@}

  /** The working box's bounds; changing them rebuilds the canonical transform on next use. */
  qorOBB &GetWorkingBox() { return m_WorkingBox; }
  /** The working box's orientation about x, y and z in degrees (default: 0, 0, 0). */
  void SetWorkingBoxOrientation(const double angles[3]);
  void GetWorkingBoxOrientation(double angles[3]) const;

  /**
    Rebuilds the tracker-to-canonical transform and the canonical bounds from the working box
    and sends "TRACKER_BOUNDS_UPDATED" on `MCH_INPUT`; nothing for an invalid box or one
    without extent.
  */
  void UpdateCanonicalTransform();
  /** The tracker-to-canonical transform, rebuilt first when the box changed since. */
  qorTransform *GetCanonicalTransform();
  /** out = tracker-to-canonical x in, with in's time stamp. */
  void TrackerToCanonical(const qorMatrix &in, qorMatrix &out);
  /** Puts the tracker-to-canonical matrix on the left of the transform (it acts last). */
  void AppendCanonicalTransform(qorTransform *transform);
  /** The working box in canonical space (default: -1, 1 on each axis). */
  void GetCanonicalBounds(double bounds[6]) const;

  ///@{
  /** "TRACKER_3D_MOVE" and "TRACKER_BOUNDS_UPDATED", taken on first use. */
  static int GetTracker3DMoveId();
  static int GetTrackerBoundsUpdatedId();
  ///@}

protected:
  /** Rebuilds the transform when the working box changed after it. */
  void RefreshCanonicalTransform();

  qorSmartPointer<qorAvatar> m_Avatar;
  qorOBB m_WorkingBox;
  double m_WorkingBoxOrientation[3] = { 0, 0, 0 };
  qorSmartPointer<qorTransform> m_TrackerToCanonical;
  double m_CanonicalBounds[6] = { -1, 1, -1, 1, -1, 1 };
  qorMTime m_CanonicalTime;
};

#endif
