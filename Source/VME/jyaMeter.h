#ifndef jyaMeter_h
#define jyaMeter_h

#include "qorAttribute.h"

/**
  The settings of a measuring node, kept under the attribute name "MeterAttributes": what it
  measures, how its line is drawn, whether the measure is absolute or relative to an initial
  value, and when the node raises its threshold event. The fields are public: the meter nodes
  and their visual pipes read and write them directly.
*/
class jyaMeter : public qorAttribute
{
  qorTypeMacro(jyaMeter, qorAttribute);

public:
  /** Copies the name and every field of another meter attribute. */
  qorResult DeepCopy(const qorAttribute *other) override;
  /** Same class, name and fields (doubles compared exactly). */
  bool Equals(const qorAttribute *other) const override;

  /** The name, then one value per field; only the name can fail. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** The name, then the fields; a missing field keeps its value and fails nothing. */
  qorResult InternalRestore(qorStorageElement *element) override;

  /** 0 point distance, 1 line distance, 2 line angle. */
  int m_MeterMode = 0;
  /** 0 one colour, 1 a colour range over m_DistanceRange. */
  int m_ColorMode = 0;
  /** 0 a line, 1 a tube of radius m_TubeRadius. */
  int m_Representation = 0;
  /** Non-zero closes the ends of the tube. */
  int m_Capping = 0;
  /** 0 absolute measure, 1 relative to m_InitMeasure. */
  int m_MeasureType = 0;
  /** Non-zero asks the meter for its threshold event. */
  int m_GenerateEvent = 0;
  /** Copied from m_GenerateEvent by every update; the event is sent only while it is above 0. */
  int m_ThresholdEvent = 0;
  /** Subtracted from the measure in relative mode; base of the event threshold. */
  double m_InitMeasure = 0.0;
  /** Growth over m_InitMeasure, in percent, at which the threshold event is sent. */
  double m_DeltaPercent = 10.0;
  double m_TubeRadius = 1.0;
  /** Lowest and highest measure of the colour range. */
  double m_DistanceRange[2] = { 0.0, 1.0 };
  /** Non-zero shows the measure beside the meter. */
  int m_LabelVisibility = 1;

protected:
  jyaMeter();
};

#endif
