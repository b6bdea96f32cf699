#ifndef qorGUICheckTreeEvtHandler_h
#define qorGUICheckTreeEvtHandler_h

#include <wx/event.h>

class qorGUICheckTree;
class wxMouseEvent;

/** Pushed on the check tree's control: hands its mouse events to the check tree first. */
class qorGUICheckTreeEvtHandler : public wxEvtHandler
{
public:
  explicit qorGUICheckTreeEvtHandler(qorGUICheckTree *tree = nullptr) : m_Tree(tree) {}

protected:
  void OnMouseDown(wxMouseEvent &event);
  void OnRightUp(wxMouseEvent &event);
  /** Clicks released over a picture stay with the check tree. */
  void OnLeftUp(wxMouseEvent &event);
  void OnMouseEvent(wxMouseEvent &event);

  qorGUICheckTree *m_Tree;

private:
  /** The tree's handler takes the event; without a tree it goes on to the control. */
  void PassToTree(wxMouseEvent &event, void (qorGUICheckTree::*handler)(wxMouseEvent &));

  wxDECLARE_DYNAMIC_CLASS(qorGUICheckTreeEvtHandler);
  wxDECLARE_EVENT_TABLE();
};

#endif
