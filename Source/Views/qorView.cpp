/*
 * Gives every view its shared behaviour: the debug print is answered here, a help request becomes
 * a help-open request to the listener, and all other events go to the listener. The settings panel
 * is built on first demand and asks the listener whether help exists while it is built, so the
 * listener must be set before the first `GetGui` for a help button to appear. A pick's assembly
 * path is turned into the picked node and prop.
 */
#include "qorView.h"

#include "qorCheckGuiThread.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIDynamicVP.h"
#include "qorIds.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "vtkQORAssembly.h"

#include <vtkAssemblyNode.h>
#include <vtkAssemblyPath.h>

#include <sstream>

namespace
{
// A small window with a title bar.
const char *const qorViewIcon[] = { "11 11 3 1",   "  c None",    "a c #000000", "b c #CCCCCC",
                                    "aaaaaaaaaaa", "aaaaaaaaaaa", "abbbbbbbbba", "abbbbbbbbba",
                                    "abbbbbbbbba", "abbbbbbbbba", "abbbbbbbbba", "abbbbbbbbba",
                                    "abbbbbbbbba", "abbbbbbbbba", "aaaaaaaaaaa" };
} // namespace

qorView::qorView(const qorString &label)
  : qorInteractionViewInterface(this)
  , m_Label(label)
  , m_Name(label)
  , m_BackgroundColor(71, 71, 71)
{
  qorGuiThreadCheckMacro();
}

qorView::~qorView()
{
  qorGuiThreadCheckMacro();
  // The weak reference is already null when the panel was destroyed with its window, and deleting
  // null does nothing.
  delete m_Gui.get();
  qorGUIDynamicVP::ForgetView(this);
}

void qorView::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // This is handled before the listener check, so the printout works in a view without a listener.
  if (e && e->GetId() == ID_PRINT_INFO)
  {
    std::ostringstream text;
    Print(text, 0);
    qorLogMessage("[VIEW PRINTOUT:]\n%s\n", text.str().c_str());
    return;
  }
  if (!m_Listener)
  {
    return;
  }
  if (e && e->GetId() == ID_HELP)
  {
    qorString typeName = GetTypeName();
    // The argument points to a local string, so the listener can read it only while this call
    // runs.
    qorEvent help(this, OP_HELP_OPEN, &typeName);
    m_Listener->OnEvent(&help);
    return;
  }
  m_Listener->OnEvent(event);
}

qorView *qorView::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  return nullptr;
}

bool qorView::IsVmeShown(qorVME *node)
{
  return GetNodePipe(node) != nullptr;
}

bool qorView::FindPokedVme(qorDevice *device,
                           qorMatrix &pose,
                           vtkProp3D *&prop,
                           qorVME *&node,
                           qorInteractor *&behavior)
{
  return false;
}

bool qorView::Pick(qorMatrix &pose)
{
  return false;
}

void qorView::GetPickedPosition(double position[3])
{
  for (int i = 0; i < 3; ++i)
  {
    position[i] = m_PickedPosition[i];
  }
}

void qorView::SetAsViewOf(qorEvent &event)
{
  event.SetView(this);
}

bool qorView::FindPickedVme(vtkAssemblyPath *path)
{
  if (!path)
  {
    return false;
  }
  // Path items run from the outermost prop to the picked one, so walking backwards finds the
  // innermost node assembly first. For example, if assembly A holds assembly B, which holds the
  // hit actor, B and its node win.
  for (int i = path->GetNumberOfItems() - 1; i >= 0; --i)
  {
    auto *node = vtkAssemblyNode::SafeDownCast(path->GetItemAsObject(i));
    auto *assembly = node ? vtkQORAssembly::SafeDownCast(node->GetViewProp()) : nullptr;
    if (assembly)
    {
      m_PickedVME = assembly->GetVme();
      m_PickedProp = assembly;
      return true;
    }
  }
  return false;
}

qorGUI *qorView::GetGui()
{
  if (!m_Gui)
  {
    CreateGui();
  }
  return m_Gui;
}

qorGUI *qorView::CreateGui()
{
  m_Gui = new qorGUI(this);

  qorString typeName = GetTypeName();
  qorEvent query(this, OP_HELP_QUERY, &typeName);
  if (m_Listener)
  {
    // The listener answers in the query's argument; with no listener, the argument keeps the value
    // the event was made with.
    m_Listener->OnEvent(&query);
  }
  const qorString tooltip = "Print view debug information";
  if (query.GetArg() == 1)
  {
    m_Gui->ButtonAndHelp(ID_PRINT_INFO, ID_HELP, m_Label.ToWx(), tooltip, wxALL);
  }
  else
  {
    m_Gui->Button(ID_PRINT_INFO, m_Label, "", tooltip);
  }
  m_Gui->Divider(1);
  return m_Gui;
}

void qorView::Print(std::ostream &os, const int tabs) const
{
  os << qorIndent(tabs) << "qorView" << '\t' << static_cast<const void *>(this) << '\n';
}

const char *const *qorView::GetIcon()
{
  return qorViewIcon;
}
