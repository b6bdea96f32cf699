#ifndef qorPipeSurfaceSlice_h
#define qorPipeSurfaceSlice_h

#include "qorPipeSlice.h"

#include <vtkSmartPointer.h> // For the owned VTK objects

class vtkActor;
class vtkAlgorithm;
class vtkPlane;
class vtkPolyDataMapper;
class vtkQORFixedCutter;
class vtkQORToLinearTransform;
class vtkSphereSource;
class vtkTexture;
class jyaMaterial;

/**
  Draws where the slice plane cuts a surface node, as lines in the node's material. Landmark
  clouds, and landmarks of a cloud, are cut as one sphere per visible landmark. The plane is
  given in world coordinates and follows the node's pose, so the cut stays right when the node
  moves. Slice views move the plane with `SetSlice`, also before `Create`.
*/
class qorPipeSurfaceSlice : public qorPipeSlice
{
  qorTypeMacro(qorPipeSurfaceSlice, qorPipeSlice);

public:
  /** The panel's "Border" slider. */
  enum
  {
    ID_BORDER = 13239
  };

  /**
    Cuts the node's surface, or the spheres of its landmarks; other nodes have nothing to cut
    and get no props.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** Only remembered: the cut shows no selection. */
  void Select(bool select) override;
  /** One row: the "Border" line width, 1 to 5. */
  qorGUI *CreateGui() override;
  /** Stores the plane (a null pointer keeps that value) and cuts again once built. */
  void SetSlice(const double origin[3], const double normal[3]) override;

  ///@{
  /** The width of the cut's lines; setting it re-renders, and needs `Create` (default: 1). */
  void SetThickness(double thickness);
  double GetThickness() const { return m_Border; }
  ///@}

  /** @name The pipeline, null before `Create` or when there is nothing to cut */
  ///@{
  vtkActor *GetActor() const;
  vtkQORFixedCutter *GetCutter() const;
  vtkPlane *GetPlane() const;
  vtkSphereSource *GetSphereSource() const;
  vtkTexture *GetTexture() const;
  ///@}

protected:
  qorPipeSurfaceSlice();

  /** The "Border" row sets the line width and re-renders; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /**
    Pose changes move the plane along, a cloud's radius and sphere resolution re-shape the
    spheres.
  */
  void OnNodeEvent(int id) override;

  /**
    Makes and runs what yields the surface's polygons, or the spheres of the landmarks; null
    for any other node. Also gives the material to draw with, and whether the data is a point
    set.
  */
  vtkSmartPointer<vtkAlgorithm> MakeSource(jyaMaterial *&material, bool &pointSet);
  /** The texture of a texture material: its own image or another node's data. */
  void SetTextureInput(jyaMaterial *material);

  vtkSmartPointer<vtkTexture> m_Texture;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkPlane> m_Plane;
  vtkSmartPointer<vtkQORFixedCutter> m_Cutter;
  vtkSmartPointer<vtkSphereSource> m_SphereSource;
  double m_Border = 1.0;
  int m_ScalarVisibility = 0;
  vtkSmartPointer<vtkQORToLinearTransform> m_Transform;
};

#endif
