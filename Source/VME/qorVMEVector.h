#ifndef qorVMEVector_h
#define qorVMEVector_h

#include "qorVMEPolyline.h"

/** A polyline node whose data at each time stamp is one segment: two points, no surface cells. */
class qorVMEVector : public qorVMEPolyline
{
  qorTypeMacro(qorVMEVector, qorVMEPolyline);

public:
  qorString GetVisualPipe() override { return qorString("qorPipeVector"); }

  /**
    Polygonal data of exactly two points without polygons, strips or vertex cells (line cells
    are allowed); anything else, null included, is refused (1) silently.
  */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  /** The same test as for any data set. */
  qorResult SetData(vtkPolyData *data, double t, int mode = DATA_COPY) override;

  /** The tree picture of vector nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEVector() = default;
};

#endif
