/*
 * Shows a volume cut by a plane of any orientation as a textured polygon. One slicer resamples the
 * volume into an image on the plane, and a second slicer builds the slice polygon from the volume
 * and that image. The image is mapped through the colour lookup table into a texture on the
 * polygon's actor. The plane's origin and X/Y axes are stored in the pipe. Setters may be called
 * before `Create`: they store values, and the slicers pick them up once built, because
 * `UpdateSlice` skips slicers that do not exist yet.
 */
#include "qorPipeVolumeArbSlice.h"

#include "qorGUI.h"
#include "qorTransform.h"
#include "qorVMEOutputVolume.h"
#include "vtkQORVolumeSlicer.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

#include <algorithm>

qorPipeVolumeArbSlice::qorPipeVolumeArbSlice()
{
  // Normal = Y × X. Example: X along x and Y along y give a normal along -z.
  vtkMath::Cross(m_YVector, m_XVector, m_PlaneNormal);
  vtkMath::Normalize(m_PlaneNormal);
}

void qorPipeVolumeArbSlice::InitializeSliceParameters(const double origin[3],
                                                      bool showVolumeBox,
                                                      bool showBounds,
                                                      bool interpolate)
{
  // The display flags are always set; the origin and the initialized mark change only when an
  // origin is given.
  InitializeSliceParametersNoOrigin(showVolumeBox, showBounds, interpolate);
  if (origin)
  {
    std::copy_n(origin, 3, m_Origin);
    m_SliceParametersInitialized = true;
  }
}

void qorPipeVolumeArbSlice::InitializeSliceParametersNoOrigin(bool showVolumeBox,
                                                              bool showBounds,
                                                              bool interpolate)
{
  m_ShowVolumeBox = showVolumeBox;
  m_ShowBounds = showBounds;
  m_TextureInterpolation = interpolate;
}

// The first argument is not used; the volume box and the bounds are turned off.
void qorPipeVolumeArbSlice::InitializeSlice(int, const double *origin, bool interpolate)
{
  InitializeSliceParameters(origin, false, false, interpolate);
}

void qorPipeVolumeArbSlice::Create(qorSceneNode *sceneNode)
{
  // Without volume data nothing is built and the slicers stay null.
  vtkDataSet *data = CreateVolume(sceneNode);
  if (!data)
  {
    return;
  }
  // The axes are made orthonormal before slicing. The normal comes from both axes, then Y is
  // recomputed from the normal and X, so Y is perpendicular to X even if the given Y was not.
  vtkMath::Normalize(m_XVector);
  vtkMath::Normalize(m_YVector);
  vtkMath::Cross(m_YVector, m_XVector, m_PlaneNormal);
  vtkMath::Normalize(m_PlaneNormal);
  vtkMath::Cross(m_PlaneNormal, m_XVector, m_YVector);
  vtkMath::Normalize(m_YVector);

  CreateSlice(data);
  CreateDecorations(data, m_SliceMapper);
}

void qorPipeVolumeArbSlice::CreateSlice(vtkDataSet *data)
{
  // Square pixels of a third of a unit unless the volume has a spacing of its own.
  double spacing[3] = { 0.33, 0.33, 1.0 };
  if (vtkImageData *image = vtkImageData::SafeDownCast(data))
  {
    image->GetSpacing(spacing);
  }

  m_SlicerImage = vtkSmartPointer<vtkQORVolumeSlicer>::New();
  m_SlicerPolygonal = vtkSmartPointer<vtkQORVolumeSlicer>::New();
  m_SlicerImage->SetOutputDataTypeToImageData();
  m_SlicerImage->SetInputData(data);
  // The image is a square of `m_TextureRes` pixels on each side.
  m_SlicerImage->SetOutputDimensions(m_TextureRes, m_TextureRes);
  m_SlicerImage->SetOutputSpacing(spacing[0], spacing[1]);
  m_SlicerPolygonal->SetOutputDataTypeToPolyData();
  m_SlicerPolygonal->SetInputData(data);
  // Port 1 gives the polygon slicer the resampled image, so the polygon and the texture come from
  // the same cut.
  m_SlicerPolygonal->SetInputConnection(1, m_SlicerImage->GetOutputPort());
  // The plane must be set before the first `Update`, or the slicers would cut at their default
  // plane.
  SetSlicersPlane();
  m_SlicerImage->SetGPUEnabled(m_EnableGPU);
  m_SlicerImage->SetTrilinearInterpolation(m_TrilinearInterpolationOn == 1);
  m_SlicerImage->Update();

  m_Texture = vtkSmartPointer<vtkTexture>::New();
  m_Texture->RepeatOff();
  m_Texture->SetInterpolate(m_TextureInterpolation);
  m_Texture->SetQualityTo32Bit();
  m_Texture->SetInputConnection(m_SlicerImage->GetOutputPort());
  m_Texture->SetLookupTable(m_ColorLUT);
  // The image scalars go through `m_ColorLUT` rather than being used directly as colours.
  m_Texture->SetColorModeToMapScalars();

  m_SlicerPolygonal->SetGPUEnabled(m_EnableGPU);
  m_SlicerPolygonal->SetTrilinearInterpolation(m_TrilinearInterpolationOn == 1);
  m_SlicerPolygonal->Update();

  m_SliceMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_SliceMapper->SetInputConnection(m_SlicerPolygonal->GetOutputPort());
  // Colour comes only from the texture. Full ambient and no diffuse (below) keep lighting from
  // shading the slice.
  m_SliceMapper->ScalarVisibilityOff();

  m_SliceActor = vtkSmartPointer<vtkActor>::New();
  m_SliceActor->SetMapper(m_SliceMapper);
  m_SliceActor->SetTexture(m_Texture);
  m_SliceActor->GetProperty()->SetAmbient(1.0);
  m_SliceActor->GetProperty()->SetDiffuse(0.0);
  m_SliceActor->GetProperty()->SetOpacity(m_SliceOpacity);
  AddProp(m_AssemblyUsed, m_SliceActor);
}

void qorPipeVolumeArbSlice::SetSlicersPlane()
{
  m_SlicerImage->SetPlaneOrigin(m_Origin);
  // The polygon slicer copies the origin as the image slicer holds it, so both use the same value.
  // Both slicers must already exist.
  m_SlicerPolygonal->SetPlaneOrigin(m_SlicerImage->GetPlaneOrigin());
  for (vtkQORVolumeSlicer *slicer : { m_SlicerImage.Get(), m_SlicerPolygonal.Get() })
  {
    slicer->SetPlaneAxisX(m_XVector);
    slicer->SetPlaneAxisY(m_YVector);
  }
}

void qorPipeVolumeArbSlice::SetSlice(const double origin[3], const double normal[3])
{
  if (origin)
  {
    std::copy_n(origin, 3, m_Origin);
  }
  // The normal is stored as given, but the axes come from a normalized copy and lie in the plane
  // perpendicular to it.
  if (normal)
  {
    double n[3];
    for (int i = 0; i < 3; ++i)
    {
      m_PlaneNormal[i] = static_cast<float>(normal[i]);
      n[i] = normal[i];
    }
    vtkMath::Normalize(n);
    double x[3];
    double y[3];
    qorTransform::FindPerpendicularVersors(n, x, y);
    for (int i = 0; i < 3; ++i)
    {
      m_XVector[i] = static_cast<float>(x[i]);
      m_YVector[i] = static_cast<float>(y[i]);
    }
    vtkMath::Normalize(m_XVector);
    vtkMath::Normalize(m_YVector);
  }
  // Before `Create` only the stored values change.
  if (m_SlicerImage)
  {
    SetSlicersPlane();
  }
  UpdateSlice();
}

void qorPipeVolumeArbSlice::GetSlice(double origin[3], double normal[3])
{
  if (origin)
  {
    std::copy_n(m_Origin, 3, origin);
  }
  if (normal)
  {
    // Returns the normal as stored by `SetSlice` or `Create`.
    std::copy_n(m_PlaneNormal, 3, normal);
  }
}

void qorPipeVolumeArbSlice::UpdateSlice()
{
  for (vtkQORVolumeSlicer *slicer : { m_SlicerImage.Get(), m_SlicerPolygonal.Get() })
  {
    if (slicer)
    {
      // The GPU and interpolation flags are pushed each time, so the setters below only need to
      // store them and call this.
      slicer->SetGPUEnabled(m_EnableGPU);
      slicer->SetTrilinearInterpolation(m_TrilinearInterpolationOn == 1);
      slicer->Update();
    }
  }
}

void qorPipeVolumeArbSlice::SetInterpolation(int interpolation)
{
  SetTrilinearInterpolationOn(interpolation);
  UpdateSlice();
}

void qorPipeVolumeArbSlice::SetEnableGPU(int enable)
{
  m_EnableGPU = enable;
  UpdateSlice();
}

void qorPipeVolumeArbSlice::SetSliceOpacity(double opacity)
{
  // Stored so that an actor created later starts with this opacity.
  m_SliceOpacity = opacity;
  if (m_SliceActor)
  {
    m_SliceActor->GetProperty()->SetOpacity(opacity);
  }
}

void qorPipeVolumeArbSlice::SetTexturesLookupTable(vtkLookupTable *lut)
{
  // Only the texture changes, and only once it exists. `m_ColorLUT` stays, and a later
  // `CreateSlice` uses it.
  if (m_Texture)
  {
    m_Texture->SetLookupTable(lut);
  }
}

qorGUI *qorPipeVolumeArbSlice::CreateGui()
{
  qorGUI *gui = NewGui();
  AddLutAndOpacityRows(ID_OPACITY);
  AddInterpolationRow(ID_INTERPOLATION, &m_TrilinearInterpolationOn);
  return gui;
}

void qorPipeVolumeArbSlice::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_OPACITY:
      // The opacity row has already written `m_SliceOpacity`; this applies it to the actor.
      SetSliceOpacity(m_SliceOpacity);
      RenderViews();
      break;
    case ID_UPDATE_SLICE:
    // Both rows re-run the slicers with the current flags.
    case ID_INTERPOLATION:
      UpdateSlice();
      RenderViews();
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

vtkQORVolumeSlicer *qorPipeVolumeArbSlice::GetImageSlicer() const
{
  return m_SlicerImage;
}

vtkQORVolumeSlicer *qorPipeVolumeArbSlice::GetPolygonSlicer() const
{
  return m_SlicerPolygonal;
}

vtkTexture *qorPipeVolumeArbSlice::GetTexture() const
{
  return m_Texture;
}

vtkActor *qorPipeVolumeArbSlice::GetSliceActor() const
{
  return m_SliceActor;
}
