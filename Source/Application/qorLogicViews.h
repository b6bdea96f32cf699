#ifndef qorLogicViews_h
#define qorLogicViews_h

class qorEvent;
class qorLogicWithManagers;
class qorView;

/**
  What the logic does with the views' frames on the main frame: a new view's frame, the active
  frame allowed to close or not, a frame placed and sized by its view's label, the selected
  view answered, printed, previewed, saved as a picture or kept as a snapshot in the tree, the
  views' and the data tree's context menus, and the side bar and interaction told that a view
  went.
*/
class qorLogicViews
{
public:
  explicit qorLogicViews(qorLogicWithManagers &logic);
  qorLogicViews(const qorLogicViews &) = delete;
  qorLogicViews &operator=(const qorLogicViews &) = delete;

  /** The view manager's selected view; null without one. */
  qorView *GetSelectedView() const;
  /** A new view gets its frame on the main frame. */
  void Created(qorView *view);
  /** The view went: the side bar and the interaction forget it, the commands follow. */
  void Deleted(qorView *view);
  /** The main frame's active view frame, where an operation may forbid closing it. */
  void AllowCloseActiveView(bool allow);
  /** The event carries the selected view (and whether there is one). */
  void AnswerSelectedView(qorEvent &event);
  /** The view labelled by the event's text takes the event's place and size. */
  void Resize(const qorEvent &event);
  /** Prints the selected view, or shows its print preview. */
  void Print(bool preview);
  /** Saves the selected view's picture through a save dialog. */
  void SaveImage(bool compound);
  /** A snapshot of the selected view; a running wizard hears whether it was taken. */
  void TakeSnapshot();
  /** Browses the tree's snapshots. */
  void ManageSnapshots();
  /** Pops the view menu up over the active view frame; node items only with `nodeMenu`. */
  void ShowViewMenu(bool nodeMenu);
  /** Pops up the data tree's menu for the event's node (none when the click missed nodes). */
  void ShowTreeMenu(const qorEvent &event);

private:
  qorLogicWithManagers &m_Logic;
};

#endif
