/*
 * Cuts a surface node, or the sphere glyphs of a landmark cloud, with a plane and draws the cut
 * lines. `MakeSource` yields either a producer over the surface polydata or a glyph filter that
 * puts a sphere on each landmark point, and reports the material and whether the data is a point
 * set. `Create` chains optional texture-coordinate generation, a `vtkQORFixedCutter` driven by
 * `m_Plane`, a mapper and an actor. The plane's transform takes the node's absolute matrix.
 * `SetSlice` and `OnNodeEvent` then adjust the plane, transform and sphere source of the built
 * pipeline; before `Create`, only the stored origin and normal change.
 */
#include "qorPipeSurfaceSlice.h"

#include "jyaMaterial.h"
#include "qorAbsMatrixPipe.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorPipeMaterialTexture.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEOutputPointSet.h"
#include "qorVMEOutputSurface.h"
#include "vtkQORExtendedGlyph3D.h"
#include "vtkQORFixedCutter.h"
#include "vtkQORToLinearTransform.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkDataSetAlgorithm.h>
#include <vtkImageData.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTexture.h>
#include <vtkTrivialProducer.h>
#include <wx/intl.h>

qorPipeSurfaceSlice::qorPipeSurfaceSlice() = default;

vtkSmartPointer<vtkAlgorithm> qorPipeSurfaceSlice::MakeSource(jyaMaterial *&material,
                                                              bool &pointSet)
{
  // Both out-parameters are reset first, so every null return leaves the material null and
  // `pointSet` false.
  material = nullptr;
  pointSet = false;
  qorVMEOutput *output = m_Vme->GetOutput();
  if (auto *surface = qorVMEOutputSurface::SafeDownCast(output))
  {
    surface->Update();
    vtkPolyData *polydata = vtkPolyData::SafeDownCast(surface->GetVTKData());
    if (!polydata)
    {
      return nullptr;
    }
    material = surface->GetMaterial();
    // A trivial producer wraps the already updated polydata, giving later filters an output port
    // to connect to.
    auto producer = vtkSmartPointer<vtkTrivialProducer>::New();
    producer->SetOutput(polydata);
    return producer;
  }
  auto *points = qorVMEOutputPointSet::SafeDownCast(output);
  if (!points)
  {
    return nullptr;
  }
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(m_Vme);
  // A single landmark takes its spheres' size from its parent cloud; a landmark whose parent is
  // not a cloud yields nothing.
  if (!cloud && qorVMELandmark::SafeDownCast(m_Vme))
  {
    cloud = qorVMELandmarkCloud::SafeDownCast(m_Vme->GetParent());
  }
  if (!cloud)
  {
    return nullptr;
  }
  points->Update();
  vtkDataSet *landmarks = points->GetVTKData();
  if (!landmarks)
  {
    return nullptr;
  }
  // The sphere source is kept in a member so `OnNodeEvent` can change its radius and resolution
  // later.
  m_SphereSource = vtkSmartPointer<vtkSphereSource>::New();
  m_SphereSource->SetRadius(cloud->GetRadius());
  m_SphereSource->SetThetaResolution(cloud->GetSphereResolution());
  m_SphereSource->SetPhiResolution(cloud->GetSphereResolution());
  m_SphereSource->Update();

  auto glyph = vtkSmartPointer<vtkQORExtendedGlyph3D>::New();
  glyph->SetSourceConnection(0, m_SphereSource->GetOutputPort());
  glyph->SetInputData(landmarks);
  // With orientation and scaling off, every landmark gets the same sphere of the cloud's radius,
  // whatever vectors or scalars its points carry.
  glyph->OrientOff();
  glyph->ScalingOff();
  glyph->ScalarVisibilityOn();
  glyph->Update();
  material = points->GetMaterial();
  pointSet = true;
  return glyph;
}

void qorPipeSurfaceSlice::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  // Texture, mapper and actor are cleared, so an early return below leaves their getters null on a
  // second `Create`.
  m_Selected = false;
  m_Texture = nullptr;
  m_Mapper = nullptr;
  m_Actor = nullptr;
  ObserveNode();

  jyaMaterial *material = nullptr;
  bool pointSet = false;
  vtkSmartPointer<vtkAlgorithm> source = MakeSource(material, pointSet);
  vtkPolyData *polydata =
    source ? vtkPolyData::SafeDownCast(source->GetOutputDataObject(0)) : nullptr;
  if (!polydata)
  {
    return;
  }

  // With no point scalars the range stays 0 to 1; otherwise only component 0's range is used.
  double range[2] = { 0, 1 };
  if (vtkDataArray *scalars = polydata->GetPointData()->GetScalars())
  {
    m_ScalarVisibility = 1;
    scalars->GetRange(range, 0);
  }

  m_Plane = vtkSmartPointer<vtkPlane>::New();
  m_Plane->SetOrigin(m_Origin);
  m_Plane->SetNormal(m_Normal);
  m_Transform = vtkSmartPointer<vtkQORToLinearTransform>::New();
  qorAbsMatrixPipe *pose = m_Vme->GetAbsMatrixPipe();
  // The pose pipe is updated before its matrix is read, so the first cut uses the node's current
  // pose.
  pose->Update();
  m_Transform->SetInputMatrix(pose->GetMatrix());
  m_Plane->SetTransform(m_Transform);

  const bool textured = material && material->m_MaterialType == jyaMaterial::USE_TEXTURE;
  // Coordinates are generated only for a texture material whose data lacks them; if
  // `MakeCoordinates` gives null for the mapping mode, the cutter reads the source unchanged.
  if (textured && !polydata->GetPointData()->GetTCoords())
  {
    if (vtkSmartPointer<vtkDataSetAlgorithm> map =
          qorPipeMaterialTexture::MakeCoordinates(material->m_TextureMappingMode))
    {
      map->SetInputConnection(source->GetOutputPort());
      source = map;
    }
  }
  m_Cutter = vtkSmartPointer<vtkQORFixedCutter>::New();
  m_Cutter->SetInputConnection(source->GetOutputPort());
  m_Cutter->SetCutFunction(m_Plane);
  m_Cutter->Update();

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputConnection(m_Cutter->GetOutputPort());
  if (pointSet)
  {
    // Landmark spheres are never coloured by scalars: this overrides the value set from the
    // scalars above.
    m_ScalarVisibility = 0;
  }
  m_Mapper->SetScalarVisibility(m_ScalarVisibility);
  m_Mapper->SetScalarRange(range);

  // The texture is always made, so `GetTexture` is non-null after a successful `Create`, yet only
  // a texture material puts it on the actor.
  m_Texture = vtkSmartPointer<vtkTexture>::New();
  m_Texture->SetQualityTo32Bit();
  m_Texture->InterpolateOn();
  if (textured)
  {
    SetTextureInput(material);
  }

  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  if (material && material->m_MaterialType == jyaMaterial::USE_VTK_PROPERTY)
  {
    // The actor then shares the material's property object, so the line width set below is written
    // into that property too.
    m_Actor->SetProperty(material->m_Prop);
  }
  else if (textured)
  {
    m_Actor->SetTexture(m_Texture);
  }
  // The lines always start at width 1; `SetThickness` changes them afterwards.
  m_Actor->GetProperty()->SetLineWidth(1.0f);
  AddProp(m_AssemblyFront, m_Actor);
}

void qorPipeSurfaceSlice::SetTextureInput(jyaMaterial *material)
{
  if (vtkImageData *image = qorPipeMaterialTexture::FindImage(material, m_Vme))
  {
    m_Texture->SetInputData(image);
  }
  else
  {
    // Without an image the texture keeps no input and only the error is logged.
    qorErrorMacro("texture info not correctly set inside material!! ");
  }
}

void qorPipeSurfaceSlice::Select(bool select)
{
  m_Selected = select;
}

void qorPipeSurfaceSlice::SetSlice(const double origin[3], const double normal[3])
{
  qorPipeSlice::SetSlice(origin, normal);
  // Before `Create`, or when there was nothing to cut, only the stored origin and normal change.
  if (m_Plane && m_Cutter)
  {
    m_Plane->SetNormal(m_Normal);
    m_Plane->SetOrigin(m_Origin);
    // Setting the cut function again and updating makes the cut at the new plane at once.
    m_Cutter->SetCutFunction(m_Plane);
    m_Cutter->Update();
  }
}

void qorPipeSurfaceSlice::SetThickness(double thickness)
{
  m_Border = thickness;
  if (!m_Actor)
  {
    return;
  }
  // The slider keeps the width between 1 and 5.
  m_Actor->GetProperty()->SetLineWidth(static_cast<float>(m_Border));
  m_Actor->Modified();
  RenderViews();
}

qorGUI *qorPipeSurfaceSlice::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->FloatSlider(ID_BORDER, _("Border"), &m_Border, 1.0, 5.0);
  gui->Divider(0);
  return gui;
}

void qorPipeSurfaceSlice::OnPanelEvent(int id)
{
  if (id == ID_BORDER)
  {
    SetThickness(m_Border);
  }
  else
  {
    Superclass::OnPanelEvent(id);
  }
}

void qorPipeSurfaceSlice::OnNodeEvent(int id)
{
  // The cast is null for a single landmark, so radius and resolution events reshape the spheres
  // only when the node is the cloud itself.
  auto *cloud = qorVMELandmarkCloud::SafeDownCast(m_Vme);
  if (id == qorVMELandmarkCloud::GetRadiusModifiedId())
  {
    if (m_SphereSource && cloud)
    {
      m_SphereSource->SetRadius(cloud->GetRadius());
    }
  }
  else if (id == qorVMELandmarkCloud::GetSphereResolutionModifiedId())
  {
    if (m_SphereSource && cloud)
    {
      m_SphereSource->SetThetaResolution(cloud->GetSphereResolution());
      m_SphereSource->SetPhiResolution(cloud->GetSphereResolution());
    }
  }
  else if (id == VME_ABSMATRIX_UPDATE)
  {
    if (m_Transform)
    {
      // On a pose change the matrix comes from the output's absolute matrix; `Create` read it from
      // the absolute matrix pipe.
      m_Transform->SetInputMatrix(m_Vme->GetOutput()->GetAbsMatrix());
    }
    if (m_Plane)
    {
      m_Plane->SetTransform(m_Transform);
    }
  }
}

vtkActor *qorPipeSurfaceSlice::GetActor() const
{
  return m_Actor;
}

vtkQORFixedCutter *qorPipeSurfaceSlice::GetCutter() const
{
  return m_Cutter;
}

vtkPlane *qorPipeSurfaceSlice::GetPlane() const
{
  return m_Plane;
}

vtkSphereSource *qorPipeSurfaceSlice::GetSphereSource() const
{
  return m_SphereSource;
}

vtkTexture *qorPipeSurfaceSlice::GetTexture() const
{
  return m_Texture;
}
