/*
 * Creates the tool's panel under the given parent, deletes it at destruction unless its window
 * already has, and relays re-render requests.
 */
#include "qorGUIViewKit.h"

#include "qorAbsLogicManager.h"
#include "qorGUI.h"

qorGUIViewKit::qorGUIViewKit(wxWindow *parent)
  : m_Gui(new qorGUI(this))
{
  if (parent)
  {
    m_Gui->Reparent(parent);
  }
}

qorGUIViewKit::~qorGUIViewKit()
{
  if (m_Gui)
  {
    m_Gui->SetListener(nullptr);
    delete m_Gui.get();
  }
}

void qorGUIViewKit::CameraUpdate()
{
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}
