#ifndef qorPipeSelectionOutline_h
#define qorPipeSelectionOutline_h

#include <vtkSmartPointer.h>

class vtkActor;
class vtkAlgorithmOutput;
class vtkDataObject;
class vtkProp;

/**
  The white corners that pipes show around their node's drawing while the node is selected:
  unpickable and hidden until the pipe's `Select`.
*/
class qorPipeSelectionOutline
{
public:
  /** Draws the lines a corner filter makes, in white, unlit and as wireframe. */
  static vtkSmartPointer<vtkActor> Make(vtkAlgorithmOutput *corners);
  /** The same over the corners of the data's box. */
  static vtkSmartPointer<vtkActor> MakeAround(vtkDataObject *data);
  /** Shows the outline for a selected node, only while the node's own drawing is visible. */
  static void Select(vtkActor *outline, vtkProp *drawing, bool select);
};

#endif
