#ifndef appGui_h
#define appGui_h

#include "qorGUI.h"
#include "qorIds.h"

/**
  The panel builder of the planning panels that hold lists: a double click on any list box
  inside, its own or that of a panel added to it, reaches the listener as the event
  `LIST_DOUBLE_CLICK` with the panel as sender, so a page can take it as its default button.
*/
class appGui : public qorGUI
{
public:
  /** The id of the double-click event. */
  static constexpr int LIST_DOUBLE_CLICK = MINID + 32;

  explicit appGui(qorObserver *listener);

private:
  void OnListDoubleClick(wxCommandEvent &event);
};

#endif
