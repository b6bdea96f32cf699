#ifndef appInteractorPickerOnly_h
#define appInteractorPickerOnly_h

#include "qorInteractorPER.h"

/**
  The router of the planning's picker mode: a left click selects nothing and flies nowhere;
  it reports the point of the picked node's data nearest to the pick, with its id and grey
  value, as `VME_PICKED` up to the observers. Clicks on gizmos or on nothing report nothing.
*/
class appInteractorPickerOnly : public qorInteractorPER
{
  qorTypeMacro(appInteractorPickerOnly, qorInteractorPER);

protected:
  appInteractorPickerOnly() = default;

  void OnLeftButtonDown(qorEventInteraction *event) override;
};

#endif
