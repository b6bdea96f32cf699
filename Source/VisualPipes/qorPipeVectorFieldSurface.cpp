/*
 * Colours the outer surface of a node's data by one vector field of its point data.
 * `CreateVTKPipe` builds the geometry filter, the mapper with its lookup table, the actor and the
 * colour bar once. `UpdateVTKPipe` picks the array, the component and the range each time a
 * setting changes. The panel rows and `ApplySettings` both lead into `UpdateVTKPipe` once a
 * pipeline exists.
 */
#include "qorPipeVectorFieldSurface.h"

#include "qorGUI.h"
#include "qorGUILutSwatch.h"
#include "qorString.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkGeometryFilter.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkScalarBarActor.h>
#include <wx/combobox.h>

qorPipeVectorFieldSurface::~qorPipeVectorFieldSurface() = default;

void qorPipeVectorFieldSurface::CreateVTKPipe()
{
  m_SurfaceLUT = NewFieldLut();
  vtkNew<vtkGeometryFilter> surface;
  surface->SetInputData(GetVTKData());
  m_SurfaceMapper = NewFieldMapper(surface->GetOutputPort(), m_SurfaceLUT);
  // Colours come from the point data array selected later, not from the active scalars.
  m_SurfaceMapper->SetScalarModeToUsePointFieldData();
  m_SurfaceActor = AddFieldActor(m_SurfaceMapper);
  m_ScalarBar = AddColorBar(m_SurfaceMapper);
}

void qorPipeVectorFieldSurface::UpdateVTKPipe()
{
  vtkDataSet *data = GetVTKData();
  vtkPointData *pd = data ? data->GetPointData() : nullptr;
  vtkDataArray *field = FindField(pd, GetFieldName(m_VectorFieldIndex, true), true);
  // An unnamed array cannot be selected by name, so it is found by its position among the point
  // data arrays.
  if (field && field->GetName() && *field->GetName())
  {
    m_SurfaceMapper->SelectColorArray(field->GetName());
  }
  else if (field)
  {
    for (int i = 0; i < pd->GetNumberOfArrays(); ++i)
    {
      if (pd->GetArray(i) == field)
      {
        m_SurfaceMapper->SelectColorArray(i);
      }
    }
  }
  // Without a field the surface is drawn uncoloured, but the colour bar still follows the show
  // setting.
  m_SurfaceMapper->SetScalarVisibility(field != nullptr);
  if (field)
  {
    // Component -1 is the range of the vectors' lengths.
    double range[2];
    // Modes 0..3 become components -1..2. Example: COLOR_Y (2) maps component 1. The lookup table
    // and the mapper get the same range, so the bar and the surface agree.
    MapFieldComponent(field, m_ColorMode - 1, m_SurfaceLUT, range);
    m_SurfaceLUT->SetTableRange(range);
    m_SurfaceMapper->SetScalarRange(range);
  }
  m_SurfaceMapper->Update();
  m_ScalarBar->SetVisibility(m_ShowMapping);
}

void qorPipeVectorFieldSurface::ApplySettings()
{
  if (m_HasPipeline)
  {
    UpdateVTKPipe();
  }
}

bool qorPipeVectorFieldSurface::AddSurfaceRows(qorGUI *gui)
{
  // When there is no field to show, only the explanation is added and the remaining rows are
  // skipped.
  if (!AddFieldRows(
        gui, ID_VECTORFIELD, &m_VectorFieldIndex, true, "Selects the vector field to be visualized."))
  {
    return false;
  }
  const wxString modes[] = { _("magnitude"), _("X component"), _("Y component"), _("Z component") };
  gui->Combo(ID_COLOR_MODE,
             qorString(_("Color by:")),
             &m_ColorMode,
             4,
             modes,
             qorString(_("Specifies how the specified vector field should be transformed into "
                         "colors.")));
  gui->Lut(ID_SURFACE_LUT, _("LUT:"), m_SurfaceLUT);
  AddShowMappingRow(gui, ID_SHOW_COLOR_MAPPING, &m_ShowMapping, "Show Color Mapping");
  return true;
}

qorGUI *qorPipeVectorFieldSurface::CreateGui()
{
  qorGUI *gui = NewGui();
  // The result is ignored: the panel is refreshed whether or not the rows were added.
  AddSurfaceRows(gui);
  gui->Update();
  return gui;
}

void qorPipeVectorFieldSurface::OnPanelEvent(int id)
{
  // Covers IDs 13234..13237; others go to the listener.
  if (id < ID_VECTORFIELD || id > ID_LAST_SURFACE)
  {
    Superclass::OnPanelEvent(id);
  }
  else if (m_HasPipeline)
  {
    UpdateVTKPipe();
    RenderViews();
  }
}

vtkLookupTable *qorPipeVectorFieldSurface::GetSurfaceLut() const
{
  return m_SurfaceLUT;
}

vtkPolyDataMapper *qorPipeVectorFieldSurface::GetSurfaceMapper() const
{
  return m_SurfaceMapper;
}

vtkActor *qorPipeVectorFieldSurface::GetSurfaceActor() const
{
  return m_SurfaceActor;
}

vtkScalarBarActor *qorPipeVectorFieldSurface::GetScalarBar() const
{
  return m_ScalarBar;
}
