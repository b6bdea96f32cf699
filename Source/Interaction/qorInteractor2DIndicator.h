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

  /** Removes the last indicator with its pieces and label; the listener hears a camera update. */
  void UndoMeasure();

  /** The state of the indicator in progress, 0 to 3, shared by the class. */
  static int GetClickCounter();

protected:
  qorInteractor2DIndicator();
  ~qorInteractor2DIndicator() override;

  void OnLeftButtonDown(qorEventInteraction *event) override;
  void OnLeftButtonUp(qorEventInteraction *event) override;
  void OnRightButtonDown(qorEventInteraction *event) override { OnLeftButtonDown(event); }
  void OnRightButtonUp(qorEventInteraction *event) override { OnLeftButtonUp(event); }
  void OnMove(qorEventInteraction *event) override;
  /** Hold and release the measuring button; nothing is passed on. */
  void ForwardButtonDown(qorEventInteraction *) override { m_ButtonHeld = true; }
  void ForwardButtonUp(qorEventInteraction *) override { m_ButtonHeld = false; }

  void TrackMeasurePoint(double x, double y);
  /** The label reads "Label" at the point; pending while it sits at the arrow's end. */
  void PlaceIndicatorLabel(const double anchor[3], bool pending);

  vtkWeakPointer<vtkRenderer> m_SecondRenderer;
};

#endif
