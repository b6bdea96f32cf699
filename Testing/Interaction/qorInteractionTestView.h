#ifndef qorInteractionTestView_h
#define qorInteractionTestView_h

#include "qorMatrix.h"
#include "qorView.h"

/**
  A view whose picks answer what the test sets: on a hit, `FindPokedVme` gives the node, prop
  and behaviour set here and `PickAt` the node, both with the picked position set here.
  Counts its pokes, picks and camera updates.
*/
class qorInteractionTestView : public qorView
{
  qorTypeMacro(qorInteractionTestView, qorView);

public:
  void SetBackgroundColor(wxColour) override {}

  bool FindPokedVme(qorDevice *,
                    qorMatrix &pose,
                    vtkProp3D *&prop,
                    qorVME *&node,
                    qorInteractor *&behavior) override
  {
    ++Pokes;
    LastPoseX = pose.GetElements()[3];
    LastPoseY = pose.GetElements()[7];
    if (!Hit)
    {
      return false;
    }
    prop = HitProp;
    node = HitNode;
    behavior = HitBehavior;
    m_PickedVME = HitNode;
    return true;
  }
  bool PickAt(int, int) override
  {
    ++Picks;
    m_PickedVME = HitNode;
    return Hit;
  }
  void CameraUpdate() override { ++CameraUpdates; }

  void SetPickedPosition(double x, double y, double z)
  {
    m_PickedPosition[0] = x;
    m_PickedPosition[1] = y;
    m_PickedPosition[2] = z;
  }

  bool Hit = false;
  qorVME *HitNode = nullptr;
  vtkProp3D *HitProp = nullptr;
  qorInteractor *HitBehavior = nullptr;
  /** The translation of the last poke's pose. */
  double LastPoseX = 0;
  double LastPoseY = 0;
  int Pokes = 0;
  int Picks = 0;
  int CameraUpdates = 0;

protected:
  qorInteractionTestView()
    : qorView("test")
  {
  }
};

#endif
