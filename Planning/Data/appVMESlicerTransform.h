#ifndef appVMESlicerTransform_h
#define appVMESlicerTransform_h

#include "qorIdFactory.h"
#include "qorSmartPointer.h"
#include "qorVMESlicer.h"

class appInteractorSlicerCompositorMouse;
class qorInteractorGenericMouse;
class qorMatrix;
class qorVMEGroup;

/**
  The planning's cutting plane: a slicer whose plane the user turns (left button, about the
  view's depth axis) and moves (middle button, in the view plane) with the mouse. The first
  pre-update in a tree with a linked volume makes its mouse compositor, the node's behaviour,
  and a hidden child group, which is never stored; leaving the tree drops the compositor and
  its behaviours. Each drag step moves the node's world pose after
  its current one, and every drag event tells the tree that the slicer moved and re-renders
  the views. While locked the node ignores the drags. It stores nothing beyond the slicer's.
*/
class appVMESlicerTransform : public qorVMESlicer
{
  qorTypeMacro(appVMESlicerTransform, qorVMESlicer);

public:
  /** Sent up the tree, and by the panel that places the plane, whenever the slicer moved. */
  qorIdFactoryDeclareIdAccessor(GetSlicerMovedId)

  /** Clears the behaviour before the compositor goes. */
  ~appVMESlicerTransform() override;

  ///@{
  /** Drags leave the pose alone and send nothing (default: off). */
  void SetInteractionLocked(bool locked) { m_InteractionLocked = locked; }
  bool GetInteractionLocked() const { return m_InteractionLocked; }
  ///@}

  /** An empty panel, made once: the slicer's volume button is not offered here. */
  qorGUI *CreateGui() override;
  /** The two behaviours' drags move the node; the rest is the slicer's. */
  void OnEvent(qorEventBase *event) override;

  /** @name Made at the first pre-update with a linked volume; null before */
  ///@{
  appInteractorSlicerCompositorMouse *GetSlicerCompositor() const { return m_SlicerCompositor; }
  qorInteractorGenericMouse *GetRotateBehavior() const { return m_RotateBehavior; }
  qorInteractorGenericMouse *GetTranslateBehavior() const { return m_TranslateBehavior; }
  qorVMEGroup *GetHiddenGroup() const { return m_HiddenGroup; }
  ///@}

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  appVMESlicerTransform();

  /** The slicer's pre-update, then, once a volume is linked, the behaviours. */
  void InternalPreUpdate() override;
  /**
    Out of the tree the behaviours go: they hold the node, which holds them, so neither would
    ever be freed, nor the volume data the node's pipes read. The next pre-update in a tree
    makes them again.
  */
  void InternalDetached() override;
  /** The compositor, the hidden group when there is none yet, and the two behaviours. */
  void InstallBehaviors();

  qorSmartPointer<appInteractorSlicerCompositorMouse> m_SlicerCompositor;
  qorInteractorGenericMouse *m_RotateBehavior = nullptr;
  qorInteractorGenericMouse *m_TranslateBehavior = nullptr;
  qorSmartPointer<qorVMEGroup> m_HiddenGroup;
  /** The frame of the behaviours' constraints and pivots: the centre of the node's bounds. */
  qorSmartPointer<qorMatrix> m_BehaviorFrame;
  bool m_InteractionLocked = false;
};

#endif
