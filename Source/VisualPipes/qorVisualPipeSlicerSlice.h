#ifndef qorVisualPipeSlicerSlice_h
#define qorVisualPipeSlicerSlice_h

#include "qorPipe.h"
#include "qorSlicerSlicePipeInterface.h"

#include <vtkSmartPointer.h> // For the owned VTK objects

class vtkActor;
class vtkPlane;
class vtkPolyDataMapper;
class vtkQORFixedCutter;
class vtkSphereSource;

/**
  Draws a slicer in a radiograph view as the borders of its plane: the slicer's polygon is cut
  by two parallel planes, placed by the view just inside the volume's two opposite faces, and
  both cuts are drawn in the slicer's material with a small sphere at the slicer's centre.
  The planes are given in world coordinates and follow the slicer's pose. The view sets the
  two origins and the common normal before `Create`.
*/
class qorVisualPipeSlicerSlice
  : public qorPipe
  , public qorSlicerSlicePipeInterface
{
  qorTypeMacro(qorVisualPipeSlicerSlice, qorPipe);

public:
  /** The panel's "Border" slider. */
  enum
  {
    ID_BORDER = 13239
  };

  /**
    Cuts the slicer's polygon twice and adds the centre sphere; a node without polygonal
    surface data gets no props, a material without texture image no sphere.
  */
  void Create(qorSceneNode *sceneNode) override;
  /** Only remembered: the cuts show no selection. */
  void Select(bool select) override;
  /** One row: the "Border" line width, 1 to 5. */
  qorGUI *CreateGui() override;

  /**
    The common normal of both cutting planes (default: 0, 0, 1); once built, both cuts are
    made again. The three setters ignore null.
  */
  void SetSlice(const double normal[3]);
  /** The origin of the first cutting plane (default: 0, 0, 0); once built, cut 1 is made again. */
  void SetNormal1(const double origin[3]);
  /** The origin of the second cutting plane (default: 0, 0, 0); once built, cut 2 is made again. */
  void SetNormal2(const double origin[3]);
  /** `SetNormal1` with the upper origin, `SetNormal2` with the lower one, then `SetSlice`. */
  void SetSlicerSlices(const double upperOrigin[3],
                       const double lowerOrigin[3],
                       const double normal[3]) override;
  const double *GetNormal() const { return m_Normal; }
  const double *GetOrigin1() const { return m_Origin1; }
  const double *GetOrigin2() const { return m_Origin2; }

  ///@{
  /**
    The width of both cuts' lines, set on the material's property that they share; setting it
    re-renders (default: 1).
  */
  void SetThickness(double thickness);
  double GetThickness() const { return m_Border; }
  ///@}

  /** @name The pipeline, null before `Create` or without surface data */
  ///@{
  vtkActor *GetCutActor(int index) const;
  vtkQORFixedCutter *GetCutter(int index) const;
  vtkSphereSource *GetSphereSource() const;
  vtkActor *GetSphereActor() const;
  ///@}

protected:
  qorVisualPipeSlicerSlice();

  /** The "Border" row sets the line width and re-renders; other rows go to the listener. */
  void OnPanelEvent(int id) override;

  /** Puts the sphere at the centre of the slicer's data. */
  void CentreSphere();
  /** Gives the plane the origin and normal and cuts again. */
  void Recut(vtkPlane *plane, vtkQORFixedCutter *cutter, const double origin[3]);

  vtkSmartPointer<vtkPolyDataMapper> m_CutMapper1;
  vtkSmartPointer<vtkActor> m_CutActor1;
  vtkSmartPointer<vtkPolyDataMapper> m_CutMapper2;
  vtkSmartPointer<vtkActor> m_CutActor2;
  vtkSmartPointer<vtkPlane> m_CutPlane1;
  vtkSmartPointer<vtkPlane> m_CutPlane2;
  vtkSmartPointer<vtkQORFixedCutter> m_Cutter1;
  vtkSmartPointer<vtkQORFixedCutter> m_Cutter2;
  vtkSmartPointer<vtkSphereSource> m_SphereSource;
  vtkSmartPointer<vtkPolyDataMapper> m_SphereMapper;
  vtkSmartPointer<vtkActor> m_SphereActor;
  double m_Border = 1.0;
  double m_Origin1[3] = { 0, 0, 0 };
  double m_Origin2[3] = { 0, 0, 0 };
  double m_Normal[3] = { 0, 0, 1 };
  int m_ScalarVisibility = 0;
};

#endif
