#ifndef appVMEOutputProsthesis_h
#define appVMEOutputProsthesis_h

#include "qorVMEOutputSurface.h"

/** The output of prosthesis and component nodes: their polygonal data. */
class appVMEOutputProsthesis : public qorVMEOutputSurface
{
  qorTypeMacro(appVMEOutputProsthesis, qorVMEOutputSurface);

public:
  /** Brings the node's data up to date through the output, then updates the node. */
  void Update() override;
  /** The surface output's panel, brought up to date when the node has data. */
  qorGUI *CreateGui() override;

protected:
  appVMEOutputProsthesis() = default;
};

#endif
