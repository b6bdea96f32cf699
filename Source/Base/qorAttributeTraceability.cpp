/*
 * Keeps an audit trail as a list of seven-text records appended in order. Storing writes each
 * record's fields as sibling elements, record after record. Restoring gathers all elements of each
 * field name and pairs them by position, with IsNatural, written for Create records only, counted
 * on its own.
 */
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

qorResult qorAttributeTraceability::DeepCopy(const qorAttribute *other)
{
  const qorAttributeTraceability *trail = dynamic_cast<const qorAttributeTraceability *>(other);
  // Copying from itself returns OK without appending, which would otherwise repeat its own
  // records.
  if (!trail || trail == this)
  {
    return trail ? QOR_OK : QOR_ERROR;
  }
  if (Superclass::DeepCopy(other) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // Records are appended to the existing ones: copying a trail of 3 into one of 2 gives 5.
  for (const Record &record : trail->m_Records)
  {
    Record copy = record;
    if (!IsCreate(copy.TrialEvent))
    {
      // IsNatural is cleared outside Create records, since storing would drop it there anyway.
      copy.IsNatural = "";
    }
    m_Records.push_back(copy);
  }
  return QOR_OK;
}

qorResult qorAttributeTraceability::InternalStore(qorStorageElement *element)
{
  if (Superclass::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult result = QOR_OK;
  for (const Record &record : m_Records)
  {
    // Parameters is written for every record, empty or not.
    result |= element->StoreText("TrialEvent", record.TrialEvent);
    result |= element->StoreText("Operation", record.Operation);
    result |= element->StoreText("Parameters", record.Parameters);
    result |= element->StoreText("Date", record.Date);
    result |= element->StoreText("Application", record.Application);
    result |= element->StoreText("OperatorID", record.OperatorID);
    // This makes the number of IsNatural elements equal the number of Create records, which the
    // restore relies on.
    if (IsCreate(record.TrialEvent))
    {
      result |= element->StoreText("IsNatural", record.IsNatural);
    }
  }
  return result;
}

qorResult qorAttributeTraceability::InternalRestore(qorStorageElement *element)
{
  if (Superclass::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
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

  // A separate index into naturals: records Create, Modify, Create read IsNatural elements 0 and
  // 1.
  size_t created = 0;
  for (size_t i = 0; i < trialEvents.size(); ++i)
  {
    Record record;
    qorResult read = trialEvents[i]->RestoreText(record.TrialEvent);
    const bool create = IsCreate(record.TrialEvent);
    // Every field but Parameters needs an element at this index: with 3 TrialEvent elements and 2
    // Date elements, the third record is not whole and the restore fails.
    const bool whole = i < operations.size() && i < dates.size() && i < applications.size() &&
                       i < operators.size() && (!create || created < naturals.size());
    if (whole)
    {
      read |= operations[i]->RestoreText(record.Operation);
      // A missing Parameters element leaves the text empty.
      if (i < parameters.size())
      {
        read |= parameters[i]->RestoreText(record.Parameters);
      }
      read |= dates[i]->RestoreText(record.Date);
      read |= applications[i]->RestoreText(record.Application);
      read |= operators[i]->RestoreText(record.OperatorID);
      if (create)
      {
        read |= naturals[created++]->RestoreText(record.IsNatural);
      }
    }
    if (!whole || read != QOR_OK)
    {
      // An audit record that cannot be read whole is a failure, not a shorter trail.
      qorLogMessage("%s", "Problems restoring audit trials attribute");
      return QOR_ERROR;
    }
    // Records already read stay appended when a later one fails.
    m_Records.push_back(record);
  }
  return QOR_OK;
}
