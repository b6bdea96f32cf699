#ifndef qorVMEOutputPolylineEditor_h
#define qorVMEOutputPolylineEditor_h

#include "qorVMEOutputVTK.h"

class vtkPolyData;

/** The output of the polyline editor node: its line data; the panel follows each update. */
class qorVMEOutputPolylineEditor : public qorVMEOutputVTK
{
  qorTypeMacro(qorVMEOutputPolylineEditor, qorVMEOutputVTK);

public:
  /** Updates the node, then the panel when there is one. */
  void Update() override;

  /** The node's data as polygonal data; null for other data. */
  virtual vtkPolyData *GetPolylineData();

protected:
  qorVMEOutputPolylineEditor() = default;
};

#endif
