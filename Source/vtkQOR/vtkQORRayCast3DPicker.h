#ifndef vtkQORRayCast3DPicker_h
#define vtkQORRayCast3DPicker_h

#include <vtkAbstractPropPicker.h>

class vtkAbstractMapper3D;
class vtkActorCollection;
class vtkAssemblyPath;
class vtkDataSet;
class vtkGenericCell;
class vtkPoints;
class vtkProp3D;
class vtkProp3DCollection;
class vtkTransform;

/**
  Picks what lies on a segment between two world points, as a 3-D tracker's pose defines it:
  the nearest cell, to the first point, of the input data set of any pickable, visible actor,
  level-of-detail prop or volume crossed by the segment within a tolerance (voxels of a
  volume whatever their values). Fully transparent actors are never hit. Every prop hit goes
  into the collections with its own hit point; the nearest becomes the picked path. Every
  cell is tested, so keep segments short and data sets small.
*/
class vtkQORRayCast3DPicker : public vtkAbstractPropPicker
{
public:
  static vtkQORRayCast3DPicker *New();
  vtkTypeMacro(vtkQORRayCast3DPicker, vtkAbstractPropPicker);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  using Superclass::Pick;
  /** Picks along p1-p2 in the renderer; 1 when anything was hit, else 0. */
  int Pick(const double p1[3], const double p2[3], vtkRenderer *renderer);
  /** Window positions are not picked here: always 0. */
  int Pick(double selectionX, double selectionY, double selectionZ, vtkRenderer *renderer) override;

  ///@{
  /** Tolerance as a fraction of the viewport diagonal (default: 0.01). */
  vtkSetMacro(Tolerance, double);
  vtkGetMacro(Tolerance, double);
  ///@}
  /** The tolerance in world units computed by the last pick. */
  vtkGetMacro(PickTolerance, double);
  /** Parametric coordinates of the hit inside the picked cell. */
  vtkGetVectorMacro(PCoords, double, 3);
  /** The hit in the picked prop's own (mapper) coordinates. */
  vtkGetVectorMacro(MapperPosition, double, 3);
  /** The picked prop's mapper and its input; null without a hit. */
  vtkGetObjectMacro(Mapper, vtkAbstractMapper3D);
  vtkGetObjectMacro(DataSet, vtkDataSet);
  /** The picked cell and its sub-id; -1 without a hit. */
  vtkGetMacro(CellId, vtkIdType);
  vtkGetMacro(SubId, int);

  /** Every actor hit by the last pick. */
  vtkActorCollection *GetActors() { return this->Actors; }
  /** Every prop hit by the last pick, and its world hit point at the same index. */
  vtkProp3DCollection *GetProp3Ds() { return this->Prop3Ds; }
  vtkPoints *GetPickedPositions() { return this->PickedPositions; }

protected:
  vtkQORRayCast3DPicker();
  ~vtkQORRayCast3DPicker() override;

  void Initialize() override;
  /**
    The smallest parametric position along p1-p2 (in the prop's frame) at which a cell of the
    mapper's input is hit; marks the hit as picked when it is the nearest so far. 2.0 for a
    data set without cells, VTK_FLOAT_MAX when nothing is hit.
  */
  virtual double IntersectWithLine(const double p1[3],
                                   const double p2[3],
                                   double tol,
                                   vtkAssemblyPath *path,
                                   vtkProp3D *prop,
                                   vtkAbstractMapper3D *mapper);

  vtkGenericCell *Cell;
  int SubId = -1;
  vtkIdType CellId = -1;
  double PCoords[3] = { 0, 0, 0 };
  double CellHitPoint[3] = { 0, 0, 0 };
  double Tolerance = 0.01;
  double MapperPosition[3] = { 0, 0, 0 };
  double PickTolerance = 0;
  vtkAbstractMapper3D *Mapper = nullptr;
  vtkDataSet *DataSet = nullptr;
  double GlobalTMin;
  /** Takes the prop's local frame to the world for the prop being tested. */
  vtkTransform *Transform;
  vtkActorCollection *Actors;
  vtkProp3DCollection *Prop3Ds;
  vtkPoints *PickedPositions;

private:
  vtkQORRayCast3DPicker(const vtkQORRayCast3DPicker &) = delete;
  void operator=(const vtkQORRayCast3DPicker &) = delete;
};

#endif
