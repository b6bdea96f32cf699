#ifndef qorDialogMessagePresenter_h
#define qorDialogMessagePresenter_h

#include "qorMessagePresenter.h"

/**
  The GUI library's message boxes. Boxes are shown on the GUI thread only: a call from
  a worker thread is handed to the GUI thread and does not wait for the answer.
*/
class qorDialogMessagePresenter : public qorMessagePresenter
{
public:
  int Show(const char *message, const char *caption, long style) override;
};

#endif
