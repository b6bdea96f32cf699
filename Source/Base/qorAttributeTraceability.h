#ifndef qorAttributeTraceability_h
#define qorAttributeTraceability_h

#include "qorAttribute.h"

#include <vector>

/**
  The audit trail of a node: one record per operation applied to it, in the order they ran.
  The is-natural flag means something for "Create" records only and is kept for those alone.
*/
class qorAttributeTraceability : public qorAttribute
{
  qorTypeMacro(qorAttributeTraceability, qorAttribute);

public:
  /** Appends one record holding copies of the seven texts. */
  void AddTraceabilityEvent(const char *trialEvent,
                            const char *operation,
                            const char *parameters,
                            const char *date,
                            const char *application,
                            const char *operatorId,
                            const char *isNatural);
  /** The trial event of the last record; "" when there is none. */
  void GetLastTrialEvent(qorString &trialEvent) const;
  /** Removes the last record, when there is one. */
  void RemoveLastTrialEvent();

  /** From another audit trail: copies the name and appends copies of its records. */
  qorResult DeepCopy(const qorAttribute *other) override;

  /** The name, then the fields of every record as sibling elements, record after record. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Appends the stored records; 1 when the name or a field of a record is missing. */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  struct Record
  {
    qorString TrialEvent;
    qorString Operation;
    qorString Parameters;
    qorString Date;
    qorString Application;
    qorString OperatorID;
    qorString IsNatural;
  };

  qorAttributeTraceability() = default;

  std::vector<Record> m_Records;
};

#endif
