/*
 * Gives every operation its shared run behaviour. A copy gets input, listener and an optional
 * panel, sends events to the listener through Send, and ends with OpStop, which hides the panel
 * before sending the result. OpDo reparents the output under the input and OpUndo asks the logic
 * manager to remove it, each followed by a camera update. ShowGui wraps m_Gui in a holder, asks
 * the listener whether help exists, and announces the holder; HideGui announces the hide before
 * destroying both. Incoming events are matched against m_Handlers first and otherwise forwarded.
 */
#include "qorOp.h"

#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIHolder.h"
#include "qorGUIPicButton.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorResult.h"
#include "qorVME.h"
#include "qorVMEIterator.h"

#include <wx/sizer.h>

namespace
{
// The panel builder's OK button keeps this window id.
constexpr int OK_BUTTON_ID = 4;
} // namespace

qorOp::qorOp()
  : qorOp("default op name")
{
}

qorOp::qorOp(const char *label)
  : m_Label(label)
{
  // MINID is the id ShowGui gives the help button, so its click lands in this row.
  m_Handlers.Set(MINID, [this](qorEvent &) { AskForHelp(); });
}

qorOp::~qorOp()
{
  // Unlike HideGui, no OP_HIDE_GUI is sent here.
  if (m_GuiHolder)
  {
    m_GuiHolder->Remove();
    m_GuiHolder->Destroy();
  }
  if (m_Gui)
  {
    m_Gui->Destroy();
  }
}

void qorOp::Send(qorEventBase &event)
{
  if (m_Listener)
  {
    m_Listener->OnEvent(&event);
  }
}

void qorOp::AskForHelp()
{
  qorString type(GetTypeName());
  qorEvent help(this, OP_HELP_OPEN, &type);
  Send(help);
}

void qorOp::OnEvent(qorEventBase *event)
{
  // Events that are not qorEvent, or have no row, fall through to the listener.
  if (qorEvent *e = qorEvent::SafeDownCast(event); e && m_Handlers.Dispatch(*e))
  {
    return;
  }
  if (event && m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

std::unique_ptr<qorOp> qorOp::Copy()
{
  // A null copy means the base operation is never run.
  return nullptr;
}

void qorOp::OpDo()
{
  qorLogMessage("Op Do :%s", m_Label.GetCStr());
  if (m_Output)
  {
    // A failed reparent is only logged; the camera is still updated.
    if (m_Output->ReparentTo(m_Input) != QOR_OK)
    {
      qorLogMessage("Op Do :%s cannot put its output under its input", m_Label.GetCStr());
    }
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->CameraUpdate();
    }
  }
}

void qorOp::OpUndo()
{
  // Only the tree loses the node; m_Output keeps its reference so a redo can put it back.
  if (m_Output)
  {
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->VmeRemove(m_Output);
      logic->CameraUpdate();
    }
  }
}

void qorOp::SetInput(qorVME *node)
{
  m_Input = node;
}

qorVME *qorOp::GetInput()
{
  return m_Input;
}

qorVME *qorOp::GetOutput()
{
  return m_Output;
}

void qorOp::SetOutput(qorVME *node)
{
  m_Output = node;
}

bool qorOp::OkEnabled()
{
  // m_Gui is a weak reference, so a panel already destroyed by its window yields null and false
  // here.
  wxWindow *ok = m_Gui ? m_Gui->FindWindow(OK_BUTTON_ID) : nullptr;
  return ok && ok->IsEnabled();
}

void qorOp::ForwardOk()
{
  qorEvent ok(this, OP_RUN_OK);
  // Routing through OnEvent lets a subclass's OP_RUN_OK row handle it exactly like the panel
  // button; without a row it goes to the listener.
  OnEvent(&ok);
}

void qorOp::ForwardCancel()
{
  qorEvent cancel(this, OP_RUN_CANCEL);
  OnEvent(&cancel);
}

void qorOp::OpStop(int result)
{
  qorLogMessage("Stopping Op :%s", m_Label.GetCStr());
  // The panel is taken down first because the listener may destroy this operation while handling
  // the end event.
  HideGui();
  qorEvent end(this, result);
  Send(end);
}

void qorOp::ShowGui()
{
  // A second call returns at once, so at most one holder exists at a time.
  if (m_GuiHolder)
  {
    return;
  }
  m_GuiHolder = new qorGUIHolder(qorGetFrame(), wxID_ANY);

  qorString type(GetTypeName());
  // The listener answers through the event's argument; only 1 adds the help button.
  qorEvent query(this, OP_HELP_QUERY, &type);
  Send(query);
  if (query.GetArg() == 1 && m_GuiHolder->GetTitleBar())
  {
    auto *help = new qorGUIPicButton(m_GuiHolder->GetTitleBar(), "OP_HELP", MINID, this);
    help->SetMinSize(wxSize(16, 16));
    m_GuiHolder->GetTitleBar()->GetSizer()->Add(help, 0, wxRIGHT | wxFIXED_MINSIZE, 2);
  }

  if (m_Gui)
  {
    // With no panel the holder is still shown, carrying just its title.
    m_GuiHolder->Put(m_Gui);
  }
  m_GuiHolder->SetTitle(wxString::Format(_(" %s parameters:"), m_Label.ToWx()));

  qorEvent show(this, OP_SHOW_GUI, static_cast<wxWindow *>(m_GuiHolder));
  Send(show);
}

void qorOp::HideGui()
{
  // Nothing is announced when neither a panel nor a holder exists.
  if (!m_Gui && !m_GuiHolder)
  {
    return;
  }
  // The hide event goes out while the holder still exists so the receiver can detach it.
  qorEvent hide(this, OP_HIDE_GUI, static_cast<wxWindow *>(m_GuiHolder));
  Send(hide);
  if (m_GuiHolder)
  {
    m_GuiHolder->Remove();
    m_GuiHolder->Destroy();
    m_GuiHolder = nullptr;
  }
  if (m_Gui)
  {
    m_Gui->Destroy();
    m_Gui = nullptr;
  }
}

void qorOp::Print(std::ostream &os, const int tabs) const
{
  Superclass::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "Label: " << m_Label.GetCStr() << std::endl;
  os << indent << "Menu id: " << m_MenuId << std::endl;
  os << indent << "Menu path: " << m_MenuPath.GetCStr() << std::endl;
  os << indent << "Input: " << (m_Input ? m_Input->GetName() : "(none)") << std::endl;
  os << indent << "Output: " << (m_Output ? m_Output->GetName() : "(none)") << std::endl;
  os << indent << "Panel shown: " << (m_GuiHolder ? "yes" : "no") << std::endl;
  os << indent << "Can undo: " << (m_CanUndo ? "yes" : "no") << std::endl;
  os << indent << "Kind: " << m_OpKind << std::endl;
  os << indent << "Input preserving: " << (m_InputPreserving ? "yes" : "no") << std::endl;
  os << indent << "Settings page: " << (m_SettingsPage ? "yes" : "no") << std::endl;
  os << indent << "Test mode: " << (m_TestMode ? "on" : "off") << std::endl;
}

void qorOp::ForEachInSubtree(qorVME *top, const std::function<void(qorVME *)> &visit)
{
  if (!top)
  {
    return;
  }
  const std::unique_ptr<qorVMEIterator> iter = top->NewIterator();
  // The loop ends when the iterator has no current node.
  for (iter->GoToFirstNode(); qorVME *node = iter->GetCurrentNode(); iter->GoToNextNode())
  {
    visit(node);
  }
}
