#ifndef qorVMEPolylineGraph_h
#define qorVMEPolylineGraph_h

#include "qorVMEGeneric.h"

class vtkPolyData;

/**
  A node holding, per time stamp, poly data of lines that form a consistent graph of vertices,
  edges and branches. Data is stored only when it has no other cells and its graph passes the
  self check; refusals go to the log.
*/
class qorVMEPolylineGraph : public qorVMEGeneric
{
  qorTypeMacro(qorVMEPolylineGraph, qorVMEGeneric);

public:
  /** A polyline output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorVisualPipePolylineGraph"); }

  /** Poly data and null go to the poly-data form; other data is refused (1). */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  /** Stores a line graph as the generic node does (0); anything else is refused (1). */
  virtual qorResult SetData(vtkPolyData *data, double t, int mode = DATA_COPY);

protected:
  qorVMEPolylineGraph() = default;
};

#endif
