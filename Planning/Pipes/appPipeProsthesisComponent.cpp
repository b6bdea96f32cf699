#include "appPipeProsthesisComponent.h"

#include "appVMEProsthesisComponent.h"
#include "qorEvent.h"
#include "qorVME.h"

#include <vtkActor.h>
#include <vtkProperty.h>

void appPipeProsthesisComponent::Create(qorSceneNode *sceneNode)
{
  Superclass::Create(sceneNode);
  if (!m_Vme || !m_Actor)
  {
    return;
  }
  m_Vme->AddObserver(this);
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

void appPipeProsthesisComponent::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (e && m_Actor && e->GetId() == appVMEProsthesisComponent::GetHighlightOnId())
  {
    SetColor(HIGHLIGHT_COLOR);
    return;
  }
  if (e && m_Actor && e->GetId() == appVMEProsthesisComponent::GetHighlightOffId())
  {
    SetColor(NORMAL_COLOR);
    return;
  }
  Superclass::OnEvent(event);
}
