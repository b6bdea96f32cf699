#ifndef qorOp2DMeasure_h
#define qorOp2DMeasure_h

#include "qorIds.h"
#include "qorOp.h"
#include "qorString.h"

#include <vector>

class qorInteractor2DAngle;
class qorInteractor2DDistance;
class qorInteractor2DIndicator;
class qorInteractor2DMeasure;
class wxListBox;

/**
  Lets the user draw 2-D measures in the views: distances between points or lines, angles by
  lines or by points, and labelled indicator arrows. Three measure interactors do the drawing;
  the one of the chosen measure type is pushed as the positional router of the mouse. The
  panel shows the values, lets the user type a value or a label for the last measure, undo the
  measures in drawing order and keep a list of described values, which the run stores as the
  tag "2D_MEASURE" on the root whichever way it ends. The run always ends cancelled: nothing is
  kept for undo and the drawn measures go with the interactors.
*/
class qorOp2DMeasure : public qorOp
{
  qorTypeMacro(qorOp2DMeasure, qorOp);

public:
  /** The panel's widget ids. */
  enum
  {
    ID_MEASURE_TYPE = MINID + 1,
    ID_PLOT_PROFILE,
    ID_DISTANCE_ENTRY,
    ID_ANGLE_ENTRY,
    ID_INDICATOR_ENTRY,
    ID_UNDO_MEASURE,
    ID_STORE,
    ID_REMOVE,
    ID_MEASURE_LIST
  };
  /** Codes of `m_History`, one per finished measure. */
  enum
  {
    HISTORY_DISTANCE = ID_MEASURE_LIST + 1,
    HISTORY_ANGLE,
    HISTORY_INDICATOR
  };
  /** Measure types, the combo's choices. */
  enum
  {
    POINTS = 0,
    LINES,
    ANGLE_BY_LINES,
    ANGLE_BY_POINTS,
    INDICATOR
  };
  /** Event ids the interactors send: an indicator stored, a distance, an angle. */
  enum
  {
    INDICATOR_EVENT = 1,
    DISTANCE_EVENT = 2,
    ANGLE_EVENT = 3
  };

  explicit qorOp2DMeasure(const char *label = "2DMeasure");
  ~qorOp2DMeasure() override;

  void OnEvent(qorEventBase *event) override;
  std::unique_ptr<qorOp> Copy() override;
  /** Pushes the distance interactor, builds the panel and lists the root's stored entries. */
  void OpRun() override;
  /** Stores the list on the root, pops and releases the interactors, sends `result`. */
  void OpStop(int result) override;
  /** True when the listener answers that a view is selected; the node is not looked at. */
  bool Accept(qorVME *node) override;

  ///@{
  /** What the panel shows and the run keeps (for callers and tests). */
  qorInteractor2DDistance *GetDistanceInteractor() const { return m_DistanceInteractor; }
  qorInteractor2DAngle *GetAngleInteractor() const { return m_AngleInteractor; }
  qorInteractor2DIndicator *GetIndicatorInteractor() const { return m_IndicatorInteractor; }
  const qorString &GetDistanceMeasure() const { return m_DistanceMeasure; }
  const qorString &GetAngleMeasure() const { return m_AngleMeasure; }
  const qorString &GetSupplementaryAngle() const { return m_SupplementaryAngle; }
  int GetMeasureType() const { return m_MeasureType; }
  const std::vector<int> &GetHistory() const { return m_History; }
  wxListBox *GetMeasureList() const { return m_MeasureList; }
  ///@}
  ///@{
  /** The entry fields' texts and the next description, as the panel sets them. */
  void SetDistanceText(const char *text) { m_DistanceText = text; }
  void SetAngleText(const char *text) { m_AngleText = text; }
  void SetIndicatorText(const char *text) { m_IndicatorText = text; }
  const qorString &GetDistanceText() const { return m_DistanceText; }
  const qorString &GetAngleText() const { return m_AngleText; }
  const qorString &GetIndicatorText() const { return m_IndicatorText; }
  ///@}
  /** The chosen measure type, as the combo sets it before the panel reports it. */
  void SetMeasureType(int type) { m_MeasureType = type; }

  /** Shows the measure list's texts, in order. */
  std::vector<std::string> GetListEntries() const;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  /**
    Removes the measures in progress, hides the panel, pops the router, releases the
    interactors (their drawings go with them) and sends `result`.
  */
  void EndRun(int result);
  /** True when the distance or the indicator interactor waits for a label; then tells the user. */
  bool LabelPendingTold();
  /** Whether any interactor holds a finished measure. */
  bool AnyMeasure() const;
  /** Pops the router and pushes the interactor, becoming its listener. */
  void PushInteractor(qorInteractor2DMeasure *interactor);
  /** The panel shows the members' values again. */
  void Refresh();
  /** Enables a panel control when there is a panel. */
  void EnableWidget(int id, bool enable);
  /** Reacts to a chosen measure type. */
  virtual void OnMeasureTypeChosen();
  /** Appends a described entry to the list, asking for the description. */
  void StoreDescription();
  ///@{
  /** The interactor's last value rounded to two decimals, "%.2f"; "0" without one. */
  qorString LastDistanceText() const;
  qorString LastAngleText() const;
  ///@}
  /** The text the value events write: the value rounded to two decimals. */
  static double Round2(double value);
  static qorString FormatValue(const char *format, double value);

  qorSmartPointer<qorInteractor2DDistance> m_DistanceInteractor;
  qorSmartPointer<qorInteractor2DAngle> m_AngleInteractor;
  qorSmartPointer<qorInteractor2DIndicator> m_IndicatorInteractor;
  qorString m_DistanceMeasure = "0";
  qorString m_AngleMeasure = "0";
  qorString m_SupplementaryAngle = "0";
  qorString m_MeasureDescription;
  int m_MeasureType = POINTS;
  std::vector<int> m_FirstMeasureType;
  wxListBox *m_MeasureList = nullptr;
  int m_GenerateHistogram = 0;
  qorString m_DistanceText;
  qorString m_AngleText;
  qorString m_IndicatorText;
  double m_ManualValue = 0;
  std::vector<int> m_History;

private:
  /** "ok", "cancel" and the ends of run: the run is cancelled unless a label is awaited. */
  void CancelUnlessLabelPending();
  void OnPlotProfile();
  void OnIndicatorEntry();
  void OnDistanceEntry();
  void OnAngleEntry();
  void OnUndoMeasure();
  void OnRemove();
  void OnIndicatorEvent();
  void OnDistanceEvent(double value);
  void OnAngleEvent(double value);
};

#endif
