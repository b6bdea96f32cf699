#ifndef qorDialogFileChooser_h
#define qorDialogFileChooser_h

#include "qorFileChooser.h"

/** The GUI library's file dialogs; they show on the GUI thread only. */
class qorDialogFileChooser : public qorFileChooser
{
public:
  std::vector<std::string> Choose(const Request &request) override;
};

#endif
