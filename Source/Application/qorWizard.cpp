/*
 * Drives a wizard as a chain of named blocks. `Execute` finds "START" and runs it. Each block
 * begins, then either continues at once when it has no request, or sends its request to the
 * listener and waits for `Continue`. `NextBlock` reads the finished block's next-block text: "END"
 * finishes with success, "WIZARD{name}" hands over to another wizard, and any other text is looked
 * up among the blocks. `m_CurrentBlock` being null is what makes a `Continue` after the end or
 * after a hand-over do nothing.
 */
#include "qorWizard.h"

#include "qorEvent.h"
#include "qorLog.h"
#include "qorLogicIds.h"
#include "qorMessagePresenter.h"
#include "qorObserver.h"
#include "qorWizardBlock.h"

#include <wx/intl.h>

#include <string>

namespace
{
// A next-block text of "WIZARD{Seg}" hands over to the wizard named "Seg".
const std::string HandOverOpening = "WIZARD{";
} // namespace

qorWizard::qorWizard(const char *label, const char *name)
  : m_Label(label)
  , m_Name(name)
{
}

qorWizard::~qorWizard() = default;

void qorWizard::AddBlock(std::unique_ptr<qorWizardBlock> block)
{
  // Null blocks are dropped.
  if (block)
  {
    m_Blocks.push_back(std::move(block));
  }
}

void qorWizard::Notify(int id)
{
  if (m_Listener)
  {
    qorEvent event(this, id);
    m_Listener->OnEvent(&event);
  }
}

qorWizardBlock *qorWizard::GetBlock(const char *name)
{
  for (const auto &block : m_Blocks)
  {
    // Linear search; with duplicate names the first block added wins.
    if (block->GetName() == name)
    {
      return block.get();
    }
  }
  qorLogMessage("Wizard error: Block:'%s' not fount", name);
  return nullptr;
}

void qorWizard::Execute()
{
  for (const auto &block : m_Blocks)
  {
    if (block->GetName() == "START")
    {
      Notify(m_ShowProgress ? PROGRESSBAR_SHOW : PROGRESSBAR_HIDE);
      m_CurrentBlock = block.get();
      RunCurrentBlock();
      return;
    }
  }
  qorLogMessage("Wizard Error: Wizard has no starting point");
  // Ended as a failure, so that the manager does not wait for a run that never began.
  Finish(false);
}

void qorWizard::RunCurrentBlock()
{
  Notify(WIZARD_UPDATE_TITLE);
  // The selected node is passed before `ExecutionBegin`, so the block starts with it.
  m_CurrentBlock->SetSelectedVME(m_SelectedVME);
  m_CurrentBlock->ExecutionBegin();
  qorString request = m_CurrentBlock->GetRequest();
  // With no request, the block's own `Success` decides at once. A chain such as START, A, END with
  // no requests therefore runs entirely within `Execute` through `Continue` and `NextBlock`.
  if (request.IsEmpty())
  {
    Continue(m_CurrentBlock->Success());
  }
  else if (m_Listener)
  {
    // The request travels as the event's argument; the manager calls `Continue` when it is done.
    qorEvent event(this, WIZARD_OP_RUN_BY_NAME, &request);
    m_Listener->OnEvent(&event);
  }
}

void qorWizard::Continue(bool success)
{
  // Ignored when the wizard has ended or handed over.
  if (!m_CurrentBlock)
  {
    return;
  }
  if (!success)
  {
    const int answer = qorMessagePresenter::GetPresenter()->Show(
      _("Do you want to abort this wizard ?").utf8_str(), _("Wizard Abort").utf8_str(), wxYES_NO);
    // "Yes" ends the wizard unsuccessfully; "No" aborts the block but still moves on to its next
    // block.
    if (answer == wxYES)
    {
      Finish(false);
      return;
    }
    m_CurrentBlock->Abort();
  }
  NextBlock();
}

void qorWizard::NextBlock()
{
  m_CurrentBlock->ExecutionEnd();
  const std::string next = m_CurrentBlock->GetNextBlock().GetCStr();
  if (next == "END")
  {
    Finish(true);
  }
  else if (next.compare(0, HandOverOpening.size(), HandOverOpening) == 0)
  {
    // "WIZARD{Seg}" (11 characters) yields substr(7, 3) = "Seg".
    if (next.size() > HandOverOpening.size() && next.back() == '}')
    {
      // Cleared before the hand-over so this wizard ignores later `Continue` calls; no termination
      // event is sent from this path.
      m_CurrentBlock = nullptr;
      qorString name =
        next.substr(HandOverOpening.size(), next.size() - HandOverOpening.size() - 1).c_str();
      qorEvent handOver(this, WIZARD_RUN_NEXT, &name);
      if (m_Listener)
      {
        m_Listener->OnEvent(&handOver);
      }
    }
    else
    {
      qorLogMessage("WIZARD special keyword error: WIZARD{<name>} wrong format");
      // A malformed hand-over is logged and ends the wizard reported as successful.
      Finish(true);
    }
  }
  else if (qorWizardBlock *block = GetBlock(next.c_str()))
  {
    m_CurrentBlock = block;
    RunCurrentBlock();
  }
  else
  {
    // `GetBlock` has already logged the missing name; the wizard ends unsuccessfully.
    qorLogMessage("Wizard Error: undefined block :'%s'", next.c_str());
    Finish(false);
  }
}

void qorWizard::Finish(bool success)
{
  // Cleared first, so the listener sees a wizard without a running block when it handles the end.
  m_CurrentBlock = nullptr;
  if (m_ShowProgress)
  {
    Notify(PROGRESSBAR_HIDE);
  }
  if (m_Listener)
  {
    qorEvent end(this, WIZARD_RUN_TERMINATED, success);
    m_Listener->OnEvent(&end);
  }
}

qorString qorWizard::GetDescription() const
{
  qorString description = "Wizard - ";
  description << (m_CurrentBlock ? m_CurrentBlock->GetDescription()
                                 : qorString("No running Block"));
  return description;
}

void qorWizard::SetSelectedVME(qorVME *node)
{
  m_SelectedVME = node;
  // A block already running gets the new node immediately.
  if (m_CurrentBlock)
  {
    m_CurrentBlock->SetSelectedVME(node);
  }
}
