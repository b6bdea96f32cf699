#ifndef qorLogicChoosers_h
#define qorLogicChoosers_h

#include <memory>

class qorEvent;
class qorGUIMaterialChooser;
class qorLogicWithManagers;
class qorVME;

/**
  The choosers the logic opens for the managers and the user: nodes chosen or found through
  the side bar, when there is one, and a node's material.
*/
class qorLogicChoosers
{
public:
  explicit qorLogicChoosers(qorLogicWithManagers &logic);
  ~qorLogicChoosers();
  qorLogicChoosers(const qorLogicChoosers &) = delete;
  qorLogicChoosers &operator=(const qorLogicChoosers &) = delete;

  /**
    Lets the user choose the nodes the event's accept function takes, under the event's text
    as title; the event carries the answer (all chosen nodes when its flag asks for several).
  */
  void ChooseNodes(qorEvent &event);
  void FindNode();
  /** Lets the user change the node's material; true when it changed. */
  bool ChooseMaterial(qorVME *node);
  /** The material chooser goes; the next choice makes a new one. */
  void CloseMaterialChooser();

private:
  qorLogicWithManagers &m_Logic;
  std::unique_ptr<qorGUIMaterialChooser> m_MaterialChooser;
};

#endif
