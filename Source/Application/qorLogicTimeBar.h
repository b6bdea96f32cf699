#ifndef qorLogicTimeBar_h
#define qorLogicTimeBar_h

#include <memory>

class qorGUISettingsTimeBar;
class qorGUITimeBar;
class qorLogicWithManagers;

/**
  The logic's time bar with its settings page: docked at the bottom of the main frame, it spans
  the tree's time range and shows only while the tree varies in time; a time it sets moves the
  tree and re-renders the views (only the selected one when the page says so).
*/
class qorLogicTimeBar
{
public:
  explicit qorLogicTimeBar(qorLogicWithManagers &logic);
  ~qorLogicTimeBar();
  qorLogicTimeBar(const qorLogicTimeBar &) = delete;
  qorLogicTimeBar &operator=(const qorLogicTimeBar &) = delete;

  /** The settings page, which tells the logic of its changes. */
  void CreateSettings();
  /** The bar, docked at the bottom of the main frame and reading the settings page. */
  void Create();
  /** Forgets the bar, which goes with the main frame, later than the page it reads. */
  void Forget();

  /** Moves the tree to the time and re-renders. */
  void SetTime(double time);
  /** The bar spans the tree's time range; it shows only when the tree varies in time. */
  void UpdateBounds();

  /** @name Null until made; the bar also after `Forget` */
  ///@{
  qorGUITimeBar *GetBar() const { return m_Bar; }
  qorGUISettingsTimeBar *GetSettings() const { return m_Settings.get(); }
  ///@}

private:
  qorLogicWithManagers &m_Logic;
  /** A window of the main frame. */
  qorGUITimeBar *m_Bar = nullptr;
  std::unique_ptr<qorGUISettingsTimeBar> m_Settings;
};

#endif
