#ifndef qorGUIDockManager_h
#define qorGUIDockManager_h

#include <wx/aui/framemanager.h>

class wxMenuBar;

/**
  The docking manager of the main frame. Every pane added with a caption gets a check item
  (command id = the pane window's id) in a menu of the frame's menu bar, ticked while the
  pane is shown.
*/
class qorGUIDockManager : public wxAuiManager
{
public:
  explicit qorGUIDockManager(wxWindow *managedWindow = nullptr,
                             unsigned int flags = wxAUI_MGR_DEFAULT);

  using wxAuiManager::AddPane;
  /** Adds the pane with a check item in the "&View" menu. */
  bool AddPane(wxWindow *window, int direction = wxLEFT, const wxString &caption = wxEmptyString);
  /** Adds the pane with a check item in `menuTitle`, or in its sub-menu `subMenuTitle`. */
  virtual bool AddPane(wxWindow *window, const wxAuiPaneInfo &paneInfo,
                       const wxString &menuTitle, const wxString &subMenuTitle);

  /** Lays out the panes, then ticks every pane's menu item by whether the pane is shown. */
  void Update();

  /**
    Appends a check item for the pane window to the menu (or sub-menu) of that title; nothing
    when the caption is empty or the frame has no such menu.
  */
  void AddMenuItem(wxWindow *window, const wxString &caption, const wxString &menuTitle,
                   const wxString &subMenuTitle);

private:
  wxMenuBar *GetMenuBar() const;
};

#endif
