#ifndef qorGraphEditorPipeInterface_h
#define qorGraphEditorPipeInterface_h

/**
  What the slice view asks of a pipe that edits a polyline graph: the polyline graph editor
  pipe implements it, next to `qorSlicePipeInterface`. The slice view treats a slice pipe as a
  graph editor exactly when it finds this interface on it with `dynamic_cast`: a new editor
  pipe that lacks it is never switched between its states.
*/
class qorGraphEditorPipeInterface
{
public:
  /**
    The editor's selected state, in which its graph is edited, or its unselected state. Not
    the node's selection marks (`qorPipe::Select`).
  */
  virtual void SetSelection(bool selected) = 0;

protected:
  // Pipes are reference counted: nothing deletes one through this interface.
  virtual ~qorGraphEditorPipeInterface() = default;
};

#endif
