#ifndef qorLogicWindowLayout_h
#define qorLogicWindowLayout_h

#include <string>

class qorLogicWithManagers;

/**
  The main frame's layout: its place, size and the panes shown, kept in the layout file
  ("layout.mly" in the user's data folder, an MLY document of version 2.0), and the panes
  shown or hidden from the View menu.
*/
class qorLogicWindowLayout
{
public:
  explicit qorLogicWindowLayout(qorLogicWithManagers &logic);
  qorLogicWindowLayout(const qorLogicWindowLayout &) = delete;
  qorLogicWindowLayout &operator=(const qorLogicWindowLayout &) = delete;

  /**
    Places the main frame and shows its panes as the layout file says; without a readable
    layout the frame fills the work area of its screen.
  */
  void Restore();
  /** Writes the main frame's place, size and pane visibility to the layout file. */
  void Save();
  /** The layout file. */
  static std::string GetLayoutFileName();

  /** Toggles the visibility of a docked pane. */
  void TogglePane(const char *name);
  /** The tool bar's pane and the wizard's progress panes beside it. */
  void ToggleToolBar();

private:
  qorLogicWithManagers &m_Logic;
};

#endif
