#ifndef qorVMESurfaceEditor_h
#define qorVMESurfaceEditor_h

#include "qorVMESurface.h"

/**
  A surface node holding a surface while it is edited. It stays out of the data tree view (tag
  "VISIBLE_IN_THE_TREE" 0) and out of traversal, so a project is never stored with it.
*/
class qorVMESurfaceEditor : public qorVMESurface
{
  qorTypeMacro(qorVMESurfaceEditor, qorVMESurface);

public:
  /** A surface editor output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeSurfaceEditor"); }

  /** Poly data goes to the surface node's poly-data form; anything else is refused (1). */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  using qorVMESurface::SetData;

protected:
  qorVMESurfaceEditor();
};

#endif
