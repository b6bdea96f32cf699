/*
 * Carries the shared part of building a volume slice pipe. `CreateVolume` binds the node, picks
 * the assembly, fixes the material range and the origin, and returns the data. The subclass then
 * adds its slices, and `CreateDecorations` adds ticks, box corners, the bounds outline and the
 * ghost. `m_ColorLUT` points at the material's table, which the panel edits in place and
 * `OnPanelEvent` hands back to the material. Node data events reach the subclass through
 * `OnDataUpdate`.
 */
#include "qorPipeVolumeSliceBase.h"

#include "jyaVolumeMaterial.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorLODActor.h"
#include "qorOBB.h"
#include "qorPipeVolumeDecorations.h"
#include "qorVME.h"
#include "qorVMEOutputVolume.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkLookupTable.h>
#include <wx/intl.h>

qorPipeVolumeSliceBase::qorPipeVolumeSliceBase() = default;

vtkDataSet *qorPipeVolumeSliceBase::CreateVolume(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return nullptr;
  }
  ObserveNode();
  // Chosen before the data checks, so it is set even when the pipe ends up drawing nothing.
  m_AssemblyUsed = m_AssemblyBack ? m_AssemblyBack : m_AssemblyFront;
  m_VolumeOutput = qorVMEOutputVolume::SafeDownCast(m_Vme->GetOutput());
  if (!m_VolumeOutput || !m_AssemblyUsed)
  {
    return nullptr;
  }
  m_VolumeOutput->Update();
  vtkDataSet *data = m_VolumeOutput->GetVTKData();
  if (!data)
  {
    return nullptr;
  }
  qorOBB box;
  m_VolumeOutput->GetVMELocalBounds(box);
  double bounds[6];
  box.GetBounds(bounds);

  if (jyaVolumeMaterial *material = GetMaterial())
  {
    // A minimum above the maximum marks a range never set: it is filled from the data and the
    // material rebuilt, while a range already set is kept.
    if (material->m_TableRange[0] > material->m_TableRange[1])
    {
      data->GetScalarRange(material->m_TableRange);
      material->UpdateProp();
    }
    // Not owned: this is the material's own table, which the panel row edits directly.
    m_ColorLUT = material->m_ColorLut;
  }

  if (!m_SliceParametersInitialized)
  {
    for (int i = 0; i < 3; ++i)
    {
      // The centre of the node's local bounds, so bounds (0, 10, -5, 5, 2, 8) give the origin (5,
      // 0, 5).
      m_Origin[i] = (bounds[2 * i] + bounds[2 * i + 1]) * 0.5;
    }
  }
  return data;
}

void qorPipeVolumeSliceBase::CreateDecorations(vtkDataSet *data, vtkMapper *sliceMapper)
{
  m_TickActor = qorPipeVolumeDecorations::MakeTicks(data);
  // Follows a `SetShowTicks` made before this point.
  m_TickActor->SetVisibility(m_ShowTicks);
  AddProp(m_AssemblyUsed, m_TickActor);

  // Built in the state `Select` last left; the last argument is true when the view has no back
  // renderer. Unlike the ticks, the box always goes to the front assembly.
  m_VolumeBoxActor = qorPipeVolumeDecorations::MakeVolumeBox(
    data, m_ShowVolumeBox, m_AssemblyUsed == m_AssemblyFront);
  AddProp(m_AssemblyFront, m_VolumeBoxActor);

  if (m_ShowBounds)
  {
    // The output is updated again so that the outline uses the current local bounds.
    m_VolumeOutput->Update();
    qorOBB box;
    m_VolumeOutput->GetVMELocalBounds(box);
    double bounds[6];
    box.GetBounds(bounds);
    m_BoundsActor = qorPipeVolumeDecorations::MakeBounds(bounds);
    AddProp(m_AssemblyUsed, m_BoundsActor);
  }

  // The slices sit in the back renderer: the copy lets the front one see and pick them.
  if (m_AssemblyBack)
  {
    m_GhostActor = qorPipeVolumeDecorations::MakeGhost(sliceMapper);
    AddProp(m_AssemblyFront, m_GhostActor);
  }
}

void qorPipeVolumeSliceBase::SetGhostMapper(vtkMapper *sliceMapper)
{
  if (m_GhostActor)
  {
    m_GhostActor->SetMapper(sliceMapper);
  }
}

void qorPipeVolumeSliceBase::Select(bool select)
{
  m_Selected = select;
  // Recorded as well, so a `Create` after this builds the box in the matching state.
  m_ShowVolumeBox = select;
  if (m_VolumeBoxActor)
  {
    m_VolumeBoxActor->SetVisibility(select);
  }
}

void qorPipeVolumeSliceBase::SetShowTicks(bool show)
{
  m_ShowTicks = show;
  if (m_TickActor)
  {
    m_TickActor->SetVisibility(show);
  }
}

void qorPipeVolumeSliceBase::SetColorLookupTable(vtkLookupTable *lut)
{
  if (lut)
  {
    // Kept and applied to every texture at once.
    m_CustomColorLUT = lut;
    SetTexturesLookupTable(lut);
    RenderViews();
  }
  else
  {
    // Goes back to the material's table without rendering.
    SetTexturesLookupTable(m_ColorLUT);
  }
}

void qorPipeVolumeSliceBase::AddLutAndOpacityRows(int opacityId)
{
  GetGui()->Lut(ID_LUT, _("lut"), m_ColorLUT);
  // The slider writes straight into `m_SliceOpacity`, bounded to 0.1..1.0.
  GetGui()->FloatSlider(opacityId, _("opacity"), &m_SliceOpacity, 0.1, 1.0);
}

void qorPipeVolumeSliceBase::AddInterpolationRow(int id, int *interpolation)
{
  GetGui()->Divider(0);
  // The check box writes into the caller's int.
  GetGui()->Bool(id,
              qorString(_("Interpolation")),
              interpolation,
              true,
              qorString(_("Enable/Disable tri-linear interpolation on slices")));
}

jyaVolumeMaterial *qorPipeVolumeSliceBase::GetMaterial() const
{
  return m_VolumeOutput ? m_VolumeOutput->GetMaterial() : nullptr;
}

void qorPipeVolumeSliceBase::OnPanelEvent(int id)
{
  if (id == ID_LUT)
  {
    if (jyaVolumeMaterial *material = GetMaterial())
    {
      // The table was edited in place, so the material reads it back before the views render; the
      // render happens even without a material.
      material->UpdateFromTables();
    }
    RenderViews();
  }
}

void qorPipeVolumeSliceBase::OnNodeEvent(int id)
{
  // Any other node event is ignored here.
  if (id == VME_OUTPUT_DATA_UPDATE)
  {
    OnDataUpdate();
  }
}

vtkActor *qorPipeVolumeSliceBase::GetVolumeBoxActor() const
{
  // Null until `CreateDecorations` has run.
  return m_VolumeBoxActor;
}

vtkActor *qorPipeVolumeSliceBase::GetTickActor() const
{
  return m_TickActor;
}

vtkActor *qorPipeVolumeSliceBase::GetGhostActor() const
{
  return m_GhostActor;
}

qorLODActor *qorPipeVolumeSliceBase::GetBoundsActor() const
{
  return m_BoundsActor;
}
