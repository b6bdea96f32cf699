#ifndef qorPipeLandmarkCloud_h
#define qorPipeLandmarkCloud_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

#include <memory>

class qorGUIMaterialButton;
class qorVMELandmark;
class qorVMELandmarkCloud;
class vtkActor;
class vtkDataSet;
class vtkPolyDataMapper;
class vtkPolyDataNormals;
class vtkQORExtendedGlyph3D;
class vtkQORLandmarkCloudOutlineCornerFilter;
class vtkSphereSource;

/**
  Draws a landmark cloud as one sphere per shown landmark, or a single landmark as one sphere,
  with the node's material; size and smoothness come from the cloud (for a landmark, from the
  cloud it lives in). A selected node shows the corners of the box around all its points,
  grown by the sphere radius. Radius and resolution changes of the cloud apply at once;
  positions and visibilities follow the node's data.
*/
class qorPipeLandmarkCloud : public qorPipe
{
  qorTypeMacro(qorPipeLandmarkCloud, qorPipe);

public:
  /** Panel rows (a cloud's only). */
  enum
  {
    ID_SCALAR_VISIBILITY = 13234,
    ID_RENDERING_DISPLAY_LIST
  };

  /** Builds the spheres of a cloud or a landmark; nothing for other nodes. */
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the outline while selected, if the spheres are visible. */
  void Select(bool select) override;
  /** A cloud's scalar visibility and material; a single landmark gets an empty panel. */
  qorGUI *CreateGui() override;

  /**
    Spheres of the radius and resolution (truncated; the sphere takes a negative radius as 0
    and a resolution below 3 as 3) at the points of the data whose visibility scalar is not 0,
    and the outline of all the points.
  */
  virtual void CreateCloudPipe(vtkDataSet *data, double radius, double resolution);
  /** Takes the spheres and the outline out and lets them go. */
  virtual void RemoveCloudPipe();

  vtkSphereSource *GetSphere() const;
  vtkQORExtendedGlyph3D *GetGlyph() const;
  vtkPolyDataMapper *GetCloudMapper() const;
  vtkActor *GetCloudActor() const;
  vtkQORLandmarkCloudOutlineCornerFilter *GetOutlineFilter() const;
  vtkActor *GetOutlineActor() const;
  int GetScalarVisibility() const { return m_ScalarVisibility; }
  int GetRenderingDisplayList() const { return m_RenderingDisplayList; }

protected:
  qorPipeLandmarkCloud();
  ~qorPipeLandmarkCloud() override;

  /** Panel rows change the mapper; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** The cloud's radius and resolution changes resize and re-tessellate the spheres. */
  void OnNodeEvent(int id) override;

  /** Into the front assembly, or the front renderer in a view without one. */
  void AddToFront(vtkActor *actor);

  vtkSmartPointer<vtkSphereSource> m_Sphere;
  vtkSmartPointer<vtkPolyDataNormals> m_Normals;
  vtkSmartPointer<vtkQORExtendedGlyph3D> m_Glyph;
  vtkSmartPointer<vtkPolyDataMapper> m_CloudMapper;
  vtkSmartPointer<vtkActor> m_CloudActor;
  vtkSmartPointer<vtkQORLandmarkCloudOutlineCornerFilter> m_OutlineFilter;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  qorVMELandmark *m_Landmark = nullptr;
  qorVMELandmarkCloud *m_Cloud = nullptr;
  int m_ScalarVisibility = 0;
  /** Kept for the panel's row; VTK draws without display lists now. */
  int m_RenderingDisplayList = 0;
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
};

#endif
