#ifndef qorVMEOutputWrappedMeter_h
#define qorVMEOutputWrappedMeter_h

#include "qorVMEOutputPolyline.h"

#include <vector>

/**
  The output of the wrapped meter: the lines of its path, and as texts for its panel the
  length, and the first and last points of the path: the first and last middle points in
  manual mode, where the path meets and leaves the wrapped surface otherwise.
*/
class qorVMEOutputWrappedMeter : public qorVMEOutputPolyline
{
  qorTypeMacro(qorVMEOutputWrappedMeter, qorVMEOutputPolyline);

public:
  /** Updates the node, then the texts: in point-distance mode only. */
  void Update() override;
  /** The base output panel, then "distance: ", "first mp:", "last mp:" and "angle: ". */
  qorGUI *CreateGui() override;

  const char *GetDistanceText() const { return m_Distance.GetCStr(); }
  const char *GetAngleText() const { return m_Angle.GetCStr(); }
  /** 0 the first point, 1 the last; null for another index. */
  const char *GetMiddlePointText(int index) const;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEOutputWrappedMeter();

  /** Writes the path's first and last points, where the node has them, into their texts. */
  void UpdatePointTexts();

  qorString m_Distance;
  qorString m_Angle;
  /** The first and the last point, "%.2f %.2f %.2f". */
  std::vector<qorString> m_MiddlePoints;
};

#endif
