/*
 * Sits in a control's chain of event handlers and hands its mouse events to a check tree before
 * the control gets them. The event table maps each kind of mouse event to one of four methods, and
 * PassToTree calls the chosen check-tree member through a member pointer. Left press, left release
 * and right release each have two entries (OnMouseDown, OnLeftUp or OnRightUp first, then
 * OnMouseEvent), so the second entry runs only if the first one skipped.
 */
#include "qorGUICheckTreeEvtHandler.h"

#include "qorGUICheckTree.h"

wxIMPLEMENT_DYNAMIC_CLASS(qorGUICheckTreeEvtHandler, wxEvtHandler);

// A handler that skips the event lets the next matching entry run, and at last the control.
wxBEGIN_EVENT_TABLE(qorGUICheckTreeEvtHandler, wxEvtHandler)
  EVT_LEFT_DOWN(qorGUICheckTreeEvtHandler::OnMouseDown)
  EVT_RIGHT_UP(qorGUICheckTreeEvtHandler::OnRightUp)
  EVT_LEFT_UP(qorGUICheckTreeEvtHandler::OnLeftUp)
  EVT_LEFT_DOWN(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_LEFT_UP(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_LEFT_DCLICK(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_MIDDLE_DOWN(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_MIDDLE_UP(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_MIDDLE_DCLICK(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_RIGHT_DOWN(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_RIGHT_UP(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_RIGHT_DCLICK(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_MOTION(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_LEAVE_WINDOW(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_ENTER_WINDOW(qorGUICheckTreeEvtHandler::OnMouseEvent)
  EVT_MOUSEWHEEL(qorGUICheckTreeEvtHandler::OnMouseEvent)
wxEND_EVENT_TABLE()

void qorGUICheckTreeEvtHandler::PassToTree(wxMouseEvent &event,
                                           void (qorGUICheckTree::*handler)(wxMouseEvent &))
{
  // With no tree the event is skipped, so the control handles it as if this handler were absent.
  // With a tree, the tree's handler decides whether the event goes on.
  if (m_Tree)
  {
    (m_Tree->*handler)(event);
  }
  else
  {
    event.Skip();
  }
}

void qorGUICheckTreeEvtHandler::OnMouseDown(wxMouseEvent &event)
{
  PassToTree(event, &qorGUICheckTree::OnMouseDown);
}

void qorGUICheckTreeEvtHandler::OnRightUp(wxMouseEvent &event)
{
  PassToTree(event, &qorGUICheckTree::OnContextMenu);
}

void qorGUICheckTreeEvtHandler::OnLeftUp(wxMouseEvent &event)
{
  // A release on the tree's icon is not skipped, so neither the OnMouseEvent entry after it nor
  // the control sees it. Any other release, or any release with no tree, goes on.
  if (!m_Tree || !m_Tree->IsOnIcon(event.GetPosition()))
  {
    event.Skip();
  }
}

void qorGUICheckTreeEvtHandler::OnMouseEvent(wxMouseEvent &event)
{
  PassToTree(event, &qorGUICheckTree::OnMouseEvent);
}
