#ifndef qorVMEPolylineEditor_h
#define qorVMEPolylineEditor_h

#include "qorVMEGeneric.h"

/**
  A node holding line data while it is edited. It stays out of the data tree view (tag
  "VISIBLE_IN_THE_TREE" 0) and out of traversal, so a project is never stored with it; it takes
  any data set, as the generic node does.
*/
class qorVMEPolylineEditor : public qorVMEGeneric
{
  qorTypeMacro(qorVMEPolylineEditor, qorVMEGeneric);

public:
  /** A polyline editor output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipePolylineGraphEditor"); }

protected:
  qorVMEPolylineEditor();
};

#endif
