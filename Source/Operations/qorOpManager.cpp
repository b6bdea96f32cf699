/*
 * Registers operation templates, builds their menus and accelerators, and runs them. A run copies
 * the template, wires the copy to the selection and to this manager, pushes it on m_Context and
 * calls its OpRun. The copy later sends OP_RUN_OK or OP_RUN_CANCEL back through OnEvent; the
 * manager then pops it, applies it with OpDo onto the undo stack or drops it, and tells the
 * listener. Undo and redo move operations between the stacks of m_Context and keep the nodes'
 * audit trails in step. Running an operation that does not preserve its input on a node tagged
 * NATURAL first makes a working copy, which a cancel removes again.
 */
#include "qorOpManager.h"

#include "qorAbsLogicManager.h"
#include "qorAttributeTraceability.h"
#include "qorCheckGuiThread.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUISettings.h"
#include "qorGUISettingsDialog.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorOp.h"
#include "qorOpCopy.h"
#include "qorOpCreateGroup.h"
#include "qorOpCut.h"
#include "qorOpPaste.h"
#include "qorOpReparentTo.h"
#include "qorOpSelect.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVME.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <chrono>
#include <string>

namespace
{
// Name of the attribute that holds a node's audit trail; it is used both to find a trail and to
// name a new one.
constexpr const char *TRACEABILITY = "TrialAttribute";

const char *NameOf(qorVME *node)
{
  return node ? node->GetName() : "";
}

wxString Translated(const qorString &text)
{
  return wxGetTranslation(text.ToWx());
}

/** Whether the node's "VME_NATURE" tag says "NATURAL". */
bool IsNatural(qorVME *node)
{
  // A null node, a missing tag or a missing first value each count as not natural.
  qorTagItem *nature = node ? node->GetTagArray()->GetTag("VME_NATURE") : nullptr;
  const char *value = nature ? nature->GetValue(0) : nullptr;
  return value && qorString::Equals(value, "NATURAL");
}

/** The first value of the root's "APP_STAMP" tag; empty without it. */
qorString ApplicationStamp(qorVME *node)
{
  // The stamp is read from the tree's root, so every node of one tree gives the same stamp.
  qorTagItem *stamp = node ? node->GetRoot()->GetTagArray()->GetTag("APP_STAMP") : nullptr;
  const char *value = stamp ? stamp->GetValue(0) : nullptr;
  return qorString(value ? value : "");
}

/** The audit trail of the node; with `made` set when it has none and one was added. */
qorAttributeTraceability *TrailOf(qorVME *node, bool *made = nullptr)
{
  auto *trail = qorAttributeTraceability::SafeDownCast(node->GetAttribute(TRACEABILITY));
  if (made)
  {
    *made = !trail;
  }
  // A trail is made only when the lookup found none of the right type, and made reports this so
  // that the caller can record a Create.
  if (!trail)
  {
    trail = node->GetOrMakeAttribute<qorAttributeTraceability>(TRACEABILITY);
    trail->SetName(TRACEABILITY);
  }
  return trail;
}

/** Logs a step of the operation: the text, the label, the closing text, then the input. */
void LogStep(const char *text, qorOp *op, const char *closing = "")
{
  // Example: text "undo = ", label "Crop" and input "Head" log "undo = Crop on input data: Head".
  qorString line(text);
  line << op->GetLabel() << closing;
  if (qorVME *input = op->GetInput())
  {
    line << " on input data: " << input->GetName();
  }
  qorLogMessage("%s", line.GetCStr());
}

bool HasRecords(const qorAttributeTraceability *trail)
{
  // An empty last event is taken to mean the trail has no records.
  qorString last;
  trail->GetLastTrialEvent(last);
  return !last.IsEmpty();
}

/** Accelerator flags of a modifier word; 0 for anything else (case counts). */
int ModifierFlags(const wxString &word)
{
  // Case counts, so "ctrl" gives 0 and adds no modifier.
  if (word == "Ctrl")
  {
    return wxACCEL_CTRL;
  }
  if (word == "Alt")
  {
    return wxACCEL_ALT;
  }
  if (word == "Shift")
  {
    return wxACCEL_SHIFT;
  }
  return 0;
}

/** The running copy that sent an end of run; the manager checks it against the caller. */
qorOp *SendingOp(const qorEvent &event)
{
  // The cast is unchecked; OpRunOk and OpRunCancel compare the pointer with m_Context's caller
  // before acting on it.
  return static_cast<qorOp *>(event.GetSender());
}
} // namespace

qorOpManager::qorOpManager()
  : m_OpSelect(std::make_unique<qorOpSelect>())
  , m_OpCut(std::make_unique<qorOpCut>(wxGetTranslation("Cut").utf8_str()))
  , m_OpCopy(std::make_unique<qorOpCopy>(wxGetTranslation("Copy").utf8_str()))
  , m_OpPaste(std::make_unique<qorOpPaste>(wxGetTranslation("Paste").utf8_str()))
  , m_OpReparentTo(std::make_unique<qorOpReparentTo>())
  , m_OpCreateGroup(std::make_unique<qorOpCreateGroup>())
{
  // Only these four event ids are handled here; OnEvent passes every other id to the listener.
  m_Handlers.Set(OP_EXEC, [this](qorEvent &e) { OnOpExec(e); });
  m_Handlers.Set(OP_RUN, [this](qorEvent &e) { OnOpRun(e); });
  m_Handlers.Set(OP_RUN_OK, [this](qorEvent &e) { OpRunOk(SendingOp(e)); });
  m_Handlers.Set(OP_RUN_CANCEL, [this](qorEvent &e) { OpRunCancel(SendingOp(e)); });
}

qorOpManager::~qorOpManager()
{
  // The running and undoable copies are cleared first, then the clipboard, then the templates
  // together with their settings pages.
  m_Context.Clear();
  qorOpEdit::ClearClipboard();
  m_Templates.clear();
}

void qorOpManager::OnEvent(qorEventBase *event)
{
  qorGuiThreadCheckMacro();
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    return;
  }
  // Dispatch returns false for an id without a handler, and such events go on to the listener.
  // Events that are no qorEvent are dropped without being forwarded.
  if (!m_Handlers.Dispatch(*e) && m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

void qorOpManager::OnOpExec(qorEvent &event)
{
  if (qorOp *op = event.GetOp())
  {
    OpExec(op);
  }
}

void qorOpManager::OnOpRun(qorEvent &event)
{
  if (qorOp *op = event.GetOp())
  {
    OpRun(op);
  }
}

qorOp *qorOpManager::GetOp(int index) const
{
  // An index out of range, such as one taken from an id below OP_FIRST_TEMPLATE, gives null.
  return index >= 0 && index < GetNumberOfOps() ? m_Templates[index].Op.get() : nullptr;
}

// -----------------------------------------------------------------------------------------
// Templates and menus

qorResult qorOpManager::OpAdd(std::unique_ptr<qorOp> op,
                              const char *menuPath,
                              bool canUndo,
                              std::unique_ptr<qorGUISettings> page)
{
  if (!op)
  {
    return QOR_ERROR;
  }
  // Menu ids are OP_FIRST_TEMPLATE plus the index, so this cap also bounds the ids that templates
  // take.
  if (GetNumberOfOps() >= MaxTemplates)
  {
    qorLogMessage("Cannot register operation \"%s\": %d operations are the most.",
                  op->GetLabel().GetCStr(),
                  MaxTemplates);
    return QOR_ERROR;
  }
  op->SetMenuPath(menuPath ? menuPath : "");
  // The third template registered gets OP_FIRST_TEMPLATE + 2, which GetOp maps back to index 2.
  op->SetMenuId(OP_FIRST_TEMPLATE + GetNumberOfOps());
  op->SetListener(this);
  op->SetCanUndo(canUndo);
  if (page)
  {
    // The op only holds the page, while the template owns it, so the page lives as long as the
    // template.
    op->SetSettingsPage(page.get());
  }
  m_Templates.push_back({ std::move(op), std::move(page) });
  return QOR_OK;
}

void qorOpManager::FillMenu(wxMenu *importers, wxMenu *exporters, wxMenu *operations)
{
  m_Menu[qorOp::OPTYPE_OP] = operations;
  m_Menu[qorOp::OPTYPE_IMPORTER] = importers;
  m_Menu[qorOp::OPTYPE_EXPORTER] = exporters;

  // Submenu ids count up from 1 across all three menus, so no two submenus made here share an id.
  int subMenuId = 1;
  for (const Template &entry : m_Templates)
  {
    qorOp *op = entry.Op.get();
    const int kind = op->GetOpKind();
    // Kinds outside 0 to 2 get no menu item, but they can still get an accelerator.
    wxMenu *menu = kind >= 0 && kind < 3 ? m_Menu[kind] : nullptr;
    if (menu)
    {
      AddMenuItem(op, menu, subMenuId);
    }
    SetAccelerator(op);
  }

  wxWindow *frame = qorGetFrame();
  // Without any accelerators or without a frame, the frame's table is left as it is.
  if (m_Accelerators.empty() || !frame)
  {
    return;
  }
  const wxAcceleratorTable table(static_cast<int>(m_Accelerators.size()), m_Accelerators.data());
  if (table.IsOk())
  {
    frame->SetAcceleratorTable(table);
  }
}

void qorOpManager::AddMenuItem(qorOp *op, wxMenu *menu, int &subMenuId)
{
  const wxString label = Translated(op->GetLabel());
  // With no path, the item goes straight into the menu of its kind.
  if (op->GetMenuPath().IsEmpty())
  {
    menu->Append(op->GetMenuId(), label, label);
    return;
  }
  // wxTOKEN_STRTOK drops empty tokens, so "Filters//Mesh" and "/Filters/Mesh/" both give Filters,
  // then Mesh.
  const wxArrayString names = wxStringTokenize(op->GetMenuPath().ToWx(), "/", wxTOKEN_STRTOK);
  wxMenu *current = nullptr;
  for (const wxString &name : names)
  {
    wxMenu *extended = current ? current : menu;
    const wxString text = wxGetTranslation(name);
    wxMenuItem *found = nullptr;
    for (wxMenuItem *item : extended->GetMenuItems())
    {
      // Labels are compared after translation, so a path finds a submenu that was made under the
      // same translated name.
      if (item->GetItemLabelText() == text)
      {
        found = item;
        break;
      }
    }
    if (found)
    {
      current = found->GetSubMenu();
    }
    else
    {
      wxMenu *subMenu = new wxMenu;
      extended->Append(subMenuId++, text, subMenu, "");
      current = subMenu;
    }
    // A match that is a plain item has no submenu, so the walk stops there.
    if (!current)
    {
      break;
    }
  }
  // Also reached when the path holds only slashes, because then no token is read and current stays
  // null.
  if (!current)
  {
    qorLogMessage("%s", wxGetTranslation("error in FillMenu").utf8_str().data());
    return;
  }
  current->Append(op->GetMenuId(), label, label);
}

void qorOpManager::SetAccelerator(qorOp *op)
{
  // A label such as "Save\tCtrl+S" carries its accelerator after the tab; a label without a tab
  // gets none.
  const wxArrayString parts = wxSplit(op->GetLabel().ToWx(), '\t', '\0');
  if (parts.size() < 2)
  {
    return;
  }
  const wxArrayString keys = wxSplit(parts[1], '+', '\0');
  const auto part = [&keys](size_t i) { return i < keys.size() ? keys[i] : wxString(); };
  int flags = ModifierFlags(part(0));
  wxString key;
  // Two words mean modifier then key, as in Ctrl+S; otherwise two modifiers then the key, as in
  // Ctrl+Shift+S. A single word such as "F" gives no flags and an empty key, so code 0.
  if (keys.size() == 2)
  {
    key = part(1);
  }
  else
  {
    flags |= ModifierFlags(part(1));
    key = part(2);
  }
  // Accelerators beyond MaxAccelerators are skipped without a message.
  if (static_cast<int>(m_Accelerators.size()) >= MaxAccelerators)
  {
    return;
  }
  // The code is the first character of the key word, so "S" gives 'S'.
  const int code = key.empty() ? 0 : static_cast<int>(key[0].GetValue());
  m_Accelerators.emplace_back(flags, code, op->GetMenuId());
}

void qorOpManager::FillSettingDialog(qorGUISettingsDialog *dialog)
{
  if (!dialog)
  {
    return;
  }
  for (const Template &entry : m_Templates)
  {
    if (qorGUISettings *page = entry.Op->GetSettingsPage())
    {
      dialog->AddPage(page->GetGui(), page->GetLabel(), "");
    }
  }
}

void qorOpManager::FillTreeContextualMenu(wxMenu *menu, qorVME *node, bool enable)
{
  if (!menu)
  {
    return;
  }
  // Delete has no operation of its own and is enabled by Cut's Accept.
  const struct
  {
    int Id;
    qorOp *Op;
  } entries[] = { { TREE_MENU_ADD_GROUP, m_OpCreateGroup.get() },
                  { TREE_MENU_CUT, m_OpCut.get() },
                  { TREE_MENU_COPY, m_OpCopy.get() },
                  { TREE_MENU_PASTE, m_OpPaste.get() },
                  { TREE_MENU_DELETE, m_OpCut.get() },
                  { TREE_MENU_REPARENT, m_OpReparentTo.get() } };
  for (const auto &entry : entries)
  {
    // Items that this menu does not hold are skipped.
    if (menu->FindItem(entry.Id))
    {
      menu->Enable(entry.Id, enable && entry.Op->Accept(node));
    }
  }
}

void qorOpManager::SetMenuBar(wxMenuBar *menuBar)
{
  m_MenuBar = menuBar;
}

void qorOpManager::SetToolBar(wxToolBar *toolBar)
{
  m_ToolBar = toolBar;
}

// -----------------------------------------------------------------------------------------
// Selection

void qorOpManager::VmeSelected(qorVME *node)
{
  // Enabling is refreshed because every operation's Accept depends on the selection.
  m_Selected = node;
  EnableOp(true);
}

void qorOpManager::VmeModified(qorVME *node)
{
  if (node && node == m_Selected)
  {
    EnableOp(true);
  }
}

qorVME *qorOpManager::VmeRemove(qorVME *node)
{
  // Returns the selection as it was before the call, whether or not node was that selection.
  qorVME *previous = m_Selected;
  if (node && node == m_Selected)
  {
    m_Selected = nullptr;
  }
  return previous;
}

// -----------------------------------------------------------------------------------------
// Running

bool qorOpManager::Running() const
{
  // True while any run copy is on m_Context, including one nested inside another.
  return m_Context.Caller() != nullptr;
}

void qorOpManager::OpRunByName(const char *typeName, const char *parameters)
{
  for (const Template &entry : m_Templates)
  {
    // Templates are matched by type name, not by label, and the first match runs.
    if (typeName && qorString::Equals(entry.Op->GetTypeName(), typeName))
    {
      OpRun(entry.Op.get(), parameters);
      return;
    }
  }
  qorLogMessage("Error Op:\"%s\" not found", typeName ? typeName : "");
}

bool qorOpManager::CommandEnabled(int id) const
{
  // While a run is in progress every command is disabled, undo and redo included.
  if (Running())
  {
    return false;
  }
  switch (id)
  {
    case OP_UNDO:
      return !m_Context.UndoIsEmpty();
    case OP_REDO:
      return !m_Context.RedoIsEmpty();
    case OP_DELETE:
    case OP_CUT:
      return m_OpCut->Accept(m_Selected);
    case OP_COPY:
      return m_OpCopy->Accept(m_Selected);
    case OP_PASTE:
      return m_OpPaste->Accept(m_Selected);
    case OP_REPARENT_TO:
      return m_OpReparentTo->Accept(m_Selected);
    case OP_CREATE_GROUP:
      return m_OpCreateGroup->Accept(m_Selected);
    default:
    {
      qorOp *op = GetOp(id - OP_FIRST_TEMPLATE);
      // A template needs a selection as well as its own Accept; an id that maps to no template
      // gives false.
      return op && m_Selected && op->Accept(m_Selected);
    }
  }
}

void qorOpManager::OpRunByMenuId(int id)
{
  // Accelerators reach here whatever the state of their items.
  if (!CommandEnabled(id))
  {
    return;
  }
  switch (id)
  {
    case OP_UNDO:
      OpUndo();
      break;
    case OP_REDO:
      OpRedo();
      break;
    case OP_DELETE:
      OpRunDelete();
      break;
    case OP_CUT:
      OpRunCut();
      break;
    case OP_COPY:
      OpRunCopy();
      break;
    case OP_PASTE:
      OpRunPaste();
      break;
    case OP_REPARENT_TO:
      OpRunReparentTo();
      break;
    case OP_CREATE_GROUP:
      OpRunCreateGroup();
      break;
    default:
      OpRun(GetOp(id - OP_FIRST_TEMPLATE));
      break;
  }
}

void qorOpManager::OpRunCut()
{
  OpRun(m_OpCut.get());
}

void qorOpManager::OpRunCopy()
{
  OpRun(m_OpCopy.get());
}

void qorOpManager::OpRunPaste()
{
  OpRun(m_OpPaste.get());
}

void qorOpManager::OpRunReparentTo()
{
  OpRun(m_OpReparentTo.get());
}

void qorOpManager::OpRunCreateGroup()
{
  OpRun(m_OpCreateGroup.get());
}

bool qorOpManager::MakeWorkingCopy(qorVME *node)
{
  const qorString question(
    _("The operation do not preserve input VME integrity, a copy is required! \nThis should "
      "require a lot of memory and time depending on data dimension. \nDo you want to "
      "continue?"));
  if (qorMessagePresenter::GetPresenter()->Show(
        question, qorString(_("Warning")), wxYES_NO | wxICON_QUESTION | wxCENTRE) != wxYES)
  {
    return false;
  }
  // The copy goes beside the original, under the same parent. If either step fails, the run is
  // refused.
  qorSmartPointer<qorVME> copy = qorVME::MakeCopy(node);
  if (!copy || copy->ReparentTo(node->GetParent()) != QOR_OK)
  {
    qorLogMessage("Cannot make a working copy of %s", node->GetName());
    return false;
  }
  qorString name("Copied ");
  name << node->GetName();
  copy->SetName(name);
  // Reading the tag into nature keeps its other fields. Only the name and the first value are then
  // set, so the copy is marked SYNTHETIC and no longer counts as natural.
  qorTagItem nature;
  copy->GetTagArray()->GetTag("VME_NATURE", nature);
  nature.SetName("VME_NATURE");
  nature.SetValue("SYNTHETIC", 0);
  copy->GetTagArray()->SetTag(nature);

  qorAbsLogicManager *logic = GetLogicManager();
  if (logic)
  {
    logic->VmeShow(node, false);
  }
  // Remembered so that cancelling the run can remove the copy, then select and show this node
  // again.
  m_NaturalNode = node;
  // The copy is selected before the run copy is prepared, because Prepare takes m_Selected as the
  // input.
  OpSelect(copy);
  if (logic)
  {
    logic->VmeShow(copy, true);
  }
  return true;
}

void qorOpManager::Prepare(qorOp *copy, qorOp *op)
{
  // The run copy takes the template's menu id, settings page, undo and test settings, and the
  // current selection as input. Its listener is this manager, so its end arrives in OnEvent.
  copy->SetMenuId(op->GetMenuId());
  copy->SetSettingsPage(op->GetSettingsPage());
  copy->SetCanUndo(op->CanUndo());
  copy->SetTestMode(op->GetTestMode());
  copy->SetListener(this);
  copy->SetInput(m_Selected);
  copy->SetMouse(m_Mouse);
}

void qorOpManager::OpRun(qorOp *op, const char *parameters)
{
  if (!op)
  {
    return;
  }
  // Menus and tools are enabled by Accept; a run reached any other way is held to it too.
  if (!op->Accept(m_Selected))
  {
    qorLogMessage("The operation %s cannot run on the selected node", op->GetLabel().GetCStr());
    return;
  }
  if (!WarningIfCantUndo(op))
  {
    return;
  }
  bool workingCopy = false;
  // Only a natural input of an operation that does not preserve its input needs a copy. If the
  // user refuses or the copy fails, the run stops before anything is disabled.
  if (m_Selected && IsNatural(m_Selected) && !op->GetInputPreserving())
  {
    if (!MakeWorkingCopy(m_Selected))
    {
      m_RunningOp = nullptr;
      return;
    }
    workingCopy = true;
  }
  EnableOp(false);
  // Menus go off before the copy is made, and EnableOpIfIdle turns them back on if no copy can be
  // made.
  std::unique_ptr<qorOp> copy = op->Copy();
  if (!copy)
  {
    qorLogMessage("The operation %s makes no copy of itself and cannot run",
                  op->GetLabel().GetCStr());
    EnableOpIfIdle();
    return;
  }
  Prepare(copy.get(), op);
  if (parameters)
  {
    copy->SetParameters(parameters);
  }
  if (qorGUISettings *page = copy->GetSettingsPage())
  {
    // Events from the settings page go to the run copy, not to the template.
    page->SetListener(copy.get());
  }
  qorOp *running = copy.get();
  if (workingCopy)
  {
    // Marks the run whose end decides what happens to the working copy.
    m_NaturalRun = running;
  }
  m_RunningOp = running;
  // The notice is sent before the push, so Notify's Running check passes for an outermost run but
  // holds the notice back for a run started inside another.
  Notify(OP_RUN_STARTING, 0);
  m_Context.Push(std::move(copy));
  // The run may end, and its copy go, before this call returns.
  running->OpRun();
}

void qorOpManager::OpExec(qorOp *op)
{
  EnableOp(false);
  // This path uses neither the run stack nor OpRun. The copy is applied at once with OpDo, so it
  // lands on the undo stack or, when it cannot undo, is destroyed at the end of this block.
  if (op && op->Accept(m_Selected))
  {
    if (std::unique_ptr<qorOp> copy = op->Copy())
    {
      Prepare(copy.get(), op);
      OpDo(std::move(copy));
    }
  }
  EnableOpIfIdle();
}

void qorOpManager::OpSelect(qorVME *node)
{
  // Selecting the current node again does nothing and logs nothing.
  if (node == m_Selected)
  {
    return;
  }
  m_OpSelect->SetNewSelection(node);
  OpRun(m_OpSelect.get());
  qorLogMessage("node selected: %s", NameOf(node));
}

void qorOpManager::OpRunDelete()
{
  // Held by a smart pointer so that the node outlives its removal from the tree within this
  // function.
  qorSmartPointer<qorVME> node = m_Selected;
  if (!node)
  {
    return;
  }
  // Delete cannot be undone, so when warnings are on the user is always asked. A No ends the
  // delete with a terminated notice carrying 0.
  if (!WarningIfCantUndo(nullptr))
  {
    Notify(OP_RUN_TERMINATED, 0);
    return;
  }
  const qorVME::NodeSet dependents = node->GetDependentNodes();
  qorVME *selectAfter = node->GetParent();
  if (!dependents.empty())
  {
    qorString message(_("There are some VME dependent on the current VME. \n"));
    message << qorString(
      _("The following VME (and relative sub-tree) will be PERMANENTLY removed:\n"));
    for (qorVME *dependent : dependents)
    {
      message << " " << dependent->GetName() << "\n";
    }
    message << qorString(_("\nDo you want to continue?"));
    if (qorMessagePresenter::GetPresenter()->Show(
          message, "alert", wxYES_NO | wxICON_EXCLAMATION | wxCENTRE | wxSTAY_ON_TOP) != wxYES)
    {
      return;
    }
    // An ancestor among the dependents goes too: select what stays above the highest one.
    for (qorVME *ancestor = node->GetParent(); ancestor; ancestor = ancestor->GetParent())
    {
      // Example: for node C under B under A, with B a dependent, selectAfter becomes A; if A is a
      // dependent too, it becomes A's parent.
      if (dependents.count(ancestor))
      {
        selectAfter = ancestor->GetParent();
      }
    }
    // Only dependents in the same tree are removed here, and the node itself is left for later.
    // The detached list keeps each removed dependent alive until the end of this block.
    qorVME *root = node->GetRoot();
    std::vector<qorSmartPointer<qorVME>> detached;
    for (qorVME *dependent : dependents)
    {
      if (dependent->GetRoot() == root && dependent != node.Get())
      {
        detached.emplace_back(dependent);
        if (dependent->ReparentTo(nullptr) != QOR_OK)
        {
          qorLogMessage("Cannot remove %s", dependent->GetName());
        }
      }
    }
  }
  // The new selection is made while the node is still in the tree.
  OpSelect(selectAfter);
  if (node->ReparentTo(nullptr) != QOR_OK)
  {
    qorLogMessage("Cannot remove %s", node->GetName());
  }
  Notify(OP_RUN_TERMINATED, 1);
  // Removed nodes cannot be brought back, so nothing done before the delete may be undone any
  // more.
  ClearUndoStack();
  if (m_Listener)
  {
    qorEvent update(this, CAMERA_UPDATE);
    m_Listener->OnEvent(&update);
  }
}

// -----------------------------------------------------------------------------------------
// The end of a run

bool qorOpManager::StopCurrentOperation()
{
  qorOp *running = m_Context.Caller();
  if (!running)
  {
    return false;
  }
  // Only an operation whose OK is enabled is asked to finish. The result tells whether the run had
  // ended by the time the call returned.
  if (running->OkEnabled())
  {
    running->ForwardOk();
  }
  return m_Context.Caller() != running;
}

bool qorOpManager::ForceStopWithCancel()
{
  qorOp *running = m_Context.Caller();
  if (!running)
  {
    return false;
  }
  // Cancel is requested whatever the operation's state; the result is true when the run had ended
  // by the time the call returned.
  running->ForwardCancel();
  return m_Context.Caller() != running;
}

bool qorOpManager::StopAllOperations()
{
  // Each pass stops the run that m_Context reports as caller, with OK where it is enabled and with
  // cancel otherwise.
  while (qorOp *running = m_Context.Caller())
  {
    if (running->OkEnabled())
    {
      running->ForwardOk();
    }
    else
    {
      running->ForwardCancel();
    }
    if (m_Context.Caller() == running)
    {
      // It did not end: stop asking.
      break;
    }
  }
  // False when some run would not end.
  return !Running();
}

void qorOpManager::OpRunOk(qorOp *op)
{
  // An end from anything other than the caller is ignored, so that sender cannot pop a different
  // run.
  if (!op || op != m_Context.Caller())
  {
    qorLogMessage("An end of run from an operation that does not run was ignored.");
    return;
  }
  // The ending run is the current one for notices sent while it is applied, and NotifyEnd clears
  // it.
  m_RunningOp = op;
  std::unique_ptr<qorOp> done = m_Context.Pop();
  // A run that ends with OK keeps its working copy; only the bookkeeping is dropped.
  if (m_NaturalRun == op)
  {
    m_NaturalNode = nullptr;
    m_NaturalRun = nullptr;
  }
  // Kept alive until the listener has heard of the end.
  std::unique_ptr<qorOp> notKept = OpDo(std::move(done));
  NotifyEnd(op, 1);
  notKept.reset();
  // When a nested run ends, menus stay off while its outer run goes on.
  if (!Running())
  {
    EnableOp(true);
  }
}

void qorOpManager::OpRunCancel(qorOp *op)
{
  if (!op || op != m_Context.Caller())
  {
    qorLogMessage("An end of run from an operation that does not run was ignored.");
    return;
  }
  m_RunningOp = op;
  std::unique_ptr<qorOp> cancelled = m_Context.Pop();
  if (m_NaturalRun == op)
  {
    m_NaturalRun = nullptr;
    // Both are moved into smart pointers before the fields are cleared, and the current selection
    // is taken as the working copy made for this run.
    qorSmartPointer<qorVME> natural = m_NaturalNode;
    m_NaturalNode = nullptr;
    qorSmartPointer<qorVME> workingCopy = m_Selected;
    if (workingCopy && workingCopy->ReparentTo(nullptr) != QOR_OK)
    {
      qorLogMessage("Cannot remove the working copy %s", workingCopy->GetName());
    }
    OpSelect(natural);
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->VmeShow(natural, true);
    }
  }
  NotifyEnd(op, 0);
  // The cancelled copy is destroyed only after the listener has been told of the end through its
  // pointer.
  cancelled.reset();
  if (!Running())
  {
    EnableOp(true);
  }
}

std::unique_ptr<qorOp> qorOpManager::OpDo(std::unique_ptr<qorOp> op)
{
  // Applying any operation empties the redo list.
  m_Context.RedoClear();
  // Edit operations leave no audit records.
  const bool traced = op->GetOpKind() != qorOp::OPTYPE_EDIT;
  qorVME *input = op->GetInput();
  LogStep("executing operation '", op.get(), "'");
  if (traced)
  {
    // The input's record is written before OpDo changes the tree; the output's record is written
    // afterwards, once the output exists.
    AddTraceabilityEvent(op.get(), input, nullptr);
  }
  op->OpDo();
  if (qorVME *output = op->GetOutput())
  {
    if (traced)
    {
      AddTraceabilityEvent(op.get(), nullptr, output);
    }
    qorLogMessage(
      "operation '%s' generate %s as output", op->GetLabel().GetCStr(), output->GetName());
  }
  if (op->CanUndo())
  {
    // An undoable operation moves onto the undo stack, and the caller gets null.
    m_Context.UndoPush(std::move(op));
    return nullptr;
  }
  // Nothing done before it can be undone any more.
  m_Context.UndoClear();
  return op;
}

// -----------------------------------------------------------------------------------------
// Undo and redo

void qorOpManager::RemoveTraceabilityEvents(qorVME *input, qorVME *output)
{
  if (auto *trail =
        input ? qorAttributeTraceability::SafeDownCast(input->GetAttribute(TRACEABILITY)) : nullptr)
  {
    // Mirrors OpDo. One event comes off the input, whose attribute is dropped once it has no
    // records left; one event comes off each node under the output, whose attributes stay even
    // when emptied.
    trail->RemoveLastTrialEvent();
    if (!HasRecords(trail))
    {
      input->RemoveAttribute(TRACEABILITY);
    }
  }
  qorOp::ForEachInSubtree(
    output,
    [](qorVME *node)
    {
      if (auto *trail = qorAttributeTraceability::SafeDownCast(node->GetAttribute(TRACEABILITY)))
      {
        trail->RemoveLastTrialEvent();
      }
    });
}

void qorOpManager::OpUndo()
{
  if (m_Context.UndoIsEmpty())
  {
    qorLogMessage("%s", wxGetTranslation("empty undo stack").utf8_str().data());
    return;
  }
  EnableOp(false);
  std::unique_ptr<qorOp> op = m_Context.UndoPop();
  qorVME *input = op->GetInput();
  qorVME *output = op->GetOutput();
  LogStep("undo = ", op.get());
  // Edit operations write no records, so their undo takes none away.
  if (op->GetOpKind() != qorOp::OPTYPE_EDIT)
  {
    RemoveTraceabilityEvents(input, output);
  }
  op->OpUndo();
  // The undone operation can be redone until OpDo of a new operation clears the redo list.
  m_Context.RedoPush(std::move(op));
  EnableOp(true);
}

void qorOpManager::OpRedo()
{
  if (m_Context.RedoIsEmpty())
  {
    qorLogMessage("empty redo stack");
    return;
  }
  EnableOp(false);
  std::unique_ptr<qorOp> op = m_Context.RedoPop();
  qorOp *redone = op.get();
  qorVME *input = op->GetInput();
  LogStep("redo = ", op.get());
  op->OpDo();
  // Both records are written after the operation is back on the undo stack, in a single call for
  // input and output.
  m_Context.UndoPush(std::move(op));
  if (redone->GetOpKind() != qorOp::OPTYPE_EDIT)
  {
    AddTraceabilityEvent(redone, input, redone->GetOutput());
  }
  EnableOp(true);
}

void qorOpManager::ClearUndoStack()
{
  if (Running())
  {
    // The running operations go on; only what could be undone or redone goes.
    m_Context.ClearLists();
  }
  else
  {
    m_Context.Clear();
  }
  qorOpEdit::ClearClipboard();
  EnableOpIfIdle();
}

// -----------------------------------------------------------------------------------------
// Warnings and notices

bool qorOpManager::WarningIfCantUndo(qorOp *op)
{
  // With a null op, as for delete, the warning is shown whenever warnings are on.
  if (!m_WarnIfCantUndo || (op && op->CanUndo()))
  {
    return true;
  }
  const int answer = qorMessagePresenter::GetPresenter()->Show(
    qorString(_("This operation can not UnDo. Continue?")),
    qorString(_("Warning")),
    wxYES_NO | wxICON_QUESTION | wxCENTRE);
  // Only an explicit No stops the operation; any other answer continues.
  return answer != wxNO;
}

void qorOpManager::Notify(int id, long arg)
{
  // Notices are held back while a run is on the stack, so nested runs send none.
  if (Running() || !m_Listener)
  {
    return;
  }
  qorEvent notice(this, id, m_RunningOp, arg);
  m_Listener->OnEvent(&notice);
}

void qorOpManager::NotifyEnd(qorOp *ended, long arg)
{
  // Cleared first: hearing of the end, the listener may start the next operation.
  m_RunningOp = nullptr;
  if (Running() || !m_Listener)
  {
    return;
  }
  qorEvent notice(this, OP_RUN_TERMINATED, ended, arg);
  m_Listener->OnEvent(&notice);
}

// -----------------------------------------------------------------------------------------
// Enabling

void qorOpManager::EnableMenuItem(int id, bool enable)
{
  if (m_MenuBar && m_MenuBar->FindItem(id))
  {
    m_MenuBar->Enable(id, enable);
  }
}

void qorOpManager::EnableOp(bool enable)
{
  if (m_MenuBar)
  {
    // Create group is not in this list; templates are enabled one by one through CommandEnabled.
    const int editIds[] = {
      OP_UNDO, OP_REDO, OP_DELETE, OP_CUT, OP_COPY, OP_PASTE, OP_REPARENT_TO
    };
    for (int id : editIds)
    {
      EnableMenuItem(id, enable && CommandEnabled(id));
    }
    for (const Template &entry : m_Templates)
    {
      const int id = entry.Op->GetMenuId();
      EnableMenuItem(id, enable && CommandEnabled(id));
    }
  }
  if (m_ToolBar)
  {
    EnableToolbar(enable);
  }
}

void qorOpManager::EnableToolbar(bool enable)
{
  if (!m_ToolBar)
  {
    return;
  }
  // Only the clipboard and history tools are handled, and only those present on the bar.
  for (int id : { OP_UNDO, OP_REDO, OP_CUT, OP_COPY, OP_PASTE })
  {
    if (m_ToolBar->FindById(id))
    {
      m_ToolBar->EnableTool(id, enable && CommandEnabled(id));
    }
  }
}

void qorOpManager::EnableOpIfIdle()
{
  EnableOp(!Running());
}

// -----------------------------------------------------------------------------------------
// Traceability

qorString qorOpManager::FormatTraceabilityDate(const std::tm &time)
{
  qorString date;
  // tm_mon counts from 0 and tm_year from 1900, hence the offsets. The year prints with four
  // digits despite the width of 2.
  date.Printf("%02d/%02d/%02d %02d:%02d:%02d",
              time.tm_mday,
              time.tm_mon + 1,
              time.tm_year + 1900,
              time.tm_hour,
              time.tm_min,
              time.tm_sec);
  return date;
}

qorString qorOpManager::NextParameterItem(qorString &rest)
{
  // Example: "a=1, a=2" gives key "a" and after "1, a=2". The next "a" is at position 3, so the
  // item is "a=1" and rest becomes "a=2"; the following call returns "a=2" and empties rest.
  const std::string text = rest.GetCStr();
  const size_t equals = text.find('=');
  const std::string key = text.substr(0, equals);
  const std::string after = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  const size_t next = after.find(key);
  qorString item(key.c_str());
  item << "=";
  if (next == std::string::npos)
  {
    item << after.c_str();
    rest = "";
    return item;
  }
  // The key's next occurrence follows a two-character separator; fewer leave no value.
  const size_t length = next >= 2 ? next - 2 : 0;
  item << after.substr(0, length).c_str();
  rest = after.substr(next).c_str();
  return item;
}

void qorOpManager::AddTraceabilityEvent(qorOp *op, qorVME *input, qorVME *output)
{
  if (!op)
  {
    return;
  }
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // localtime_r fills the local struct rather than a shared static one.
  localtime_r(&now, &local);
  const qorString date = FormatTraceabilityDate(local);
  const qorString parameters = op->GetParameters();
  const char *type = op->GetTypeName();

  if (input)
  {
    // The input gets a Modify record carrying the operation's full parameters.
    TrailOf(input)->AddTraceabilityEvent("Modify",
                                         type,
                                         parameters,
                                         date,
                                         ApplicationStamp(input),
                                         "",
                                         IsNatural(input) ? "true" : "false");
  }
  if (output)
  {
    const qorString stamp = ApplicationStamp(output);
    const char *natural = IsNatural(output) ? "true" : "false";
    const bool hasChildren = output->GetNumberOfChildren() > 0;
    const char *trialEvent = "Modify";
    qorString rest = parameters;
    int index = 0;
    qorOp::ForEachInSubtree(
      output,
      [&](qorVME *node)
      {
        ++index;
        bool made = false;
        qorAttributeTraceability *trail = TrailOf(node, &made);
        // trialEvent starts as Modify and becomes Create at the first node whose trail was just
        // made or is empty, and it stays Create for the nodes visited after it.
        if (made || !HasRecords(trail))
        {
          trialEvent = "Create";
        }
        // The first node visited, or every node when the output has no children, takes the full
        // parameters; every later node takes the next key=value item of rest in turn.
        const qorString item = index == 1 || !hasChildren ? parameters : NextParameterItem(rest);
        trail->AddTraceabilityEvent(trialEvent, type, item, date, stamp, "", natural);
      });
  }
}
