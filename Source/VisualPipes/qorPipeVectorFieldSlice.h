#ifndef qorPipeVectorFieldSlice_h
#define qorPipeVectorFieldSlice_h

#include "qorPipeVectorFieldSurface.h"

#include <wx/weakref.h>

class qorGUIFloatSlider;
class vtkPlane;
class wxTextCtrl;

/**
  Colours, as the surface pipe does, the cut of a node's data by a plane across the X, Y or Z
  axis at a chosen position; the position's controls span the data along that axis.
*/
class qorPipeVectorFieldSlice : public qorPipeVectorFieldSurface
{
  qorTypeMacro(qorPipeVectorFieldSlice, qorPipeVectorFieldSurface);

public:
  /** Panel rows, after the surface's. */
  enum
  {
    ID_SLICE_DIRECTION = 13238,
    ID_SLICE_SLIDER,
    ID_SLICE_POSITION
  };

  qorGUI *CreateGui() override;

  /** @name The cutting plane: its normal axis (0 x, 1 y, 2 z; default 2) and position */
  ///@{
  void SetSliceDirection(int direction) { m_SliceDirection = direction; }
  int GetSliceDirection() const { return m_SliceDirection; }
  void SetSlicePosition(double position) { m_SlicePosition = position; }
  double GetSlicePosition() const { return m_SlicePosition; }
  ///@}
  /** Has the position controls span the data along the direction; the position stays. */
  virtual void UpdateSlicePositionRange();

  vtkPlane *GetCutPlane() const;
  qorGUIFloatSlider *GetPositionSlider() const { return m_PositionSlider; }
  wxTextCtrl *GetPositionEntry() const { return m_PositionEntry; }

protected:
  qorPipeVectorFieldSlice() = default;
  ~qorPipeVectorFieldSlice() override;

  /** The direction and position rows move the cut; other rows as the surface's. */
  void OnPanelEvent(int id) override;

  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;

  int m_SliceDirection = 2;
  double m_SlicePosition = 0.0;
  vtkSmartPointer<vtkPlane> m_CutPlane;
  wxWeakRef<qorGUIFloatSlider> m_PositionSlider;
  wxWeakRef<wxTextCtrl> m_PositionEntry;
};

#endif
