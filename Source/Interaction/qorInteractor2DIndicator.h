#ifndef qorInteractor2DIndicator_h
#define qorInteractor2DIndicator_h

#include "qorInteractor2DMeasure.h"

class vtkRenderer;

/**
  Places labelled arrows in a parallel view: a drag with the left or the right button draws
  the arrow, pointing where the drag ended; a click then places its label, which reads
  "Label" until the application sets its text. The label is pending between the two, and
  clicks in other renderers are ignored meanwhile. An indicator has no value: the listener
  hears event 1 with true when one is stored. Only one indicator is in progress in the
  program at a time: the state is shared by every object of the class.
*/
class qorInteractor2DIndicator : public qorInteractor2DMeasure
{
  qorTypeMacro(qorInteractor2DIndicator, qorInteractor2DMeasure);

public:
  /** Event id of a stored indicator. */
  static constexpr int INDICATOR_STORED = 1;
  /** The pieces of an indicator, in the order `GetMeasureActor` counts them. */
  enum
  {
    SHAFT = 0,
    HEAD,
    TIP
  };

  /** The state of the indicator in progress, 0 to 3, shared by the class. */
  static int GetClickCounter();

protected:
  qorInteractor2DIndicator();
  ~qorInteractor2DIndicator() override = default;

  /** While the label is pending, clicks in other renderers are ignored. */
  bool TakesPointsIn(vtkRenderer *renderer) override;
  void TrackNextPoint(const double p[3]) override;
  /** The label follows the arrow's end, then the point it is placed at. */
  void UpdateProgress() override;
  /** The shaft, a head at the arrow's end and the label's point. */
  std::vector<Piece> BuildMeasure() override;
  /** Tells the listener with `INDICATOR_STORED`. */
  void OnMeasureStored() override;

  /** The label reads "Label" at the point; pending while it sits at the arrow's end. */
  void PlaceIndicatorLabel(const double anchor[3], bool pending);

  vtkWeakPointer<vtkRenderer> m_SecondRenderer;
};

#endif
