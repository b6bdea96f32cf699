#ifndef qorWizardBlock_h
#define qorWizardBlock_h

#include "qorString.h"

class qorVME;

/**
  One step of a wizard. A block is begun once and ended once; it is aborted, before it ends,
  only when it failed and the user chose to carry on. Its request asks the application for
  something (a keyword such as "PAUSE" or "SAVE", or the type name of an operation to run);
  an empty request means the block needs nothing and its success counts at once. Its next
  block names the block that follows, "END", or "WIZARD{" name "}" to hand over to the wizard
  of that name.
*/
class qorWizardBlock
{
public:
  virtual ~qorWizardBlock() = default;

  virtual qorString GetName() = 0;
  virtual qorString GetNextBlock() = 0;
  virtual void SetSelectedVME(qorVME *node) = 0;
  virtual void ExecutionBegin() = 0;
  virtual void ExecutionEnd() = 0;
  virtual void Abort() = 0;
  virtual qorString GetRequest() = 0;
  virtual bool Success() = 0;
  virtual qorString GetDescription() = 0;
};

#endif
