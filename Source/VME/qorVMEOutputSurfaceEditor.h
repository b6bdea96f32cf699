#ifndef qorVMEOutputSurfaceEditor_h
#define qorVMEOutputSurfaceEditor_h

#include "qorVMEOutputSurface.h"

/**
  The output of the surface editor node: a surface output whose panel shows only the rows of
  every output and follows each update.
*/
class qorVMEOutputSurfaceEditor : public qorVMEOutputSurface
{
  qorTypeMacro(qorVMEOutputSurfaceEditor, qorVMEOutputSurface);

public:
  /** Updates the node, then the panel when there is one. */
  void Update() override;
  /** The panel of every output, without the surface's rows. */
  qorGUI *CreateGui() override;

protected:
  qorVMEOutputSurfaceEditor() = default;
};

#endif
