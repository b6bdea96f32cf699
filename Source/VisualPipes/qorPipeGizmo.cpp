/*
 * Draws a gizmo node's polydata in a view, with corners around it while selected and a 2D caption
 * whose text, colour, visibility and anchor come from the node. Create builds the actors once. It
 * puts the gizmo on the top layer when the gizmo asks to be always visible and the view has such a
 * layer, and attaches the autoscale helper to the same renderer. A data-update event later
 * refreshes only the caption, through UpdateText.
 */
#include "qorPipeGizmo.h"

#include "jyaMaterial.h"
#include "qorGizmoAutoscaleHelper.h"
#include "qorGizmoInterface.h"
#include "qorIds.h"
#include "qorPipeSelectionOutline.h"
#include "qorVMEGizmo.h"
#include "qorVMEOutput.h"
#include "vtkQORAssembly.h"

#include <vtkActor.h>
#include <vtkCaptionActor2D.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <algorithm>

namespace
{
/** The caption's height as a share of the viewport. */
constexpr double qorGizmoCaptionHeight = 0.03;
} // namespace

qorPipeGizmo::qorPipeGizmo() = default;

qorPipeGizmo::~qorPipeGizmo() = default;

void qorPipeGizmo::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  qorVMEGizmo *gizmo = qorVMEGizmo::SafeDownCast(m_Vme);
  // Any node that is not a qorVMEGizmo gets no actors, and every getter stays null.
  if (!gizmo)
  {
    return;
  }
  gizmo->Update();
  gizmo->GetOutput()->Update();
  vtkSmartPointer<vtkPolyData> surface = vtkPolyData::SafeDownCast(gizmo->GetOutput()->GetVTKData());
  if (!surface)
  {
    // Output that is not polydata is replaced by an empty polydata, so the mapper and the outline
    // still have input.
    surface = vtkSmartPointer<vtkPolyData>::New();
  }
  ObserveNode();

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputData(surface);
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  if (jyaMaterial *material = gizmo->GetMaterial())
  {
    m_Actor->SetProperty(material->m_Prop);
  }

  m_GizmoInterface = gizmo->GetGizmo();
  // A view without a layer on top still shows the gizmo, in the scene.
  const bool onTop =
    m_GizmoInterface && m_GizmoInterface->GetAlwaysVisible() && m_AlwaysVisibleAssembly;
  AddProp(onTop ? m_AlwaysVisibleAssembly : m_AssemblyFront, m_Actor);

  if (m_GizmoInterface && m_GizmoInterface->GetAutoscale())
  {
    m_Autoscaler = qorGizmoAutoscaleHelper::New();
    m_Autoscaler->SetAutoscale(true);
    m_Autoscaler->Modified();
    // The helper works on the renderer that holds the actor, either the top layer or the scene.
    m_Autoscaler->SetRenderer(onTop ? m_AlwaysVisibleRenderer : m_RenFront);
    m_Autoscaler->SetActor(m_Actor);
    m_Autoscaler->SetVME(gizmo);
  }

  m_OutlineActor = qorPipeSelectionOutline::MakeAround(surface);
  AddProp(m_AssemblyFront, m_OutlineActor);

  m_CaptionActor = vtkSmartPointer<vtkCaptionActor2D>::New();
  m_CaptionActor->SetPosition(0, 0);
  vtkTextProperty *text = m_CaptionActor->GetCaptionTextProperty();
  text->SetFontFamilyToArial();
  text->BoldOn();
  text->ItalicOff();
  text->ShadowOn();
  m_CaptionActor->SetPadding(0);
  m_CaptionActor->ThreeDimensionalLeaderOff();
  m_CaptionActor->SetCaption(m_CaptionText.GetCStr());
  m_CaptionActor->SetHeight(qorGizmoCaptionHeight);
  m_CaptionActor->BorderOff();
  UpdateText();
  if (m_RenFront)
  {
    m_CaptionActor->LeaderOff();
    AddProp(m_RenFront, m_CaptionActor);
  }
}

void qorPipeGizmo::UpdateText()
{
  qorVMEGizmo *gizmo = qorVMEGizmo::SafeDownCast(m_Vme);
  if (!gizmo || !m_CaptionActor)
  {
    return;
  }
  gizmo->Update();
  m_CaptionActor->GetCaptionTextProperty()->SetColor(gizmo->GetTextColour());
  m_CaptionActor->SetVisibility(gizmo->GetTextVisibility());
  m_CaptionActor->SetCaption(gizmo->GetTextValue());
  // SetAttachmentPoint takes a non-const pointer; it copies the three values.
  m_CaptionActor->SetAttachmentPoint(const_cast<double *>(gizmo->GetTextPosition()));
  PlaceCaption();
}

void qorPipeGizmo::PlaceCaption()
{
  if (!m_RenFront)
  {
    return;
  }
  const int *size = m_RenFront->GetSize();
  const double *extent = m_CaptionActor->GetPosition2();
  // The smaller of the caption's relative width and height, h, sets the shift. For an 800 by 600
  // viewport and h of 0.03, the position is set to (-12, -9).
  const double h = std::min(extent[0], extent[1]);
  m_CaptionActor->SetPosition(-0.5 * size[0] * h, -0.5 * size[1] * h);
}

void qorPipeGizmo::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

void qorPipeGizmo::OnNodeEvent(int id)
{
  // Only output-data updates touch the caption; the surface actor's input is not rebuilt.
  if (id == VME_OUTPUT_DATA_UPDATE)
  {
    UpdateText();
  }
}

vtkActor *qorPipeGizmo::GetActor() const
{
  return m_Actor;
}

vtkActor *qorPipeGizmo::GetOutlineActor() const
{
  return m_OutlineActor;
}

vtkCaptionActor2D *qorPipeGizmo::GetCaptionActor() const
{
  return m_CaptionActor;
}
