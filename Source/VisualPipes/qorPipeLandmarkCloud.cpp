/*
 * Builds the drawing of a landmark cloud or a single landmark. `Create` checks the node kind,
 * updates the node's output and hands its data, radius and resolution to `CreateCloudPipe`, which
 * chains a sphere source, a normals filter, a glyph filter, a mapper and an actor, plus a
 * corner-outline actor. `AddToFront` puts both actors in the front assembly or the front renderer,
 * and `RemoveCloudPipe` takes them out again. The panel's scalar-visibility row changes the cloud
 * mapper. Radius and resolution events of a cloud edit the shared sphere source and outline filter
 * in place, so the glyphs are remade on the next render.
 */
#include "qorPipeLandmarkCloud.h"

#include "jyaMaterial.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorPipeSelectionOutline.h"
#include "qorString.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEOutput.h"
#include "vtkQORExtendedGlyph3D.h"
#include "vtkQORLandmarkCloudOutlineCornerFilter.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <wx/intl.h>

qorPipeLandmarkCloud::qorPipeLandmarkCloud() = default;

qorPipeLandmarkCloud::~qorPipeLandmarkCloud() = default;

void qorPipeLandmarkCloud::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  // Without a node nothing is built; `m_Sphere` stays null, which `OnNodeEvent` checks.
  if (!m_Vme)
  {
    return;
  }
  m_Cloud = qorVMELandmarkCloud::SafeDownCast(m_Vme);
  m_Landmark = qorVMELandmark::SafeDownCast(m_Vme);
  // Other node kinds get no props, and their node events are ignored because `m_Sphere` stays
  // null.
  if (!m_Cloud && !m_Landmark)
  {
    return;
  }
  ObserveNode();
  // The output is updated first so that `GetVTKData` gives current points, which both the glyph
  // filter and the outline filter read.
  m_Vme->GetOutput()->Update();
  vtkDataSet *data = m_Vme->GetOutput()->GetVTKData();
  if (m_Cloud)
  {
    CreateCloudPipe(data, m_Cloud->GetRadius(), m_Cloud->GetSphereResolution());
  }
  else
  {
    CreateCloudPipe(data, m_Landmark->GetRadius(), m_Landmark->GetSphereResolution());
  }
}

void qorPipeLandmarkCloud::AddToFront(vtkActor *actor)
{
  // A view with a front assembly takes the props there; otherwise they go straight into the front
  // renderer.
  if (m_AssemblyFront)
  {
    AddProp(m_AssemblyFront, actor);
  }
  else
  {
    AddProp(m_RenFront, actor);
  }
}

void qorPipeLandmarkCloud::CreateCloudPipe(vtkDataSet *data, double radius, double resolution)
{
  m_Sphere = vtkSmartPointer<vtkSphereSource>::New();
  m_Sphere->SetRadius(radius);
  // The resolution is truncated: 8.9 gives 8 in both theta and phi.
  m_Sphere->SetThetaResolution(static_cast<int>(resolution));
  m_Sphere->SetPhiResolution(static_cast<int>(resolution));
  m_Sphere->Update();

  // Normals are computed once on the sphere, and every glyph copy shares them for the Gouraud
  // shading set below.
  m_Normals = vtkSmartPointer<vtkPolyDataNormals>::New();
  m_Normals->SetInputConnection(m_Sphere->GetOutputPort());
  m_Normals->Update();

  m_Glyph = vtkSmartPointer<vtkQORExtendedGlyph3D>::New();
  m_Glyph->SetInputData(data);
  m_Glyph->SetSourceConnection(0, m_Normals->GetOutputPort());
  // With orientation and scaling off, each point gets the same sphere whatever vectors or scalars
  // the data carries.
  m_Glyph->OrientOff();
  m_Glyph->ScalingOff();
  // Hidden landmarks carry a 0 scalar: they get no sphere.
  m_Glyph->ScalarVisibilityOn();
  // The glyph filter is updated only when there is data to glyph.
  if (data)
  {
    m_Glyph->Update();
  }

  m_CloudMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_CloudMapper->SetInputConnection(m_Glyph->GetOutputPort());
  // Scalar colouring starts off, matching the default 0 of `m_ScalarVisibility`; the panel row
  // switches it.
  m_CloudMapper->ScalarVisibilityOff();

  m_CloudActor = vtkSmartPointer<vtkActor>::New();
  // The actor takes the material's property object itself, so edits of that property show without
  // rebuilding the pipe.
  jyaMaterial *material = m_Cloud ? m_Cloud->GetMaterial() : m_Landmark->GetMaterial();
  m_CloudActor->SetProperty(material->m_Prop);
  m_CloudActor->GetProperty()->SetInterpolationToGouraud();
  m_CloudActor->SetMapper(m_CloudMapper);
  AddToFront(m_CloudActor);

  m_OutlineFilter = vtkSmartPointer<vtkQORLandmarkCloudOutlineCornerFilter>::New();
  m_OutlineFilter->SetInputData(data);
  // The outline box is grown by the radius so that its corners enclose the spheres and not only
  // their centres.
  m_OutlineFilter->SetCloudRadius(radius);
  m_OutlineActor = qorPipeSelectionOutline::Make(m_OutlineFilter->GetOutputPort());
  m_OutlineActor->SetScale(1.01, 1.01, 1.01);
  AddToFront(m_OutlineActor);
}

void qorPipeLandmarkCloud::RemoveCloudPipe()
{
  // Both actors leave the scene before the pointers are cleared; with `m_Sphere` null afterwards,
  // `OnNodeEvent` does nothing.
  RemoveProp(m_CloudActor);
  RemoveProp(m_OutlineActor);
  m_Sphere = nullptr;
  m_Normals = nullptr;
  m_Glyph = nullptr;
  m_CloudMapper = nullptr;
  m_CloudActor = nullptr;
  m_OutlineFilter = nullptr;
  m_OutlineActor = nullptr;
}

void qorPipeLandmarkCloud::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_CloudActor, select);
}

qorGUI *qorPipeLandmarkCloud::CreateGui()
{
  qorGUI *gui = NewGui();
  // A single landmark's panel stays empty; only a cloud gets rows.
  if (!qorVMELandmarkCloud::SafeDownCast(m_Vme))
  {
    return gui;
  }
  gui->Bool(ID_SCALAR_VISIBILITY,
            qorString(_("scalar vis.")),
            &m_ScalarVisibility,
            false,
            qorString(_("turn on/off the scalar visibility")));
  gui->Divider(0);
  // The button's panel goes with the pipe's panel; the button itself is the pipe's.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  gui->Bool(ID_RENDERING_DISPLAY_LIST,
            qorString(_("display list")),
            &m_RenderingDisplayList,
            false,
            qorString(_("turn on/off \nrendering displaylist calculation")));
  gui->Divider(0);
  return gui;
}

void qorPipeLandmarkCloud::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_SCALAR_VISIBILITY:
      // The mapper is null when no pipe was built, for example for a node that is neither cloud
      // nor landmark.
      if (m_CloudMapper)
      {
        m_CloudMapper->SetScalarVisibility(m_ScalarVisibility);
      }
      // Turning colouring on sets the colour range to the data's scalar range, for example
      // visibility scalars of 0 and 1 give [0, 1].
      if (m_ScalarVisibility)
      {
        vtkDataSet *data = m_Vme ? m_Vme->GetOutput()->GetVTKData() : nullptr;
        if (!data)
        {
          // With no data the handler returns before re-rendering.
          return;
        }
        if (m_CloudMapper)
        {
          m_CloudMapper->SetScalarRange(data->GetScalarRange());
        }
      }
      RenderViews();
      break;
    case ID_RENDERING_DISPLAY_LIST:
      // The row changes nothing in the drawing; it only re-renders.
      RenderViews();
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

void qorPipeLandmarkCloud::OnNodeEvent(int id)
{
  // Only a cloud reacts; a single landmark, or a pipe that built nothing, ignores these events.
  if (!m_Sphere || !m_Cloud)
  {
    return;
  }
  if (id == qorVMELandmarkCloud::GetRadiusModifiedId())
  {
    // Sphere and outline take the same new radius, so the corners keep enclosing the resized
    // spheres.
    m_Sphere->SetRadius(m_Cloud->GetRadius());
    m_OutlineFilter->SetCloudRadius(m_Cloud->GetRadius());
    RenderViews();
  }
  else if (id == qorVMELandmarkCloud::GetSphereResolutionModifiedId())
  {
    m_Sphere->SetThetaResolution(m_Cloud->GetSphereResolution());
    m_Sphere->SetPhiResolution(m_Cloud->GetSphereResolution());
    RenderViews();
  }
}

vtkSphereSource *qorPipeLandmarkCloud::GetSphere() const
{
  return m_Sphere;
}

vtkQORExtendedGlyph3D *qorPipeLandmarkCloud::GetGlyph() const
{
  return m_Glyph;
}

vtkPolyDataMapper *qorPipeLandmarkCloud::GetCloudMapper() const
{
  return m_CloudMapper;
}

vtkActor *qorPipeLandmarkCloud::GetCloudActor() const
{
  return m_CloudActor;
}

vtkQORLandmarkCloudOutlineCornerFilter *qorPipeLandmarkCloud::GetOutlineFilter() const
{
  return m_OutlineFilter;
}

vtkActor *qorPipeLandmarkCloud::GetOutlineActor() const
{
  return m_OutlineActor;
}
