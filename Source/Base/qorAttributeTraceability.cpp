#include "qorAttributeTraceability.h"

namespace
{
bool IsCreate(const qorString &trialEvent)
{
  return trialEvent == "Create";
}
} // namespace

void qorAttributeTraceability::AddTraceabilityEvent(const char *trialEvent,
                                                    const char *operation,
                                                    const char *parameters, const char *date,
                                                    const char *application,
                                                    const char *operatorId,
                                                    const char *isNatural)
{
  Record record;
  record.TrialEvent.Copy(trialEvent);
  record.Operation.Copy(operation);
  record.Parameters.Copy(parameters);
  record.Date.Copy(date);
  record.Application.Copy(application);
  record.OperatorID.Copy(operatorId);
  record.IsNatural.Copy(isNatural);
  m_Records.push_back(record);
}

void qorAttributeTraceability::GetLastTrialEvent(qorString &trialEvent) const
{
  trialEvent = m_Records.empty() ? "" : m_Records.back().TrialEvent.GetCStr();
}

void qorAttributeTraceability::RemoveLastTrialEvent()
{
  if (!m_Records.empty())
  {
    m_Records.pop_back();
  }
}

void qorAttributeTraceability::DeepCopy(const qorAttribute *other)
{
  const qorAttributeTraceability *trail =
    dynamic_cast<const qorAttributeTraceability *>(other);
  if (!trail || trail == this)
  {
    return;
  }
  Superclass::DeepCopy(other);
  for (const Record &record : trail->m_Records)
  {
    Record copy = record;
    if (!IsCreate(copy.TrialEvent))
    {
      copy.IsNatural = "";
    }
    m_Records.push_back(copy);
  }
}
