#include "qorAttributeTraceability.h"

#include "qorStorageElement.h"

namespace
{
bool IsCreate(const qorString &trialEvent)
{
  return trialEvent == "Create";
}
} // namespace

void qorAttributeTraceability::AddTraceabilityEvent(const char *trialEvent,
                                                    const char *operation,
                                                    const char *parameters,
                                                    const char *date,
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
  const qorAttributeTraceability *trail = dynamic_cast<const qorAttributeTraceability *>(other);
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

int qorAttributeTraceability::InternalStore(qorStorageElement *element)
{
  const int result = Superclass::InternalStore(element);
  if (result != 0)
  {
    return result;
  }
  for (const Record &record : m_Records)
  {
    element->StoreText("TrialEvent", record.TrialEvent);
    element->StoreText("Operation", record.Operation);
    element->StoreText("Parameters", record.Parameters);
    element->StoreText("Date", record.Date);
    element->StoreText("Application", record.Application);
    element->StoreText("OperatorID", record.OperatorID);
    if (IsCreate(record.TrialEvent))
    {
      element->StoreText("IsNatural", record.IsNatural);
    }
  }
  return 0;
}

int qorAttributeTraceability::InternalRestore(qorStorageElement *element)
{
  if (Superclass::InternalRestore(element) != 0)
  {
    return 1;
  }
  qorStorageElement::ChildrenVector trialEvents, operations, parameters, dates, applications,
    operators, naturals;
  element->GetNestedElementsByName("TrialEvent", trialEvents);
  element->GetNestedElementsByName("Operation", operations);
  element->GetNestedElementsByName("Parameters", parameters);
  element->GetNestedElementsByName("Date", dates);
  element->GetNestedElementsByName("Application", applications);
  element->GetNestedElementsByName("OperatorID", operators);
  element->GetNestedElementsByName("IsNatural", naturals);

  size_t created = 0;
  for (size_t i = 0; i < trialEvents.size(); ++i)
  {
    Record record;
    trialEvents[i]->RestoreText(record.TrialEvent);
    const bool create = IsCreate(record.TrialEvent);
    if (i >= operations.size() || i >= dates.size() || i >= applications.size() ||
        i >= operators.size() || (create && created >= naturals.size()))
    {
      // An audit record that cannot be read whole is a failure, not a shorter trail.
      qorLogMessage("%s", "Problems restoring audit trials attribute");
      return 1;
    }
    operations[i]->RestoreText(record.Operation);
    if (i < parameters.size())
    {
      parameters[i]->RestoreText(record.Parameters);
    }
    dates[i]->RestoreText(record.Date);
    applications[i]->RestoreText(record.Application);
    operators[i]->RestoreText(record.OperatorID);
    if (create)
    {
      naturals[created++]->RestoreText(record.IsNatural);
    }
    m_Records.push_back(record);
  }
  return 0;
}
