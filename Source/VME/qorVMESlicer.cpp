/*
 * Cuts a linked volume with a plane. The image slicer samples the volume into a texture. The
 * polygon slicer takes that texture on its input 1 and produces the plane's polygon. A back
 * transform moves the polygon into the node's frame, and the result feeds the custom data pipe.
 * The texture goes in as the pipe's second input, and the pipe's second output becomes the surface
 * output's texture and the material's texture. InternalPreUpdate places the plane and sets both
 * slicers, and InternalUpdate runs them. m_Copying blocks both while DeepCopy rebuilds the pipe.
 * GetMTime also follows the sliced volume's world pose.
 */
#include "qorVMESlicer.h"

#include "jyaMaterial.h"
#include "qorAbsMatrixPipe.h"
#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorLutPreset.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVMEOutputSurface.h"
#include "vtkQORDataPipe.h"
#include "vtkQORToLinearTransform.h"
#include "vtkQORVolumeSlicer.h"

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTransformPolyDataFilter.h>

#include <algorithm>

#include "qorVMESlicer.xpm"

qorVMESlicer::qorVMESlicer()
  : qorVMEFromVolume("SlicedVME")
  , m_CopyTransform(qorTransform::New())
{
  qorVMEOutputSurface *output = qorVMEOutputSurface::New();
  output->SetTransform(m_Transform);
  SetOutput(output);

  m_ImageSlicer = vtkSmartPointer<vtkQORVolumeSlicer>::New();
  // A 512 × 512 texture at 0.3 spacing spans 511 × 0.3 = 153.3 units per side, whatever the
  // volume's size.
  m_ImageSlicer->SetOutputDimensions(m_TextureRes, m_TextureRes);
  m_ImageSlicer->SetOutputSpacing(m_Xspc, m_Yspc);
  m_Texture = vtkImageData::SafeDownCast(m_ImageSlicer->GetOutputDataObject(0));
  // The extent and spacing are set directly so the texture has its final size before the first
  // cut.
  m_Texture->SetExtent(0, m_TextureRes - 1, 0, m_TextureRes - 1, 0, 0);
  m_Texture->SetSpacing(m_Xspc, m_Yspc, 1);
  m_PolygonSlicer = vtkSmartPointer<vtkQORVolumeSlicer>::New();
  m_PolygonSlicer->SetOutputDataTypeToPolyData();
  // The polygon slicer reads the image slicer's output on input 1, so updating the polygon slicer
  // also runs the image slicer.
  m_PolygonSlicer->SetInputConnection(1, m_ImageSlicer->GetOutputPort());
  m_BackTransform = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  m_BackTransform->SetInputConnection(m_PolygonSlicer->GetOutputPort());

  m_DependsOnLinkedNode = true;
  // A custom pipe accepts every node.
  qorMayFail({ SetDataPipe(qorDataPipeCustom::New()) });
  // This must come after SetDataPipe; SetUpDataPipe returns silently when the pipe is not a custom
  // pipe.
  SetUpDataPipe();
  jyaMaterial *material = GetMaterial();
  // The material shows the pipe's texture output, which SetUpDataPipe has just handed to the
  // surface output.
  material->SetMaterialTexture(output->GetTexture());
  material->m_MaterialType = jyaMaterial::USE_TEXTURE;
  material->m_TextureMappingMode = 0;
}

qorVMESlicer::~qorVMESlicer() = default;

void qorVMESlicer::SetUpDataPipe()
{
  qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe);
  if (!pipe)
  {
    return;
  }
  // The pipe follows the absolute pose, so moving the slicer or its parent invalidates the data.
  pipe->SetDependOnAbsPose(true);
  pipe->SetInput(m_BackTransform->GetOutput());
  pipe->SetNthInput(1, m_Texture);
  qorVMEOutputSurface::SafeDownCast(m_Output)->SetTexture(
    vtkImageData::SafeDownCast(pipe->GetVTKDataPipe()->GetOutput(1)));
}

bool qorVMESlicer::CanCopy(qorVME *node)
{
  return qorVMESlicer::SafeDownCast(node) != nullptr;
}

qorResult qorVMESlicer::DeepCopy(qorVME *source)
{
  // Setting up the data pipe asks for its output, which would cut at once.
  m_Copying = true;
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    m_Copying = false;
    return QOR_ERROR;
  }
  qorVMESlicer *slicer = qorVMESlicer::SafeDownCast(source);
  if (qorVME *volume = slicer->GetSlicedVME())
  {
    SetSlicedVME(volume);
  }
  // The pose is copied as a matrix, so the copy cuts the same plane as the source.
  m_Transform->SetMatrix(*slicer->m_Transform->GetMatrix());
  // The base copy gave the node a new, empty data pipe.
  SetUpDataPipe();
  m_SlicedName = slicer->m_SlicedName;
  // The rebuilt pipe has a new texture output, so the material is pointed at it again.
  GetMaterial()->SetMaterialTexture(qorVMEOutputSurface::SafeDownCast(m_Output)->GetTexture());
  m_Copying = false;
  // The next update cuts.
  Modified();
  return QOR_OK;
}

bool qorVMESlicer::Equals(qorVME *node)
{
  qorVMESlicer *slicer = qorVMESlicer::SafeDownCast(node);
  return slicer && qorVMEFromVolume::Equals(node) && m_SlicedName == slicer->m_SlicedName;
}

vtkMTimeType qorVMESlicer::GetMTime()
{
  const vtkMTimeType own = qorVME::GetMTime();
  qorVME *volume = GetSlicedVME();
  // For example, an own time of 100 and a volume pose time of 120 give 120, so moving the volume
  // makes the slicer re-cut.
  return volume ? std::max(own, volume->GetAbsMatrixPipe()->GetMTime()) : own;
}

qorVME *qorVMESlicer::GetSlicedVME()
{
  return GetLink("SlicedVME");
}

void qorVMESlicer::SetSlicedVME(qorVME *volume)
{
  SetLink("SlicedVME", volume);
  Modified();
}

jyaMaterial *qorVMESlicer::GetMaterial()
{
  // A material of another type, or no material, is replaced by a new one with the preset table, so
  // the result is never null.
  jyaMaterial *material = jyaMaterial::SafeDownCast(GetAttribute("MaterialAttributes"));
  if (!material)
  {
    material = jyaMaterial::New();
    qorLutPreset(4, material->m_ColorLut);
    SetAttribute("MaterialAttributes", material);
  }
  return material;
}

void qorVMESlicer::UpdateMaterial(jyaMaterial *material)
{
  material->SetMaterialTexture(m_Texture);
  // The lookup table spans the texture's current values; called before a cut, this uses the
  // previous texture.
  m_Texture->GetScalarRange(material->m_TableRange);
  if (m_UpdateVTKPropertiesFromMaterial)
  {
    material->UpdateProp();
  }
}

void qorVMESlicer::InternalPreUpdate()
{
  if (m_Copying)
  {
    return;
  }
  qorVME *volume = GetSlicedVME();
  if (!volume)
  {
    // Without a volume, only the label changes and the slicers keep their last plane.
    m_SlicedName = "none";
    return;
  }
  qorVMEOutput *volumeOutput = volume->GetOutput();
  if (!volumeOutput || !volumeOutput->GetVTKData())
  {
    m_SlicedName = volume->GetName();
    return;
  }

  // The slicer's frame in the volume's: inverse(volume world pose) x parent world pose x pose.
  qorMatrix toVolume(*volumeOutput->GetAbsMatrix());
  vtkMatrix4x4::Invert(toVolume.GetVTKMatrix(), toVolume.GetVTKMatrix());
  qorMatrix parent;
  // A node without parent or parent output keeps the default parent matrix.
  if (qorVMEOutput *parentOutput = GetParent() ? GetParent()->GetOutput() : nullptr)
  {
    parent = *parentOutput->GetAbsMatrix();
  }
  qorMatrix copy(*m_Transform->GetMatrix());
  qorMatrix::Multiply4x4(parent.GetElements(), copy.GetElements(), copy.GetElements());
  qorMatrix::Multiply4x4(toVolume.GetElements(), copy.GetElements(), copy.GetElements());
  copy.Modified();
  m_CopyTransform->SetMatrix(copy);

  double position[3];
  double versors[2][3];
  // The origin and the first two axes of the composed matrix define the plane in volume
  // coordinates.
  qorTransform::GetPosition(copy, position);
  qorMatrix::GetVersor(0, copy, versors[0]);
  qorMatrix::GetVersor(1, copy, versors[1]);
  float x[3];
  float y[3];
  for (int a = 0; a < 3; ++a)
  {
    // The slicer takes float axes, so the double versors are narrowed here.
    x[a] = static_cast<float>(versors[0][a]);
    y[a] = static_cast<float>(versors[1][a]);
  }
  // The slicer stores its Y axis reversed: hand it the reversed pose axis so the pose's survives.
  float z[3];
  vtkMath::Normalize(x);
  vtkMath::Normalize(y);
  vtkMath::Cross(y, x, z);
  vtkMath::Normalize(z);
  // Example: x=(1,0,0), y=(0,1,0) give z = y×x = (0,0,-1), then y = z×x = (0,-1,0); y also becomes
  // exactly perpendicular to x.
  vtkMath::Cross(z, x, y);
  vtkMath::Normalize(y);

  // The volume is updated before its scalars are read, so a new scalar type reaches the image
  // slicer.
  volumeOutput->Update();
  vtkDataSet *data = volumeOutput->GetVTKData();
  vtkDataArray *scalars = data ? data->GetPointData()->GetScalars() : nullptr;
  if (!scalars)
  {
    return;
  }
  // The texture keeps the volume's scalar type, so its values and range are the volume's own.
  m_ImageSlicer->SetOutputScalarType(scalars->GetDataType());
  UpdateMaterial(GetMaterial());
  for (vtkQORVolumeSlicer *slicer : { m_PolygonSlicer.Get(), m_ImageSlicer.Get() })
  {
    // Both slicers get the same data and plane, so the polygon and the texture line up.
    slicer->SetInputData(data);
    slicer->SetPlaneOrigin(position);
    slicer->SetPlaneAxisX(x);
    slicer->SetPlaneAxisY(y);
  }
  // The inverse of the slicer-in-volume pose takes the cut polygon back into the slicer's own
  // frame.
  m_BackTransform->SetTransform(m_CopyTransform->GetVTKTransform()->GetLinearInverse());
  m_BackTransform->Update();
  m_SlicedName = volume->GetName();
}

void qorVMESlicer::InternalUpdate()
{
  qorVME *volume = GetSlicedVME();
  // The same guards as InternalPreUpdate; a volume without output is skipped here as well.
  if (m_Copying || !volume || !volume->GetOutput())
  {
    return;
  }
  volume->GetOutput()->Update();
  vtkDataSet *data = volume->GetOutput()->GetVTKData();
  if (!data)
  {
    return;
  }
  // The polygon slicer runs first; through its input 1 it also pulls the image slicer, so the
  // second update has nothing stale left to do.
  m_PolygonSlicer->Update();
  m_ImageSlicer->Update();
  if (!data->GetPointData()->GetScalars())
  {
    return;
  }
  // Now the range of the fresh cut.
  UpdateMaterial(GetMaterial());
}

qorGUI *qorVMESlicer::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider(0);
  m_Gui->ButtonWithLabelVar(
    ID_VOLUME_LINK, &m_SlicedName, _("Volume"), _("Select the volume to be sliced"));
  m_Gui->Divider(0);
  return m_Gui;
}

void qorVMESlicer::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Only the volume button of this node's own panel is handled here; every other event goes to the
  // base.
  if (!e || !m_Gui || event->GetSender() != m_Gui || event->GetId() != ID_VOLUME_LINK)
  {
    qorVME::OnEvent(event);
    return;
  }
  if (qorVME *chosen = AskForNode(_("Choose volume vme"), &VolumeAccept))
  {
    SetSlicedVME(chosen);
    m_SlicedName = chosen->GetName();
    m_Gui->Update();
    // The handled event is reused as a camera update with argument 0 and sent up the tree, so the
    // views redraw the new cut.
    e->SetId(CAMERA_UPDATE);
    e->SetArg(0);
    ForwardUpEvent(e);
  }
}

void qorVMESlicer::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  // The pose matrix is printed one indent level deeper than the base output.
  m_Transform->GetMatrix()->Print(os, qorIndent(tabs).GetNextIndent().GetLevel());
}

const char *const *qorVMESlicer::GetIcon()
{
  return qorVMESlicer_xpm;
}
