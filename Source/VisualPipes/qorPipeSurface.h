#ifndef qorPipeSurface_h
#define qorPipeSurface_h

#include "qorPipeGenericPolydata.h"

/**
  Draws the polygonal data of a surface-like node (surfaces, parametric surfaces, probers,
  maps) as the generic polydata pipe does. Nodes whose output is not a surface output have
  nothing to draw: the pipe shows an empty surface.
*/
class qorPipeSurface : public qorPipeGenericPolydata
{
  qorTypeMacro(qorPipeSurface, qorPipeGenericPolydata);

protected:
  qorPipeSurface() = default;

  /** The surface output's polydata, the object the node keeps up to date. */
  vtkPolyData *GetInputAsPolyData() override;
};

#endif
