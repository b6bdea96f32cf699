#ifndef qorGUITransformMouse_h
#define qorGUITransformMouse_h

#include "qorGUITransformInterface.h"
#include "qorIds.h"
#include "qorSmartPointer.h"

class qorInteractor;
class qorInteractorCompositorMouse;
class qorInteractorGenericMouse;

/**
  The panel that moves a node with the mouse: while it lives and is enabled, the node's
  behaviour is a mouse compositor whose left button rotates like a trackball, middle button
  translates in the view plane and left button with Ctrl rolls about the line of sight. Two
  combo boxes choose the rotation and the translation constraints. Every step of the
  behaviours goes to the listener, with this panel as sender, and the listener moves the
  node. Destroyed or disabled, it gives the node its previous behaviour back.
*/
class qorGUITransformMouse : public qorGUITransformInterface
{
public:
  /** Widget ids of the two combo boxes. */
  enum
  {
    ID_ROTATION_CONSTRAINT = MINID,
    ID_TRANSLATION_CONSTRAINT
  };

  /** Builds the behaviours, the panel unless in test mode, and installs the compositor. */
  qorGUITransformMouse(qorVME *input, qorObserver *listener = nullptr, bool testMode = false);
  ~qorGUITransformMouse() override;

  /**
    `DRAG_TRANSFORM` goes to the listener from this panel; the combo boxes set the
    constraints; every other event goes to the listener as it came.
  */
  void OnEvent(qorEventBase *event) override;

  /** The combo boxes follow (not in test mode); the node gets the compositor or its old one. */
  void EnableWidgets(bool enable) override;

  /** The node's behaviour becomes the compositor. */
  void AttachInteractorToVme();
  /** The node gets the behaviour it had before the panel. */
  void DetachInteractorFromVme();

  qorInteractorCompositorMouse *GetCompositor() const { return m_Compositor; }
  qorInteractor *GetPreviousBehavior() const { return m_PreviousBehavior; }

protected:
  void CreateGui() override;
  void RefreshRefSys() override;

  /** The rotation, translation and view-normal rotation behaviours in their start frames. */
  void CreateBehaviors();
  /** The rotation constraint of the choice, about the reference node's frame. */
  void SetRotationConstraint(int choice);
  /** The translation constraint of the choice, in the reference node's frame. */
  void SetTranslationConstraint(int choice);

  qorInteractor *m_PreviousBehavior;
  qorSmartPointer<qorInteractorCompositorMouse> m_Compositor;
  qorInteractorGenericMouse *m_RotationBehavior = nullptr;
  qorInteractorGenericMouse *m_TranslationBehavior = nullptr;
  qorInteractorGenericMouse *m_ViewNormalRotationBehavior = nullptr;
  int m_RotationConstraintChoice = 3;
  int m_TranslationConstraintChoice = 3;
};

#endif
