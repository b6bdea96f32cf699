#include "appPipeProsthesis.h"

#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"

void appPipeProsthesis::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (m_Vme)
  {
    m_Vme->Update();
  }
}

void appPipeProsthesis::Select(bool select)
{
  m_Selected = select;
  appVMEProsthesis *prosthesis = appVMEProsthesis::SafeDownCast(m_Vme);
  if (!prosthesis)
  {
    return;
  }
  // A prosthesis of a project just opened finds its components on this update.
  prosthesis->Update();
  for (int i = 0; i < prosthesis->GetNumberOfComponents(); ++i)
  {
    prosthesis->GetComponent(i)->SetHighlight(select);
  }
}
