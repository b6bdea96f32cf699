/*
 * Shows an image node as a textured rectangle spanning the image's x and y bounds at its lowest z.
 * Create builds the plane, texture, mapper and actor in one pass, colouring grey images through
 * the material's lookup table, and adds a selection outline; Select switches that outline against
 * the image actor. With a back assembly the image and the outline go there, and an invisible ghost
 * sharing the same mapper goes into the front assembly.
 */
#include "qorPipeImage3D.h"

#include "jyaMaterial.h"
#include "qorPipeSelectionOutline.h"
#include "qorPipeVolumeDecorations.h"
#include "qorVME.h"
#include "qorVMEOutputImage.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkTexture.h>

qorPipeImage3D::qorPipeImage3D() = default;

qorPipeImage3D::~qorPipeImage3D() = default;

bool qorPipeImage3D::IsGray(vtkImageData *image)
{
  vtkDataArray *scalars = image->GetPointData()->GetScalars();
  // No scalars, or a single component, counts as grey; two components count as colour.
  if (!scalars || scalars->GetNumberOfComponents() == 1)
  {
    return true;
  }
  if (scalars->GetNumberOfComponents() < 3)
  {
    return false;
  }
  // Stops at the first pixel whose components differ, so a grey three-component image is scanned
  // in full.
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    if (scalars->GetComponent(i, 0) != scalars->GetComponent(i, 1) ||
        scalars->GetComponent(i, 1) != scalars->GetComponent(i, 2))
    {
      return false;
    }
  }
  return true;
}

void qorPipeImage3D::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  auto *output = qorVMEOutputImage::SafeDownCast(m_Vme ? m_Vme->GetOutput() : nullptr);
  if (!output)
  {
    return;
  }
  output->Update();
  auto *image = vtkImageData::SafeDownCast(output->GetVTKData());
  if (!image)
  {
    return;
  }
  double b[6];
  image->GetBounds(b);
  m_ImagePlane = vtkSmartPointer<vtkPlaneSource>::New();
  // Origin, Point1 and Point2 span x min to x max and y min to y max at the lowest z bound.
  m_ImagePlane->SetOrigin(b[0], b[2], b[4]);
  m_ImagePlane->SetPoint1(b[1], b[2], b[4]);
  m_ImagePlane->SetPoint2(b[0], b[3], b[4]);

  m_Texture = vtkSmartPointer<vtkTexture>::New();
  m_Texture->RepeatOff();
  m_Texture->InterpolateOn();
  m_Texture->SetQualityTo32Bit();
  m_Texture->SetInputData(image);
  jyaMaterial *material = output->GetMaterial();
  if (material && IsGray(image))
  {
    // The material's table gets the image's scalar range, so its first and last colours fall on
    // the lowest and highest pixel values.
    vtkLookupTable *lut = material->m_ColorLut;
    lut->SetTableRange(image->GetScalarRange());
    m_Texture->SetLookupTable(lut);
    m_Texture->SetColorModeToMapScalars();
  }
  m_Texture->Modified();

  m_ImageMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_ImageMapper->SetInputConnection(m_ImagePlane->GetOutputPort());
  // Scalar colouring is off, so the texture alone colours the plane.
  m_ImageMapper->ScalarVisibilityOff();
  m_ImageActor = vtkSmartPointer<vtkActor>::New();
  m_ImageActor->SetMapper(m_ImageMapper);
  m_ImageActor->SetTexture(m_Texture);

  // Drawn behind the other nodes when the view has a back renderer.
  vtkQORAssembly *assembly = m_AssemblyBack ? m_AssemblyBack : m_AssemblyFront;
  AddProp(assembly, m_ImageActor);
  m_SelectionActor = qorPipeSelectionOutline::MakeAround(image);
  // Scaled up by 1% so the outline sits just outside the image.
  m_SelectionActor->SetScale(1.01, 1.01, 1.01);
  AddProp(assembly, m_SelectionActor);
  if (m_AssemblyBack)
  {
    // The ghost starts hidden.
    m_GhostActor = qorPipeVolumeDecorations::MakeGhost(m_ImageMapper);
    m_GhostActor->VisibilityOff();
    AddProp(m_AssemblyFront, m_GhostActor);
  }
}

void qorPipeImage3D::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_SelectionActor, m_ImageActor, select);
}

vtkPlaneSource *qorPipeImage3D::GetImagePlane() const
{
  return m_ImagePlane;
}

vtkTexture *qorPipeImage3D::GetTexture() const
{
  return m_Texture;
}

vtkActor *qorPipeImage3D::GetImageActor() const
{
  return m_ImageActor;
}

vtkActor *qorPipeImage3D::GetSelectionActor() const
{
  return m_SelectionActor;
}

vtkActor *qorPipeImage3D::GetGhostActor() const
{
  return m_GhostActor;
}
