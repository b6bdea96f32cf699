#ifndef qorWizard_h
#define qorWizard_h

#include "qorString.h"

#include <memory>
#include <vector>

class qorObserver;
class qorVME;
class qorWizardBlock;

/**
  Runs the blocks of one wizard, from the block named "START" to "END", a failure the user
  does not carry on from, or a hand-over to another wizard. Every step is reported to the
  listener (the wizard manager): the progress bar shown or hidden, each block about to begin,
  the requests of the blocks and the end with its success. A block with a request waits for
  `Continue`, which the manager calls when the application has done what was asked.
*/
class qorWizard
{
public:
  /** `label` is the menu text; `name` is what a hand-over names. */
  qorWizard(const char *label, const char *name);
  virtual ~qorWizard();
  qorWizard(const qorWizard &) = delete;
  qorWizard &operator=(const qorWizard &) = delete;

  /** Takes the block over; blocks are looked up by name in the order added. */
  void AddBlock(std::unique_ptr<qorWizardBlock> block);

  /** Runs the block named "START"; without one, logs and ends unsuccessfully. */
  void Execute();
  /** The current block's result: go on to its next block, or ask whether to abort. */
  void Continue(bool success);
  /** The first block of that name; logs when there is none. */
  qorWizardBlock *GetBlock(const char *name);
  /** The block that runs, or null. */
  qorWizardBlock *GetCurrentBlock() const { return m_CurrentBlock; }
  /** "Wizard - " and the current block's description. */
  qorString GetDescription() const;

  /** Remembers the node and hands it to the current block. */
  void SetSelectedVME(qorVME *node);
  /** Whether the wizard can start with the node selected; any node in the base. */
  virtual bool Accept(qorVME *node) { return true; }
  /** The parameters of a run; ignored in the base. */
  virtual void SetParameters(const char *parameters) {}

  ///@{
  /** Set by the manager when the wizard is plugged. */
  void SetListener(qorObserver *listener) { m_Listener = listener; }
  void SetMenuPath(const char *path) { m_MenuPath = path; }
  const qorString &GetMenuPath() const { return m_MenuPath; }
  void SetMenuId(int id) { m_MenuId = id; }
  int GetMenuId() const { return m_MenuId; }
  ///@}
  const qorString &GetLabel() const { return m_Label; }
  const qorString &GetName() const { return m_Name; }
  /** Whether the progress bar shows while the wizard runs (default: off). */
  void SetShowProgress(bool show) { m_ShowProgress = show; }
  bool GetShowProgress() const { return m_ShowProgress; }

private:
  /** Begins the current block and continues at once when it asks for nothing. */
  void RunCurrentBlock();
  /** Ends the current block and starts what its next-block text names. */
  void NextBlock();
  /** No current block; hides the progress bar when shown and reports the end. */
  void Finish(bool success);
  void Notify(int id);

  qorObserver *m_Listener = nullptr;
  std::vector<std::unique_ptr<qorWizardBlock>> m_Blocks;
  qorWizardBlock *m_CurrentBlock = nullptr;
  qorString m_MenuPath;
  int m_MenuId = 0;
  qorString m_Label;
  qorString m_Name;
  qorVME *m_SelectedVME = nullptr;
  bool m_ShowProgress = false;
};

#endif
