#ifndef qorAxes_h
#define qorAxes_h

#include <vtkActor2D.h>    // For the inline getter of the triad
#include <vtkCoordinate.h> // For the inline getter of the triad
#include <vtkSmartPointer.h>

class qorVME;
class vtkAxes;
class vtkCallbackCommand;
class vtkLookupTable;
class vtkObject;
class vtkPolyDataMapper2D;
class vtkProp;
class vtkQORAnnotatedCubeActor;
class vtkQORGlobalAxesHeadActor;
class vtkQOROrientationMarkerWidget;
class vtkRenderer;

/**
  The orientation marker of a view or of a node, of one of three kinds:
  - a triad of red, green and blue axes drawn as flat lines. Without a node it is the world
    triad, a 40 x 40 pixel marker in the lower left corner that turns with the camera; with a
    node it sits on the node, posed by the node's absolute matrix, its axes one eighth of the
    node's data diagonal long. It starts hidden and is never pickable;
  - an annotated cube naming the patient directions, in the lower left corner (0, 0, 0.4,
    0.4 of the window);
  - a head model, in the lower right corner (0.75, 0, 1, 0.25), posed by the node when there
    is one. Without its model file the user is told and no marker is shown.
  The cube and the head turn with the camera of the renderer's window and need that window's
  interactor. GUI thread only.
*/
class qorAxes
{
public:
  /** Marker kinds. */
  enum
  {
    TRIAD = 0,
    CUBE,
    HEAD
  };

  /** Adds the marker to the renderer; the node may be null. */
  qorAxes(vtkRenderer *renderer, qorVME *node = nullptr, int kind = TRIAD);
  /** Takes the marker out of the renderer and its window. */
  virtual ~qorAxes();
  qorAxes(const qorAxes &) = delete;
  qorAxes &operator=(const qorAxes &) = delete;

  /** Shows or hides the triad or the cube; the head stays as it is. */
  void SetVisibility(bool show);

  int GetKind() const { return m_Kind; }
  /** The triad's actor; null for the other kinds. */
  vtkActor2D *GetActor() const { return m_Actor; }
  /** The coordinate that places the triad's points; null for the other kinds. */
  vtkCoordinate *GetCoordinate() const { return m_Coordinate; }
  /** The widget showing the cube or the head; null for the triad and a head without model. */
  vtkQOROrientationMarkerWidget *GetOrientationMarker() const;
  vtkQORAnnotatedCubeActor *GetCube() const;
  vtkQORGlobalAxesHeadActor *GetHead() const;

private:
  /** The camera moves without touching the mapper: have it place the points again. */
  static void OnRenderStart(vtkObject *caller, unsigned long eventId, void *clientData, void *);
  void MakeTriad(qorVME *node);
  void MakeHead(qorVME *node);
  /** Shows the marker prop through the widget in the viewport of the renderer's window. */
  void ShowInCorner(vtkProp *marker, const double viewport[4]);

  vtkRenderer *m_Renderer;
  vtkSmartPointer<vtkAxes> m_Axes;
  vtkSmartPointer<vtkPolyDataMapper2D> m_Mapper;
  vtkSmartPointer<vtkCoordinate> m_Coordinate;
  vtkSmartPointer<vtkActor2D> m_Actor;
  vtkSmartPointer<vtkLookupTable> m_LookupTable;
  vtkSmartPointer<vtkCallbackCommand> m_RenderStart;
  unsigned long m_RenderStartTag = 0;
  int m_Kind;
  vtkSmartPointer<vtkQOROrientationMarkerWidget> m_OrientationMarker;
  vtkSmartPointer<vtkQORAnnotatedCubeActor> m_Cube;
  vtkSmartPointer<vtkQORGlobalAxesHeadActor> m_Head;
};

#endif
