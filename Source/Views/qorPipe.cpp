#include "qorPipe.h"

#include "qorCheckGuiThread.h"
#include "qorGUI.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"

qorPipe::qorPipe()
{
  qorGuiThreadCheckMacro();
}

qorPipe::~qorPipe()
{
  qorGuiThreadCheckMacro();
  delete m_Gui;
}

void qorPipe::Create(qorSceneNode *sceneNode)
{
  qorGuiThreadCheckMacro();
  if (!sceneNode)
  {
    return;
  }
  m_Sg = sceneNode->GetSceneGraph();
  m_Vme = sceneNode->GetVME();
  m_AssemblyFront = sceneNode->GetAssemblyFront();
  m_AssemblyBack = sceneNode->GetAssemblyBack();
  m_AlwaysVisibleAssembly = sceneNode->GetAlwaysVisibleAssembly();
  m_RenFront = sceneNode->GetRenFront();
  m_RenBack = sceneNode->GetRenBack();
  m_AlwaysVisibleRenderer = sceneNode->GetAlwaysVisibleRenderer();
  if (!m_View && m_Sg)
  {
    m_View = m_Sg->GetView();
  }
  // Replacing a pipe that makes its own sub-pipes for this node would release it mid-way.
  if (!sceneNode->GetPipe())
  {
    sceneNode->SetPipe(this);
  }
  m_Selected = false;
}

qorGUI *qorPipe::CreateGui()
{
  delete m_Gui;
  m_Gui = new qorGUI(this);
  m_Gui->ClearWhenDestroyed(m_Gui);
  m_Gui->Label2("type :", "qorPipe");
  m_Gui->Divider(0);
  return m_Gui;
}
