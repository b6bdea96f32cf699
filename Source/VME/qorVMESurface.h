#ifndef qorVMESurface_h
#define qorVMESurface_h

#include "qorVMEGeneric.h"

class jyaMaterial;
class vtkPolyData;

/**
  A node holding a polygonal surface per time stamp, drawn by the surface pipe with the
  material kept under the attribute name "MaterialAttributes". It takes only surfaces: poly
  data with points and polygons or strips, without vertices and lines.
*/
class qorVMESurface : public qorVMEGeneric
{
  qorTypeMacro(qorVMESurface, qorVMEGeneric);

public:
  /** A surface output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeSurface"); }

  /** The node's material, made (and handed to an existing output) when missing. */
  jyaMaterial *GetMaterial();

  /** Stores a surface as the generic node does; anything else is refused (1) silently. */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  /** The same for poly data, then updates the output to the new data. */
  virtual qorResult SetData(vtkPolyData *data, double t, int mode = DATA_COPY);

  /** The tree picture of surface nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMESurface() = default;

  /** Gives the node its material when it has none and hands it to the output. */
  qorResult InternalInitialize() override;
};

#endif
