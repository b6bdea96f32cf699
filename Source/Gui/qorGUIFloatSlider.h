#ifndef qorGUIFloatSlider_h
#define qorGUIFloatSlider_h

#include <wx/slider.h>

/**
  A slider over a real range. The range is snapped to a "nice" step (1, 2 or 5 times a power
  of ten) so that about the wanted number of steps covers it; the native slider runs over the
  positions 0..maximum position.
*/
class qorGUIFloatSlider : public wxSlider
{
public:
  qorGUIFloatSlider();
  qorGUIFloatSlider(wxWindow *parent,
                    wxWindowID id,
                    double value,
                    double minimum,
                    double maximum,
                    const wxPoint &position = wxDefaultPosition,
                    const wxSize &size = wxDefaultSize,
                    long style = wxSL_HORIZONTAL);

  /** Snaps the range to the current number of steps and resets the native range. */
  void SetRange(double minimum, double maximum);
  void SetRangeAndValue(double minimum, double maximum, double value);
  /** Re-snaps the current range to `n` steps; the slider is not moved. */
  void SetNumberOfSteps(int n);
  int GetNumberOfSteps() const { return m_NumberOfSteps; }
  /** Clamps and snaps the value and moves the thumb to the nearest position. */
  void SetValue(double value);
  /** The value of the thumb's position: minimum + position x step. */
  double GetValue();

  double GetMinimum() const { return m_Min; }
  double GetMaximum() const { return m_Max; }
  double GetStep() const { return m_Step; }
  int GetMaximumPosition() const { return m_MaximumPosition; }

  /** 1, 2 or 5 times a power of ten, with the sign of x, not above |x| (x = 0 gives 1). */
  static double NiceStep(double x);
  /** Snaps [minimum, maximum] inwards onto multiples of the nice step for `steps` steps. */
  static void SnapRange(double &minimum, double &maximum, double &step, int steps);

private:
  void ApplyRange(double minimum, double maximum);

  int m_NumberOfSteps = 50;
  int m_MaximumPosition = 1;
  double m_Value = 0;
  double m_Step = 1;
  double m_Max = 1;
  double m_Min = 0;

  wxDECLARE_DYNAMIC_CLASS(qorGUIFloatSlider);
};

#endif
