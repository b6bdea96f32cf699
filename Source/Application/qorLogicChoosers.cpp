/*
 * Serves node choosing, node finding and material choosing for the logic. Node requests go through
 * the logic's side bar and do nothing when there is none. The material chooser is created on first
 * use and kept until CloseMaterialChooser.
 */
#include "qorLogicChoosers.h"

#include "qorAbsSideBar.h"
#include "qorEvent.h"
#include "qorEventText.h"
#include "qorGUIMaterialChooser.h"
#include "qorLogicWithManagers.h"
#include "qorString.h"

// The material chooser's header needs the classes it holds.
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <wx/intl.h>

#include <vector>

qorLogicChoosers::qorLogicChoosers(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

qorLogicChoosers::~qorLogicChoosers() = default;

void qorLogicChoosers::ChooseNodes(qorEvent &event)
{
  qorAbsSideBar *sideBar = m_Logic.GetSideBar();
  if (!sideBar)
  {
    return;
  }
  const char *text = qorEventText(event);
  // Without event text the title is "Choose Node", translated.
  const qorString title = text ? qorString(text) : qorString(_("Choose Node"));
  std::vector<qorVME *> chosen = sideBar->VmeChoose(
    event.GetAcceptFunction(), 0, title.GetCStr(), event.GetBool(), event.GetVme());
  // The event's flag both asks for multi-select and decides where the answer goes: the whole
  // vector, or the first chosen node (null when none).
  if (event.GetBool())
  {
    event.SetVMEVector(chosen);
  }
  else
  {
    event.SetVme(chosen.empty() ? nullptr : chosen.front());
  }
}

void qorLogicChoosers::FindNode()
{
  if (qorAbsSideBar *sideBar = m_Logic.GetSideBar())
  {
    sideBar->FindVme();
  }
}

bool qorLogicChoosers::ChooseMaterial(qorVME *node)
{
  if (!m_MaterialChooser)
  {
    m_MaterialChooser = std::make_unique<qorGUIMaterialChooser>();
  }
  // The chooser is created even for a null node, which then returns false without showing a
  // dialog.
  return node && m_MaterialChooser->ShowChooserDialog(node, false);
}

void qorLogicChoosers::CloseMaterialChooser()
{
  m_MaterialChooser.reset();
}
