#ifndef qorPipeWrappedMeter_h
#define qorPipeWrappedMeter_h

#include "qorPipeMeterBase.h"

/**
  Draws a wrapped meter: the path from a start point over a surface to an end point, labelled
  with its length. The measure rows only have the node measure again: the distance range stays
  as the user set it.
*/
class qorPipeWrappedMeter : public qorPipeMeterBase
{
  qorTypeMacro(qorPipeWrappedMeter, qorPipeMeterBase);

protected:
  qorPipeWrappedMeter();

  bool Accepts(qorVME *node) const override;
  double GetDistance() const override;
  const char *GetInitMeasureLabel() const override { return "init"; }
  void OnMeasureRow(int id) override { UpdateDataPipe(); }
};

#endif
