#ifndef qorPipeSelectionOutline_h
#define qorPipeSelectionOutline_h

#include <vtkSmartPointer.h> // For the actor made

class vtkActor;
class vtkAlgorithmOutput;
class vtkDataObject;

/**
  The selection outline of the pipes that show their node's selection: the white corners of
  the bounds of what they draw, lit by ambient light only, not pickable, hidden until the
  pipe is selected.
*/
class qorPipeSelectionOutline
{
public:
  /** The outline of the data object. */
  static vtkSmartPointer<vtkActor> Make(vtkDataObject *data);
  /** The outline of a filter's output, following it. */
  static vtkSmartPointer<vtkActor> Make(vtkAlgorithmOutput *port);
  /** Shows the outline while selected, as long as what it outlines is shown. */
  static void Select(vtkActor *outline, vtkActor *drawn, bool select);
};

#endif
