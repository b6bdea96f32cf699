/*
 * Implements the meter attribute, whose state is plain integers and doubles that need no VTK
 * objects. DeepCopy and Equals go through the base attribute first and then cast the other
 * attribute to a meter. InternalStore and InternalRestore write and read one key per field after
 * the base attribute. Restore tolerates missing keys and reads DistanceRange aside, so a damaged
 * range leaves the old one.
 */
#include "jyaMeter.h"

#include "qorStorageElement.h"

#include <vector>

jyaMeter::jyaMeter()
{
  // The attribute name the meter is kept and found under.
  m_Name = "MeterAttributes";
}

qorResult jyaMeter::DeepCopy(const qorAttribute *other)
{
  // SafeDownCast takes a non-const pointer, so the const is cast away; nothing is written through
  // it.
  const jyaMeter *meter = jyaMeter::SafeDownCast(const_cast<qorAttribute *>(other));
  if (qorAttribute::DeepCopy(other) != QOR_OK || !meter)
  {
    return QOR_ERROR;
  }
  // Copying onto itself succeeds after the base copy, with nothing more done.
  if (meter == this)
  {
    return QOR_OK;
  }
  // Every field is copied here one by one; a new field must also be added to Equals, InternalStore
  // and InternalRestore.
  m_MeterMode = meter->m_MeterMode;
  m_ColorMode = meter->m_ColorMode;
  m_Representation = meter->m_Representation;
  m_Capping = meter->m_Capping;
  m_MeasureType = meter->m_MeasureType;
  m_GenerateEvent = meter->m_GenerateEvent;
  m_ThresholdEvent = meter->m_ThresholdEvent;
  m_InitMeasure = meter->m_InitMeasure;
  m_DeltaPercent = meter->m_DeltaPercent;
  m_TubeRadius = meter->m_TubeRadius;
  m_DistanceRange[0] = meter->m_DistanceRange[0];
  m_DistanceRange[1] = meter->m_DistanceRange[1];
  m_LabelVisibility = meter->m_LabelVisibility;
  return QOR_OK;
}

bool jyaMeter::Equals(const qorAttribute *other) const
{
  if (!qorAttribute::Equals(other))
  {
    return false;
  }
  // A null result here, for another class, makes the answer false.
  const jyaMeter *meter = jyaMeter::SafeDownCast(const_cast<qorAttribute *>(other));
  return meter && m_MeterMode == meter->m_MeterMode && m_ColorMode == meter->m_ColorMode &&
         m_Representation == meter->m_Representation && m_Capping == meter->m_Capping &&
         m_MeasureType == meter->m_MeasureType && m_GenerateEvent == meter->m_GenerateEvent &&
         m_ThresholdEvent == meter->m_ThresholdEvent && m_InitMeasure == meter->m_InitMeasure &&
         m_DeltaPercent == meter->m_DeltaPercent && m_TubeRadius == meter->m_TubeRadius &&
         m_DistanceRange[0] == meter->m_DistanceRange[0] &&
         m_DistanceRange[1] == meter->m_DistanceRange[1] &&
         m_LabelVisibility == meter->m_LabelVisibility;
}

// The keys are written and read in the same order; older documents rely on their spelling.
qorResult jyaMeter::InternalStore(qorStorageElement *element)
{
  if (qorAttribute::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult stored = QOR_OK;
  stored |= element->StoreInteger("MeterMode", m_MeterMode);
  stored |= element->StoreInteger("ColorMode", m_ColorMode);
  stored |= element->StoreInteger("Representation", m_Representation);
  stored |= element->StoreInteger("Capping", m_Capping);
  stored |= element->StoreInteger("MeasureType", m_MeasureType);
  stored |= element->StoreInteger("GenerateEvent", m_GenerateEvent);
  stored |= element->StoreDouble("DeltaPercent", m_DeltaPercent);
  stored |= element->StoreInteger("ThresholdEvent", m_ThresholdEvent);
  stored |= element->StoreInteger("LabelVisibility", m_LabelVisibility);
  stored |= element->StoreDouble("InitMeasure", m_InitMeasure);
  stored |= element->StoreDouble("TubeRadius", m_TubeRadius);
  // Both ends of the range go into one array element of two values.
  stored |= element->StoreDoubleArray("DistanceRange", m_DistanceRange, 2);
  return stored;
}

qorResult jyaMeter::InternalRestore(qorStorageElement *element)
{
  if (qorAttribute::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult read = QOR_OK;
  // Each read is attempted even after a failed one; the failures are only logged at the end.
  read |= element->RestoreInteger("MeterMode", m_MeterMode);
  read |= element->RestoreInteger("ColorMode", m_ColorMode);
  read |= element->RestoreInteger("Representation", m_Representation);
  read |= element->RestoreInteger("Capping", m_Capping);
  read |= element->RestoreInteger("MeasureType", m_MeasureType);
  read |= element->RestoreInteger("GenerateEvent", m_GenerateEvent);
  read |= element->RestoreDouble("DeltaPercent", m_DeltaPercent);
  read |= element->RestoreInteger("ThresholdEvent", m_ThresholdEvent);
  read |= element->RestoreInteger("LabelVisibility", m_LabelVisibility);
  read |= element->RestoreDouble("InitMeasure", m_InitMeasure);
  read |= element->RestoreDouble("TubeRadius", m_TubeRadius);
  // Read aside, so that a damaged range leaves the one the attribute had.
  double range[2] = { m_DistanceRange[0], m_DistanceRange[1] };
  if (element->RestoreDoubleArrayByName("DistanceRange", range, 2) == QOR_OK)
  {
    m_DistanceRange[0] = range[0];
    m_DistanceRange[1] = range[1];
  }
  // A key that an older document lacks keeps the meter's value; the read logged it.
  qorMayFail({ read });
  // Once the base attribute has restored, the result is always QOR_OK.
  return QOR_OK;
}
