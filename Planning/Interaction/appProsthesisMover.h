#ifndef appProsthesisMover_h
#define appProsthesisMover_h

#include <memory>
#include <vector>

class appGUITransformMouse;
class appInteractorGenericMouse;
class appOpProsthesisTransform;
class appVMEProsthesis;
class qorEventBase;

/**
  The moves of a prosthesis node: a transform step applied after its pose, the mouse panels
  through which its components drag it, and the recording of each move for undo.
*/
class appProsthesisMover
{
public:
  explicit appProsthesisMover(appVMEProsthesis *node);
  ~appProsthesisMover();
  appProsthesisMover(const appProsthesisMover &) = delete;
  appProsthesisMover &operator=(const appProsthesisMover &) = delete;

  /** See `appVMEProsthesis::ApplyTransformEvent`. */
  void ApplyStep(qorEventBase *event);
  /**
    Ends the move with the node's pose and has the operation manager record it for undo,
    with the node selected.
  */
  void RecordMove(appOpProsthesisTransform &move);

  /** @name The components' mouse panels, the node their listener */
  ///@{
  /** See `appVMEProsthesis::CreateTransformGuis`. */
  void CreatePanels();
  /** Deletes the panels and forgets the move in progress. */
  void RemovePanels();
  /** Whether the components follow the mouse (their panels' compositors are attached). */
  void SetEnabled(bool enabled);
  int GetNumberOfPanels() const { return static_cast<int>(m_Panels.size()); }
  /** The panel of the component at `index`; null outside the range. */
  appGUITransformMouse *GetPanel(int index) const;
  /** The Shift + left behaviour of the component at `index`; null outside the range. */
  appInteractorGenericMouse *GetShiftBehavior(int index) const;
  /** The node's rotation reference becomes the frame of every panel. */
  void ShareRotationRefSys();
  ///@}

  /**
    A drag of a component through its panel: the press starts the pending operation, steps
    move the prosthesis, the release runs the operation. False for other events, and while
    an operation runs.
  */
  bool OnDrag(qorEventBase *event);
  /** Whether a drag is between its press and its release. */
  bool IsMoving() const { return m_Pending != nullptr; }

private:
  appVMEProsthesis *m_Node;
  std::vector<std::unique_ptr<appGUITransformMouse>> m_Panels;
  /** Owned by the panels' compositors. */
  std::vector<appInteractorGenericMouse *> m_ShiftBehaviors;
  /** The move in progress, from the press to the release. */
  std::unique_ptr<appOpProsthesisTransform> m_Pending;
};

#endif
