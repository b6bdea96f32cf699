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
  /**
    Draws the lines a corner filter makes, in white, unlit and as wireframe, with `outline`
    (default: a new plain actor).
  */
  static vtkSmartPointer<vtkActor> Make(vtkAlgorithmOutput *corners, vtkActor *outline = nullptr);
  /** The same over the corners of the data's box. */
  static vtkSmartPointer<vtkActor> MakeAround(vtkDataObject *data, vtkActor *outline = nullptr);
  /** Shows the outline for a selected node, only while the node's own drawing is visible. */
  static void Select(vtkActor *outline, vtkProp *drawing, bool select);
};

#endif
