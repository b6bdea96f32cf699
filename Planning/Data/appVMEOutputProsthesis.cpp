/*
 * A surface output whose Update also updates its node, and whose panel starts up to date.
 */
#include "appVMEOutputProsthesis.h"

#include "qorVME.h"

void appVMEOutputProsthesis::Update()
{
  GetVTKData();
  if (m_VME)
  {
    m_VME->Update();
  }
}

qorGUI *appVMEOutputProsthesis::CreateGui()
{
  qorGUI *gui = Superclass::CreateGui();
  if (HasPipeData())
  {
    Update();
  }
  return gui;
}
