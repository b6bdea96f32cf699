/*
 * Colours a prosthesis component's diffuse-lit surface and switches it between the normal and
 * highlight colours as the component node announces highlight on and off; other node events go to
 * the surface pipe, and selection always reaches it as off.
 */
#include "appPipeProsthesisComponent.h"

#include "appVMEProsthesisComponent.h"
#include "qorVME.h"

#include <vtkActor.h>
#include <vtkProperty.h>

void appPipeProsthesisComponent::Create(qorSceneNode *sceneNode)
{
  Superclass::Create(sceneNode);
  // Without node or actor the pipe neither listens nor colours anything.
  if (!m_Vme || !m_Actor)
  {
    return;
  }
  ObserveNode();
  vtkProperty *property = m_Actor->GetProperty();
  property->SetAmbient(0);
  property->SetDiffuse(1);
  property->SetSpecular(0);
  SetColor(NORMAL_COLOR);
}

void appPipeProsthesisComponent::Select(bool select)
{
  Superclass::Select(false);
}

void appPipeProsthesisComponent::SetColor(const double color[3])
{
  m_Actor->GetProperty()->SetColor(color[0], color[1], color[2]);
  m_Actor->Modified();
}

void appPipeProsthesisComponent::OnNodeEvent(int id)
{
  if (m_Actor && id == appVMEProsthesisComponent::GetHighlightOnId())
  {
    SetColor(HIGHLIGHT_COLOR);
  }
  else if (m_Actor && id == appVMEProsthesisComponent::GetHighlightOffId())
  {
    SetColor(NORMAL_COLOR);
  }
  else
  {
    Superclass::OnNodeEvent(id);
  }
}
