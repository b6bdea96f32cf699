#ifndef qorGUIPanelStack_h
#define qorGUIPanelStack_h

#include "qorGUIPanel.h"

class wxBoxSizer;

/**
  Shows the top panel of a stack; the panels below are chained through their next-panel
  field. Panels taken off live on, hidden, under the main frame.
*/
class qorGUIPanelStack : public qorGUIPanel
{
public:
  qorGUIPanelStack(wxWindow *parent, wxWindowID id = wxID_ANY,
                   const wxPoint &pos = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                   long style = wxTAB_TRAVERSAL);
  /** The shown panel is not destroyed with the stack: it moves under the main frame. */
  ~qorGUIPanelStack() override;

  /** Shows the panel on top of the current one; nothing for the current panel or null. */
  void Put(qorGUIPanel *panel);
  /** Shows the panel below the current one; nothing when there is none. */
  void Pop();
  qorGUIPanel *GetCurrentPanel() const { return m_CurrentPanel; }

protected:
  void OnSize(wxSizeEvent &event);

  wxBoxSizer *m_Sizer = nullptr;
  qorGUIPanel *m_CurrentPanel = nullptr;

private:
  /** Hides the current panel and moves it under the main frame. */
  void TakeOutCurrent();
  void ShowCurrent();

  wxDECLARE_EVENT_TABLE();
};

#endif
