#ifndef qorGUIHolder_h
#define qorGUIHolder_h

#include "qorGUINamedPanel.h"

class qorGUI;
class qorGUIScrolledPanel;

/**
  Hosts one settings panel at a time in a scrolling area: where the current operation's,
  view's or node's controls appear. A panel taken out lives on, hidden, under the main frame.
*/
class qorGUIHolder : public qorGUINamedPanel
{
public:
  qorGUIHolder(wxWindow *parent, wxWindowID id = wxID_ANY, bool closeButton = false,
               bool hideTitle = false);
  /** The hosted panel is not destroyed with the holder: it moves under the main frame. */
  ~qorGUIHolder() override;

  /** Hosts the panel in place of the current one; false for the hosted panel or null. */
  bool Put(qorGUI *panel);
  /** Takes the hosted panel out; false when none is hosted. */
  bool Remove();
  /** The hosted panel, or null. */
  wxWindow *GetHostedPanel() const;

protected:
  qorGUIScrolledPanel *m_Panel = nullptr;

  wxDECLARE_EVENT_TABLE();
};

#endif
