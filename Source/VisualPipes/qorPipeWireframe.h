#ifndef qorPipeWireframe_h
#define qorPipeWireframe_h

class jyaMaterial;
class qorGUI;
class vtkActor;

/**
  The wireframe mode of the pipes that draw faces with their element edges over them: the
  faces' property turns to wire or back to surface, the material keeps that representation,
  and the edges show only over a surface.
*/
class qorPipeWireframe
{
public:
  /**
    `material` may be null; `showEdges` is whether the edges are asked for. A panel, when
    there is one, enables its thickness row in wireframe and its edges row over a surface.
  */
  static void Apply(vtkActor *faces,
                    vtkActor *edges,
                    jyaMaterial *material,
                    bool wireframe,
                    bool showEdges,
                    qorGUI *gui,
                    int thicknessRow,
                    int edgesRow);
};

#endif
