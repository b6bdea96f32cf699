#ifndef qorPipeMeter_h
#define qorPipeMeter_h

#include "qorPipeMeterBase.h"

/**
  Draws a meter: the distance between two points, from a point to a line, or the angle
  between two lines, which the label then shows. Changing the initial measure, the delta or
  the measure type recomputes the distance range the colours span.
*/
class qorPipeMeter : public qorPipeMeterBase
{
  qorTypeMacro(qorPipeMeter, qorPipeMeterBase);

protected:
  qorPipeMeter();

  bool Accepts(qorVME *node) const override;
  double GetDistance() const override;
  /** The angle in angle mode. */
  double GetLabelValue() const override;
  /** In angle mode: when asked for and the angle is not 0. */
  bool IsLabelShown() const override;
  const char *GetInitMeasureLabel() const override { return "abs. init"; }
  /** The node measures again with the new range. */
  void OnDistanceRangeRow() override;
  /**
    Absolute: the range runs from the initial measure to it grown by the delta; relative: from
    0 to the growth alone.
  */
  void OnMeasureRow(int id) override;
};

#endif
