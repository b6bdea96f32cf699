#ifndef qorPipeTensorFieldSlice_h
#define qorPipeTensorFieldSlice_h

#include "qorPipeTensorFieldSurface.h"

class vtkPlane;

/**
  Colours the cut of a node's data set by an axis-aligned plane, as the surface pipe colours
  the outer surface. The plane's axis and its position on that axis (in the data's
  coordinates) are chosen on the panel; a new pipe cuts across Z at 0.
*/
class qorPipeTensorFieldSlice : public qorPipeTensorFieldSurface
{
  qorTypeMacro(qorPipeTensorFieldSlice, qorPipeTensorFieldSurface);

public:
  /** Panel rows after the surface's. */
  enum
  {
    ID_SLICE_DIRECTION = 13238,
    ID_SLICE_POSITION_SLIDER,
    ID_SLICE_POSITION
  };

  /** The surface's panel and the plane's rows, also for a node without tensor arrays. */
  qorGUI *CreateGui() override;

  /** @name The plane (defaults: Z axis, position 0), applied by the next update */
  ///@{
  void SetSliceDirection(int axis) { m_SliceDirection = axis; }
  int GetSliceDirection() const { return m_SliceDirection; }
  void SetSlicePosition(double position) { m_SlicePosition = position; }
  double GetSlicePosition() const { return m_SlicePosition; }
  vtkPlane *GetCutPlane() const;
  ///@}

protected:
  qorPipeTensorFieldSlice();
  ~qorPipeTensorFieldSlice() override;

  /** The plane's rows move the cut; other rows as the surface's. */
  void OnPanelEvent(int id) override;

  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;
  /** The position row's range: the data's bounds on the plane's axis; the value stays. */
  void UpdateSlicePositionRange();

  int m_SliceDirection = 2;
  double m_SlicePosition = 0.0;
  vtkSmartPointer<vtkPlane> m_CutPlane;
};

#endif
