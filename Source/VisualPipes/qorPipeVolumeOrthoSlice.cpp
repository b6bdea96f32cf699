/*
 * Shows one axis-aligned slice of a volume, or all three with SLICE_ORTHO. The slices are held in
 * parallel arrays indexed by axis 0..2: slicer, texture, rectangle, actor and mapper, all built
 * through the decoration factories. The Initialize calls set the direction, origin and flags
 * before Create. Create builds the volume, then the slices, then the decorations with the ghost
 * mapper. SetSlice moves the origin, rebuilds the slice when the direction changes, pushes the new
 * cut to the slicers and rectangles, and updates every slicer. The panel's slice rows write
 * m_Origin in place and then call SetSlice.
 */
#include "qorPipeVolumeOrthoSlice.h"

#include "qorGUI.h"
#include "qorOBB.h"
#include "qorPipeVolumeDecorations.h"
#include "qorVMEOutputVolume.h"
#include "vtkQORVolumeOrthoSlicer.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkLookupTable.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <wx/intl.h>

#include <algorithm>

qorPipeVolumeOrthoSlice::qorPipeVolumeOrthoSlice() = default;

void qorPipeVolumeOrthoSlice::InitializeSliceParameters(int direction,
                                                        const double origin[3],
                                                        bool showVolumeBox,
                                                        bool showBounds,
                                                        bool interpolate)
{
  InitializeSliceParametersNoOrigin(direction, showVolumeBox, showBounds, interpolate);
  // Without an origin, the stored origin and the initialized flag both keep their earlier values.
  if (origin)
  {
    std::copy_n(origin, 3, m_Origin);
    m_SliceParametersInitialized = true;
  }
}

void qorPipeVolumeOrthoSlice::InitializeSliceParametersNoOrigin(int direction,
                                                                bool showVolumeBox,
                                                                bool showBounds,
                                                                bool interpolate)
{
  // An unknown direction indexes no slice: it shows Z, as views map unknown cameras.
  m_SliceDirection = direction >= SLICE_X && direction <= SLICE_ORTHO ? direction : SLICE_Z;
  m_ShowVolumeBox = showVolumeBox;
  m_ShowBounds = showBounds;
  // Stored as 0 or 1, the form the textures and the panel row take.
  m_Interpolation = interpolate ? 1 : 0;
}

void qorPipeVolumeOrthoSlice::InitializeSlice(int direction,
                                              const double *origin,
                                              bool interpolate)
{
  // The volume's box corners and the bounds outline start hidden.
  InitializeSliceParameters(direction, origin, false, false, interpolate);
}

void qorPipeVolumeOrthoSlice::Create(qorSceneNode *sceneNode)
{
  // If the volume cannot be built, no slice is made and every getter returns null.
  vtkDataSet *data = CreateVolume(sceneNode);
  if (!data)
  {
    return;
  }
  if (m_SliceDirection == SLICE_ORTHO)
  {
    for (int d = 0; d < 3; ++d)
    {
      CreateSlice(d);
    }
  }
  else
  {
    CreateSlice(m_SliceDirection);
  }
  // With all three slices shown, the ghost stands for the Z one.
  CreateDecorations(data, m_SliceMapper[std::min<int>(m_SliceDirection, SLICE_Z)]);
}

void qorPipeVolumeOrthoSlice::CreateSlice(int direction)
{
  // Updated first so the slicer and the bounds see current data.
  m_VolumeOutput->Update();
  vtkDataSet *data = m_VolumeOutput->GetVTKData();

  m_Slicer[direction] = qorPipeVolumeDecorations::MakeSlicer(data, direction, m_Origin);
  m_Texture[direction] =
    qorPipeVolumeDecorations::MakeSliceTexture(m_Slicer[direction], m_ColorLUT, m_Interpolation);
  double b[6];
  data->GetBounds(b);
  // The rectangle spans the whole box on the other two axes, at the origin's coordinate on this
  // one.
  m_SlicePlane[direction] =
    qorPipeVolumeDecorations::MakeSliceRectangle(b, direction, m_Origin[direction]);
  m_SliceActor[direction] = qorPipeVolumeDecorations::MakeSliceActor(
    m_SlicePlane[direction], m_Texture[direction], m_SliceOpacity);
  // Taken from the actor so the ghost can share the slice's mapper.
  m_SliceMapper[direction] = vtkPolyDataMapper::SafeDownCast(m_SliceActor[direction]->GetMapper());
  AddProp(m_AssemblyUsed, m_SliceActor[direction]);
}

void qorPipeVolumeOrthoSlice::DeleteSlice(int direction)
{
  // The actor leaves the scene before the references to its chain are released.
  RemoveProp(m_SliceActor[direction]);
  m_Slicer[direction] = nullptr;
  m_Texture[direction] = nullptr;
  m_SliceMapper[direction] = nullptr;
  m_SlicePlane[direction] = nullptr;
  m_SliceActor[direction] = nullptr;
}

void qorPipeVolumeOrthoSlice::SetSlice(const double origin[3], const double normal[3])
{
  if (origin)
  {
    std::copy_n(origin, 3, m_Origin);
  }
  // A pipe showing all three slices has no single direction for a normal to choose.
  if (normal && m_SliceDirection != SLICE_ORTHO)
  {
    // Only an exact (1,0,0) or (0,1,0) picks X or Y. Every other normal picks Z, including
    // (-1,0,0) and (0,0,-1).
    int direction = SLICE_Z;
    if (normal[0] == 1 && normal[1] == 0 && normal[2] == 0)
    {
      direction = SLICE_X;
    }
    else if (normal[0] == 0 && normal[1] == 1 && normal[2] == 0)
    {
      direction = SLICE_Y;
    }
    if (direction != m_SliceDirection)
    {
      // Before `Create` only the choice is kept: there is no volume to slice yet.
      const bool built = m_Slicer[m_SliceDirection] != nullptr;
      DeleteSlice(m_SliceDirection);
      m_SliceDirection = direction;
      if (built)
      {
        CreateSlice(direction);
        // The ghost moves to the new slice's mapper so picking follows it.
        SetGhostMapper(m_SliceMapper[direction]);
      }
    }
  }
  // Compared with what each slicer cuts at, not with the origin before the call: the panel's
  // rows change the origin itself before they call.
  for (int i = 0; i < 3; ++i)
  {
    // Each slicer is compared on its own axis only. With a null origin, every existing slicer is
    // reset.
    if (m_Slicer[i] && (!origin || m_Slicer[i]->GetSliceOrigin()[i] != m_Origin[i]))
    {
      m_Slicer[i]->SetSliceOrigin(m_Origin);
      // The rectangle moves with its slicer; otherwise the texture would be drawn away from the
      // cut.
      UpdateSlicePlane(i);
    }
  }
  // Every existing slicer re-executes, including those whose origin did not change.
  UpdateSlicers();
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
}

void qorPipeVolumeOrthoSlice::GetSlice(double origin[3], double normal[3])
{
  if (origin)
  {
    std::copy_n(m_Origin, 3, origin);
  }
  if (normal)
  {
    // SLICE_ORTHO reports a zero normal, since no single axis applies.
    std::fill_n(normal, 3, 0.0);
    if (m_SliceDirection != SLICE_ORTHO)
    {
      // For example, direction 1 gives (0,1,0).
      normal[m_SliceDirection] = 1.0;
    }
  }
}

void qorPipeVolumeOrthoSlice::UpdateSlicePlane(int axis)
{
  // Only the slice's own coordinate of its three corners changes; the other two keep the box
  // bounds from creation. For example, axis 2 with origin z = 7 turns (x0, y0, old) into (x0, y0,
  // 7).
  vtkPlaneSource *plane = m_SlicePlane[axis];
  double p[3];
  plane->GetOrigin(p);
  p[axis] = m_Origin[axis];
  plane->SetOrigin(p);
  plane->GetPoint1(p);
  p[axis] = m_Origin[axis];
  plane->SetPoint1(p);
  plane->GetPoint2(p);
  p[axis] = m_Origin[axis];
  plane->SetPoint2(p);
}

void qorPipeVolumeOrthoSlice::UpdateSlicers()
{
  for (auto &slicer : m_Slicer)
  {
    if (slicer)
    {
      slicer->Update();
    }
  }
}

void qorPipeVolumeOrthoSlice::SetInterpolation(int interpolation)
{
  // Stored so that slices built later take the same setting.
  m_Interpolation = interpolation;
  for (auto &texture : m_Texture)
  {
    if (texture)
    {
      texture->SetInterpolate(interpolation);
    }
  }
  // This setter renders, unlike SetSliceOpacity.
  RenderViews();
}

void qorPipeVolumeOrthoSlice::SetSliceOpacity(double opacity)
{
  // Stored for slices built later, for example after a change of direction.
  m_SliceOpacity = opacity;
  for (auto &actor : m_SliceActor)
  {
    if (actor)
    {
      actor->GetProperty()->SetOpacity(opacity);
    }
  }
}

void qorPipeVolumeOrthoSlice::SetTexturesLookupTable(vtkLookupTable *lut)
{
  // Only existing textures are changed here; slices built later take m_ColorLUT in CreateSlice.
  for (auto &texture : m_Texture)
  {
    if (texture)
    {
      texture->SetLookupTable(lut);
    }
  }
}

qorGUI *qorPipeVolumeOrthoSlice::CreateGui()
{
  qorGUI *gui = NewGui();
  AddLutAndOpacityRows(ID_OPACITY);

  // Without a volume output each slider's range collapses to 0..0.
  double bounds[6] = { 0, 0, 0, 0, 0, 0 };
  if (m_VolumeOutput)
  {
    qorOBB box;
    m_VolumeOutput->GetVMELocalBounds(box);
    box.GetBounds(bounds);
  }
  const wxString labels[3] = { _("x"), _("y"), _("z") };
  for (int i = 0; i < 3; ++i)
  {
    // Sliders appear only for the shown slice's axis, or for all three axes with SLICE_ORTHO; each
    // slider edits m_Origin in place.
    if (m_SliceDirection == i || m_SliceDirection == SLICE_ORTHO)
    {
      gui->FloatSlider(ID_SLICE_X + i, labels[i], &m_Origin[i], bounds[2 * i], bounds[2 * i + 1]);
    }
  }
  AddInterpolationRow(ID_INTERPOLATION, &m_Interpolation);
  return gui;
}

void qorPipeVolumeOrthoSlice::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_SLICE_X:
    case ID_SLICE_Y:
    case ID_SLICE_Z:
      // The slider has already written m_Origin. A null normal keeps the direction, and the
      // per-slicer comparison in SetSlice finds the axis that moved.
      SetSlice(m_Origin, nullptr);
      RenderViews();
      break;
    case ID_OPACITY:
      // The panel has already stored the value; this pushes it to the slice actors.
      SetSliceOpacity(m_SliceOpacity);
      RenderViews();
      break;
    case ID_UPDATE_SLICERS:
      UpdateSlicers();
      RenderViews();
      break;
    case ID_INTERPOLATION:
      // SetInterpolation renders on its own, so no render follows.
      SetInterpolation(m_Interpolation);
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

vtkQORVolumeOrthoSlicer *qorPipeVolumeOrthoSlice::GetSlicer(int direction) const
{
  // A direction outside 0..2 returns null instead of indexing past the arrays.
  return direction >= 0 && direction < 3 ? m_Slicer[direction].Get() : nullptr;
}

vtkTexture *qorPipeVolumeOrthoSlice::GetTexture(int direction) const
{
  return direction >= 0 && direction < 3 ? m_Texture[direction].Get() : nullptr;
}

vtkPlaneSource *qorPipeVolumeOrthoSlice::GetSlicePlane(int direction) const
{
  return direction >= 0 && direction < 3 ? m_SlicePlane[direction].Get() : nullptr;
}

vtkActor *qorPipeVolumeOrthoSlice::GetSliceActor(int direction) const
{
  return direction >= 0 && direction < 3 ? m_SliceActor[direction].Get() : nullptr;
}
