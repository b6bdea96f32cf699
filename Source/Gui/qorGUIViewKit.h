#ifndef qorGUIViewKit_h
#define qorGUIViewKit_h

#include "qorObserver.h"
#include "qorServiceClient.h"

#include <wx/weakref.h>

class qorGUI;
class wxWindow;

/**
  The base of the small tools a view carries in its panel (lights, text, camera poses): the
  tool owns its panel, which reports to it, and asks the logic to re-render the views after
  a change. The panel may go with the window that holds it before the tool; the tool then
  forgets it. GUI thread only.
*/
class qorGUIViewKit
  : public qorObserver
  , public qorServiceClient
{
public:
  ~qorGUIViewKit() override;
  qorGUIViewKit(const qorGUIViewKit &) = delete;
  qorGUIViewKit &operator=(const qorGUIViewKit &) = delete;

  /** The tool's panel, for the view's roll-out; null once its window has gone. */
  qorGUI *GetGui() const { return m_Gui; }

protected:
  /** The panel under the parent window, or under the main frame without one. */
  explicit qorGUIViewKit(wxWindow *parent);
  /** Asks the logic, when there is one, to re-render the views. */
  void CameraUpdate();

  /** Null once the window holding the panel has destroyed it. */
  wxWeakRef<qorGUI> m_Gui;
};

#endif
