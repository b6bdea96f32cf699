#ifndef qorVMEPolyline_h
#define qorVMEPolyline_h

#include "qorVMEGeneric.h"

class vtkPolyData;

/**
  A node holding lines (polygonal data made of line cells only) over time, drawn by the
  polyline pipe with a surface material under the attribute name "MaterialAttributes".
*/
class qorVMEPolyline : public qorVMEGeneric
{
  qorTypeMacro(qorVMEPolyline, qorVMEGeneric);

public:
  /** A polyline output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipePolyline"); }

  /**
    Polygonal data without vertex cells, polygons or triangle strips (lines only, or no cells
    at all); anything else, null included, is refused (1) silently.
  */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  /** Any polygonal data, without the line-only test (the vector node narrows it). */
  virtual qorResult SetData(vtkPolyData *data, double t, int mode = DATA_COPY);

  /** The tree picture of polyline nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEPolyline() = default;

  /** Gives the node its material when it has none. */
  qorResult InternalInitialize() override;
};

#endif
