/*
 * Shows two parallel slices of a volume so that one blends over the other. Callers set the
 * direction and the two origins first, `Create` builds a slicer, texture, rectangle and actor for
 * each slice, and `SetSlice` and `SetOpacity` later move the cuts and re-apply the blend. Across
 * z, `SetOpacity` picks the lower slice by comparing the two z origins each time it runs. The
 * material's lookup table is shared by both textures unless `SetColorLookupTable` replaces it, and
 * the panel's edits reach the slices only through `OnPanelEvent`.
 */
#include "qorPipeVolumeSliceBlend.h"

#include "jyaVolumeMaterial.h"
#include "qorGUI.h"
#include "qorLODActor.h"
#include "qorOBB.h"
#include "qorPipeVolumeDecorations.h"
#include "qorVME.h"
#include "qorVMEOutputVolume.h"
#include "vtkQORAssembly.h"
#include "vtkQORVolumeOrthoSlicer.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkLookupTable.h>
#include <vtkPlaneSource.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{
// Every per-slice array holds exactly two entries, so any index other than 0 or 1 is rejected.
bool qorIsBlendSlice(int index)
{
  return index == 0 || index == 1;
}
} // namespace

qorPipeVolumeSliceBlend::qorPipeVolumeSliceBlend() = default;

void qorPipeVolumeSliceBlend::InitializeSliceParameters(int direction,
                                                        const double origin0[3],
                                                        const double origin1[3],
                                                        bool showVolumeBox,
                                                        bool showBounds)
{
  // The direction and the flags are set even when an origin is missing.
  InitializeSliceParametersNoOrigin(direction, showVolumeBox, showBounds);
  // The flag is set only when both origins are given; otherwise `Create` places the slices by
  // itself.
  if (origin0 && origin1)
  {
    std::copy_n(origin0, 3, m_Origin[0]);
    std::copy_n(origin1, 3, m_Origin[1]);
    m_SliceParametersInitialized = true;
  }
}

void qorPipeVolumeSliceBlend::InitializeSliceParametersNoOrigin(int direction,
                                                                bool showVolumeBox,
                                                                bool showBounds)
{
  // The views give 3 for their oblique camera: no slice answers to it, the blend shows Z.
  m_SliceDirection = direction >= 0 && direction <= 2 ? direction : 2;
  m_ShowVolumeBox = showVolumeBox;
  m_ShowBounds = showBounds;
}

void qorPipeVolumeSliceBlend::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  // The slices and bounds go to the back assembly when the view has one; the front assembly then
  // keeps the box and the ghosts.
  m_AssemblyUsed = m_AssemblyBack ? m_AssemblyBack : m_AssemblyFront;
  auto *output = qorVMEOutputVolume::SafeDownCast(m_Vme->GetOutput());
  if (!output || !m_AssemblyUsed)
  {
    return;
  }
  output->Update();
  vtkDataSet *data = output->GetVTKData();
  if (!data)
  {
    return;
  }
  qorOBB box;
  output->GetVMELocalBounds(box);
  double bounds[6];
  box.GetBounds(bounds);

  if (jyaVolumeMaterial *material = output->GetMaterial())
  {
    double range[2];
    data->GetScalarRange(range);
    // A reversed range (low above high) counts as not yet set, so the data's range is stored in
    // its place. For example, 1..0 becomes 0..4095 for a volume of that range.
    if (material->m_TableRange[0] > material->m_TableRange[1])
    {
      std::copy_n(range, 2, material->m_TableRange);
    }
    m_ColorLUT = material->m_ColorLut;
    material->UpdateProp();
    // The blend views start from the whole range of the data, whatever was stored.
    m_ColorLUT->SetTableRange(range);
    material->UpdateFromTables();
  }

  // Without given origins, both slices start at the centre of the bounds. For example, x bounds of
  // 0..100 put both origins at x = 50, so the two slices coincide.
  if (!m_SliceParametersInitialized)
  {
    for (int i = 0; i < 3; ++i)
    {
      m_Origin[0][i] = m_Origin[1][i] = (bounds[2 * i] + bounds[2 * i + 1]) * 0.5;
    }
  }
  CreateSlices(data);

  // The last argument is true only when the slices share the front assembly.
  m_VolumeBoxActor = qorPipeVolumeDecorations::MakeVolumeBox(
    data, m_ShowVolumeBox, m_AssemblyUsed == m_AssemblyFront);
  AddProp(m_AssemblyFront, m_VolumeBoxActor);

  if (m_ShowBounds)
  {
    m_BoundsActor = qorPipeVolumeDecorations::MakeBounds(bounds);
    AddProp(m_AssemblyUsed, m_BoundsActor);
  }

  // The ghosts reuse each slice's mapper in the front assembly, so a slice drawn behind in the
  // back renderer also shows faintly in front.
  if (m_AssemblyBack)
  {
    for (int s = 0; s < 2; ++s)
    {
      m_GhostActor[s] = qorPipeVolumeDecorations::MakeGhost(m_SliceActor[s]->GetMapper());
      AddProp(m_AssemblyFront, m_GhostActor[s]);
    }
  }
}

void qorPipeVolumeSliceBlend::CreateSlices(vtkDataSet *data)
{
  double b[6];
  data->GetBounds(b);
  const int d = m_SliceDirection;
  for (int s = 0; s < 2; ++s)
  {
    m_Slicer[s] = qorPipeVolumeDecorations::MakeSlicer(data, d, m_Origin[s]);
    m_Texture[s] = qorPipeVolumeDecorations::MakeSliceTexture(m_Slicer[s], m_ColorLUT, 1);
    // Each rectangle spans the data's bounds in the plane and sits at that slice's coordinate on
    // the direction axis. It is fixed here, so later `SetSlice` calls change only the cut image.
    m_SlicePlane[s] = qorPipeVolumeDecorations::MakeSliceRectangle(b, d, m_Origin[s][d]);
    m_SliceActor[s] =
      qorPipeVolumeDecorations::MakeSliceActor(m_SlicePlane[s], m_Texture[s], m_SliceOpacity);
    AddProp(m_AssemblyUsed, m_SliceActor[s]);
  }
  // The blend is applied once both actors exist.
  SetOpacity(m_SliceOpacity);
}

void qorPipeVolumeSliceBlend::SetSlice(int index, const double origin[3])
{
  if (!qorIsBlendSlice(index) || !origin)
  {
    return;
  }
  // Only the chosen slice's origin changes, but both slicers are re-run.
  std::copy_n(origin, 3, m_Origin[index]);
  for (int s = 0; s < 2; ++s)
  {
    if (m_Slicer[s])
    {
      m_Slicer[s]->SetSliceOrigin(m_Origin[s]);
      m_Slicer[s]->Update();
      m_SlicePlane[s]->Update();
    }
  }
  // Moving one slice can swap which one is lower, so the opacities are assigned again.
  SetOpacity(m_SliceOpacity);
}

void qorPipeVolumeSliceBlend::GetSliceOrigin(int index, double origin[3]) const
{
  if (qorIsBlendSlice(index) && origin)
  {
    std::copy_n(m_Origin[index], 3, origin);
  }
}

void qorPipeVolumeSliceBlend::SetOpacity(double opacity)
{
  m_SliceOpacity = opacity;
  // Across x or y, or before both actors exist, only the value is stored.
  if (m_SliceDirection != 2 || !m_SliceActor[0] || !m_SliceActor[1])
  {
    return;
  }
  // For example, z origins of 10 for slice 0 and 20 for slice 1 give lower = 0. Slice 0 then takes
  // the opacity and slice 1 is drawn opaque. Equal z values also give 0.
  const int lower = m_Origin[1][2] >= m_Origin[0][2] ? 0 : 1;
  m_SliceActor[lower]->GetProperty()->SetOpacity(opacity);
  m_SliceActor[1 - lower]->GetProperty()->SetOpacity(1.0);
}

void qorPipeVolumeSliceBlend::SetLutRange(double low, double high)
{
  if (jyaVolumeMaterial *material = GetMaterial())
  {
    material->m_TableRange[0] = low;
    material->m_TableRange[1] = high;
    material->UpdateProp();
  }
}

void qorPipeVolumeSliceBlend::SetColorLookupTable(vtkLookupTable *lut)
{
  // A null table leaves the stored custom table unchanged but sends the textures back to the
  // material's table.
  if (lut)
  {
    m_CustomColorLUT = lut;
  }
  for (auto &texture : m_Texture)
  {
    if (texture)
    {
      texture->SetLookupTable(lut ? lut : m_ColorLUT);
    }
  }
}

void qorPipeVolumeSliceBlend::Select(bool select)
{
  m_Selected = select;
  m_ShowVolumeBox = select;
  if (m_VolumeBoxActor)
  {
    m_VolumeBoxActor->SetVisibility(select);
  }
}

qorGUI *qorPipeVolumeSliceBlend::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Lut(ID_LUT, _("lut"), m_ColorLUT);
  // The slider writes straight into the stored opacity; the actors change only when `OnPanelEvent`
  // calls `SetOpacity`.
  gui->FloatSlider(ID_OPACITY, _("opacity"), &m_SliceOpacity, 0.0, 1.0);
  gui->Divider(0);
  return gui;
}

void qorPipeVolumeSliceBlend::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_LUT:
      // The edited table belongs to the material, so the material rebuilds from it.
      if (jyaVolumeMaterial *material = GetMaterial())
      {
        material->UpdateFromTables();
      }
      RenderViews();
      break;
    case ID_OPACITY:
      SetOpacity(m_SliceOpacity);
      RenderViews();
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

jyaVolumeMaterial *qorPipeVolumeSliceBlend::GetMaterial() const
{
  auto *output = m_Vme ? qorVMEOutputVolume::SafeDownCast(m_Vme->GetOutput()) : nullptr;
  return output ? output->GetMaterial() : nullptr;
}

vtkQORVolumeOrthoSlicer *qorPipeVolumeSliceBlend::GetSlicer(int index) const
{
  return qorIsBlendSlice(index) ? m_Slicer[index].Get() : nullptr;
}

vtkTexture *qorPipeVolumeSliceBlend::GetTexture(int index) const
{
  return qorIsBlendSlice(index) ? m_Texture[index].Get() : nullptr;
}

vtkPlaneSource *qorPipeVolumeSliceBlend::GetSlicePlane(int index) const
{
  return qorIsBlendSlice(index) ? m_SlicePlane[index].Get() : nullptr;
}

vtkActor *qorPipeVolumeSliceBlend::GetSliceActor(int index) const
{
  return qorIsBlendSlice(index) ? m_SliceActor[index].Get() : nullptr;
}

vtkActor *qorPipeVolumeSliceBlend::GetGhostActor(int index) const
{
  return qorIsBlendSlice(index) ? m_GhostActor[index].Get() : nullptr;
}

vtkActor *qorPipeVolumeSliceBlend::GetVolumeBoxActor() const
{
  return m_VolumeBoxActor;
}

qorLODActor *qorPipeVolumeSliceBlend::GetBoundsActor() const
{
  return m_BoundsActor;
}
