/*
 * Colours the node's surface by a point or cell field and draws line or arrow glyphs on the
 * surface's points or cell centres, either along a vector field or along normals and scaled by a
 * scalar field. m_FieldLocation is shared state: GetNumberOfFields sets it to point data when
 * point data holds fields of the kind asked, else to cell data, and GetFieldName, GetFieldIndex,
 * PopulateCombo and ConnectGlyphPlaces all read it. So every field lookup must follow a count of
 * the same kind. UpdateVTKPipe picks the kind shown, maps its component through one shared table
 * and sizes the glyphs from the mean point spacing.
 */
#include "qorPipeVectorFieldMapWithArrows.h"

#include "qorGUI.h"
#include "qorString.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkCellCenters.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkGeometryFilter.h>
#include <vtkGlyph3D.h>
#include <vtkLineSource.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkScalarBarActor.h>
#include <wx/combobox.h>

#include <cmath>

qorPipeVectorFieldMapWithArrows::qorPipeVectorFieldMapWithArrows()
{
  // Asks the base to build the pipeline even without vector fields, so that data holding only
  // scalar fields gets one too.
  m_CreateVTKPipeAlways = true;
}

qorPipeVectorFieldMapWithArrows::~qorPipeVectorFieldMapWithArrows() = default;

vtkDataSetAttributes *qorPipeVectorFieldMapWithArrows::GetAttributes()
{
  vtkDataSet *data = GetVTKData();
  if (!data)
  {
    return nullptr;
  }
  // Reads the location set by the last GetNumberOfFields call, not a fresh count.
  return m_FieldLocation == CELL_DATA ? static_cast<vtkDataSetAttributes *>(data->GetCellData())
                                      : data->GetPointData();
}

// Point data wins. Example: no vector field among the points and two among the cells gives
// CELL_DATA and 2. When neither holds any, the location is unchanged and 0 is returned; without
// data it is -1.
int qorPipeVectorFieldMapWithArrows::GetNumberOfFields(bool vectors)
{
  vtkDataSet *data = GetVTKData();
  if (!data)
  {
    return -1;
  }
  const int points = CountFields(data->GetPointData(), vectors);
  if (points > 0)
  {
    m_FieldLocation = POINT_DATA;
    return points;
  }
  const int cells = CountFields(data->GetCellData(), vectors);
  if (cells > 0)
  {
    m_FieldLocation = CELL_DATA;
  }
  return cells;
}

const char *qorPipeVectorFieldMapWithArrows::GetFieldName(int index, bool vectors)
{
  return FieldName(GetAttributes(), index, vectors);
}

int qorPipeVectorFieldMapWithArrows::GetFieldIndex(const char *name, bool vectors)
{
  return FieldIndex(GetAttributes(), name, vectors);
}

void qorPipeVectorFieldMapWithArrows::PopulateCombo(wxComboBox *combo, bool vectors)
{
  AppendFieldNames(GetAttributes(), combo, vectors);
}

// Returns without building when there is no data or no field of either kind; m_SurfaceMapper then
// stays null, which UpdateVTKPipe, CreateGui and OnPanelEvent test before using the pipeline.
void qorPipeVectorFieldMapWithArrows::CreateVTKPipe()
{
  vtkDataSet *data = GetVTKData();
  if (!data)
  {
    return;
  }
  const int scalarFields = GetNumberOfFields(false);
  const int vectorFields = GetNumberOfFields(true);
  if (scalarFields == 0 && vectorFields == 0)
  {
    return;
  }
  // Data holding scalar fields only starts by showing them.
  if (vectorFields <= 0 && scalarFields > 0)
  {
    m_ShowVectorFields = 0;
    m_ShowScalarFields = 1;
  }
  // One table serves both the surface and the glyph mapper, so both are coloured alike.
  m_Lut = NewFieldLut();

  // The geometry filter turns any data set into polydata; its output is both the coloured surface
  // and the source of the glyph places.
  m_Surface = vtkSmartPointer<vtkGeometryFilter>::New();
  m_Surface->SetInputData(data);
  m_SurfaceMapper = NewFieldMapper(m_Surface->GetOutputPort(), m_Lut);
  m_SurfaceActor = AddFieldActor(m_SurfaceMapper);
  m_ScalarBar = AddColorBar(m_SurfaceMapper);

  m_Normals = vtkSmartPointer<vtkPolyDataNormals>::New();
  // Without splitting, points along sharp edges aren't duplicated, so the computed normals keep
  // one per input point.
  m_Normals->SplittingOff();
  m_CellCenters = vtkSmartPointer<vtkCellCenters>::New();
  m_ArrowSource = vtkSmartPointer<vtkArrowSource>::New();
  m_LineSource = vtkSmartPointer<vtkLineSource>::New();
  m_LineSource->SetPoint1(0, 0, 0);
  m_LineSource->SetPoint2(1, 0, 0);
  m_LineSource->SetResolution(m_GlyphResolution);
  // The glyph input is connected in ConnectGlyphPlaces, once the field location is known.
  m_Glyphs = vtkSmartPointer<vtkGlyph3D>::New();
  m_Glyphs->SetVectorModeToUseVector();
  m_Glyphs->SetScaleModeToScaleByVector();
  m_Glyphs->SetColorModeToColorByVector();
  m_GlyphsMapper = NewFieldMapper(m_Glyphs->GetOutputPort(), m_Lut);
  m_GlyphsActor = AddFieldActor(m_GlyphsMapper);
}

// Chains surface, then normals when the current attributes hold none, then cell centres for cell
// fields, into the glyph filter. vtkCellCenters makes one point per cell and passes the cell data
// on as point data, so the glyph filter, which reads point arrays, sees the cell fields.
void qorPipeVectorFieldMapWithArrows::ConnectGlyphPlaces()
{
  vtkDataSetAttributes *attributes = GetAttributes();
  const bool cells = m_FieldLocation == CELL_DATA;
  m_SurfaceMapper->SetScalarMode(cells ? VTK_SCALAR_MODE_USE_CELL_FIELD_DATA
                                       : VTK_SCALAR_MODE_USE_POINT_FIELD_DATA);
  // Normals the data lacks are computed here, never added to the node's data.
  vtkAlgorithmOutput *places = m_Surface->GetOutputPort();
  if (!attributes->GetNormals())
  {
    m_Normals->SetInputConnection(places);
    m_Normals->SetComputePointNormals(!cells);
    m_Normals->SetComputeCellNormals(cells);
    places = m_Normals->GetOutputPort();
  }
  if (cells)
  {
    m_CellCenters->SetInputConnection(places);
    places = m_CellCenters->GetOutputPort();
  }
  m_Glyphs->SetInputConnection(places);
}

// Averages the distance between consecutive point ids, not between nearest neighbours: points
// (0,0,0), (1,0,0), (1,2,0) give (1 + 2) / 2 = 1.5. Fewer than two points give 0, which makes the
// glyph scale factor 0.
double qorPipeVectorFieldMapWithArrows::GetMeanSpacing()
{
  vtkDataSet *data = GetVTKData();
  const vtkIdType n = data ? data->GetNumberOfPoints() : 0;
  if (n < 2)
  {
    return 0;
  }
  double sum = 0;
  double a[3];
  double b[3];
  data->GetPoint(0, a);
  for (vtkIdType i = 1; i < n; ++i)
  {
    data->GetPoint(i, b);
    sum += std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
    std::copy(b, b + 3, a);
  }
  return sum / static_cast<double>(n - 1);
}

void qorPipeVectorFieldMapWithArrows::UpdateVTKPipe()
{
  vtkDataSet *data = GetVTKData();
  if (!m_SurfaceMapper || !data)
  {
    return;
  }
  // Brings the node's output up to date before its fields are counted.
  m_Vme->GetOutput()->Update();
  const int scalarFields = GetNumberOfFields(false);
  const int vectorFields = GetNumberOfFields(true);
  if (scalarFields == 0 && vectorFields == 0)
  {
    return;
  }
  // The vector field when asked for and present, else the scalar field.
  const bool vectors = m_ShowVectorFields ? vectorFields > 0 : scalarFields <= 0;
  // Counting the chosen kind again points m_FieldLocation at the attributes that hold it, since
  // the count of vectors just above may have moved it.
  GetNumberOfFields(vectors);
  vtkDataArray *field =
    FindField(GetAttributes(), GetFieldName(vectors ? m_VectorFieldIndex : m_ScalarFieldIndex, vectors), vectors);
  if (!field)
  {
    return;
  }
  ConnectGlyphPlaces();
  double range[2];
  // Component -1 is the range of the vectors' lengths.
  MapFieldComponent(field, vectors ? m_VectorColorMode - 1 : 0, m_Lut, range);
  // An unnamed field is not selected by name, so the surface mapper keeps its previous colour
  // array.
  if (field->GetName() && *field->GetName())
  {
    m_SurfaceMapper->SelectColorArray(field->GetName());
  }
  m_Lut->SetTableRange(range);
  m_SurfaceMapper->SetScalarRange(range);
  m_SurfaceMapper->SetScalarVisibility(m_EnableColorMapping);
  m_SurfaceMapper->Update();
  m_SurfaceActor->SetVisibility(m_ShowSurface);
  m_ScalarBar->SetVisibility(m_ShowColorMapping);

  // Lines are drawn for any type other than arrows; the line's resolution is refreshed either way.
  vtkPolyDataAlgorithm *source = m_LineSource;
  m_LineSource->SetResolution(m_GlyphResolution);
  if (m_GlyphType == GLYPH_ARROWS)
  {
    m_ArrowSource->SetTipResolution(m_GlyphResolution);
    m_ArrowSource->SetTipRadius(m_GlyphRadius);
    m_ArrowSource->SetTipLength(m_GlyphLength);
    m_ArrowSource->SetShaftResolution(m_GlyphResolution);
    m_ArrowSource->SetShaftRadius(0.3 * m_GlyphRadius);
    m_ArrowSource->Update();
    source = m_ArrowSource;
  }
  m_Glyphs->SetSourceConnection(0, source->GetOutputPort());

  // The largest glyph spans about one spacing; a field that is zero everywhere keeps unit size.
  double reference = range[1];
  if (vectors)
  {
    reference = 0;
    for (vtkIdType i = 0; i < field->GetNumberOfTuples(); ++i)
    {
      reference = std::max(reference, vtkMath::Norm(field->GetTuple3(i)));
    }
  }
  if (!(std::abs(reference) > 0) || !std::isfinite(reference))
  {
    reference = 1;
  }
  m_Glyphs->SetScaleFactor(GetMeanSpacing() / std::abs(reference) * m_GlyphDimension);
  m_Glyphs->SetRange(range);
  // Input array 2 takes the active normals, either the data's own or those computed in
  // ConnectGlyphPlaces; the scalar branch orients glyphs along them.
  SelectPointField(m_Glyphs, 2, nullptr, vtkDataSetAttributes::NORMALS);
  if (vectors)
  {
    SelectPointField(m_Glyphs, 1, field, vtkDataSetAttributes::VECTORS);
    m_Glyphs->SetVectorModeToUseVector();
    m_Glyphs->SetScaleModeToScaleByVector();
    m_Glyphs->SetColorModeToColorByVector();
  }
  else
  {
    SelectPointField(m_Glyphs, 0, field, vtkDataSetAttributes::SCALARS);
    m_Glyphs->SetVectorModeToUseNormal();
    m_Glyphs->SetScaleModeToScaleByScalar();
    m_Glyphs->SetColorModeToColorByScalar();
  }
  m_GlyphsMapper->SetScalarRange(range);
  m_GlyphsMapper->SetLookupTable(m_Lut);
  m_GlyphsMapper->SetScalarVisibility(m_EnableColorMapping);
  m_GlyphsActor->SetVisibility(m_ShowGlyphs);
  m_Glyphs->Update();
}

// No pipeline check is needed here, since UpdateVTKPipe returns by itself before the pipeline
// exists.
void qorPipeVectorFieldMapWithArrows::ApplySettings()
{
  UpdateVTKPipe();
}

// Keeps exactly one kind flagged, enables the rows to match, and refreshes the panel's check boxes
// from the bound values.
void qorPipeVectorFieldMapWithArrows::ShowVectorFields(bool vectors)
{
  m_ShowVectorFields = vectors;
  m_ShowScalarFields = !vectors;
  EnableRows();
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
}

// The field and colour rows of each kind follow its flag; the radius, resolution and length rows
// are enabled only for arrows.
void qorPipeVectorFieldMapWithArrows::EnableRows()
{
  qorGUI *gui = GetGui();
  if (!gui)
  {
    return;
  }
  gui->Enable(ID_SCALAR_FIELDS, m_ShowScalarFields != 0);
  gui->Enable(ID_SCALAR_COLOR_MODE, m_ShowScalarFields != 0);
  gui->Enable(ID_VECTOR_FIELDS, m_ShowVectorFields != 0);
  gui->Enable(ID_VECTOR_COLOR_MODE, m_ShowVectorFields != 0);
  const bool arrows = m_GlyphType == GLYPH_ARROWS;
  gui->Enable(ID_GLYPH_RADIUS, arrows);
  gui->Enable(ID_GLYPH_RESOLUTION, arrows);
  gui->Enable(ID_GLYPH_LENGTH, arrows);
}

qorGUI *qorPipeVectorFieldMapWithArrows::CreateGui()
{
  qorGUI *gui = NewGui();
  const int vectorFields = GetNumberOfFields(true);
  const int scalarFields = GetNumberOfFields(false);
  // Without a pipeline or without any field, the panel holds only the no-field text.
  if (!m_SurfaceMapper || (vectorFields <= 0 && scalarFields <= 0))
  {
    gui->Label(qorString(NoFieldText()));
    return gui;
  }
  // The same fallback as CreateVTKPipe, so a panel over data with no vector fields starts on the
  // scalars.
  if (vectorFields <= 0)
  {
    m_ShowVectorFields = 0;
    m_ShowScalarFields = 1;
  }
  gui->Divider(0);
  // The box of each kind the data holds: its check box, its field and how it is coloured.
  const auto fieldBox = [this, gui](bool vectors, int count, const wxString modes[])
  {
    gui->Label(qorString(vectors ? "Vector fields" : "Scalar fields"), true);
    gui->Bool(vectors ? ID_ACTIVATE_VECTORS : ID_ACTIVATE_SCALARS,
              qorString(vectors ? _("Activate vector fields") : _("Activate scalar fields")),
              vectors ? &m_ShowVectorFields : &m_ShowScalarFields,
              true,
              qorString(vectors ? _("If checked, vector fields are displayed.")
                                : _("If checked, scalar fields are displayed.")));
    AddFieldCombo(gui,
                  vectors ? ID_VECTOR_FIELDS : ID_SCALAR_FIELDS,
                  vectors ? &m_VectorFieldIndex : &m_ScalarFieldIndex,
                  vectors,
                  vectors ? "Selects the vector field to be visualized."
                          : "Selects the scalar field to be visualized.");
    const wxString kind = vectors ? "vector" : "scalar";
    gui->Combo(vectors ? ID_VECTOR_COLOR_MODE : ID_SCALAR_COLOR_MODE,
               qorString(_("Color by:")),
               vectors ? &m_VectorColorMode : &m_ScalarColorMode,
               count,
               modes,
               qorString(wxString::Format(_("Specifies how the specified %s field should be "
                                            "mapped on to the surface."),
                                          kind)));
  };
  if (scalarFields > 0)
  {
    const wxString modes[] = { _("Scalar value") };
    fieldBox(false, 1, modes);
  }
  if (vectorFields > 0)
  {
    const wxString modes[] = {
      _("Magnitude"), _("X component"), _("Y component"), _("Z component")
    };
    fieldBox(true, 4, modes);
  }
  gui->Label(qorString("View properties"), true);
  gui->Bool(ID_ENABLE_COLOR_MAPPING,
            qorString(_("Enable Color Mapping")),
            &m_EnableColorMapping,
            true,
            qorString(_("If checked, glyphs and surface are colored using a mapping of the "
                        "specified LUT")));
  gui->Lut(ID_LUT, _("LUT:"), m_Lut);
  AddShowMappingRow(gui, ID_SHOW_COLOR_MAPPING, &m_ShowColorMapping, "Show Color Mapping");
  gui->Bool(ID_SHOW_SURFACE,
            qorString(_("Show Surface")),
            &m_ShowSurface,
            true,
            qorString(_("If checked, surface is displayed in the view")));
  gui->Bool(ID_SHOW_GLYPHS,
            qorString(_("Show Glyphs")),
            &m_ShowGlyphs,
            true,
            qorString(_("If checked, glyphs are displayed in the view")));
  gui->Label(qorString(_("Glyph shape")), true);
  // The slider's value, from 1 to 10, multiplies the glyph scale factor.
  gui->Slider(ID_GLYPH_DIMENSION,
              _("Dimension"),
              &m_GlyphDimension,
              1,
              10,
              _("Change the glyphs dimensions, also scaled by the selected scaling component."));
  gui->Double(ID_GLYPH_RADIUS,
              qorString(_("Radius:")),
              &m_GlyphRadius,
              1e-8,
              1000,
              2,
              qorString(_("Specifies the radius of glyph, i.e., the radius of arrows. ")));
  gui->Double(ID_GLYPH_LENGTH,
              qorString(_("Length:")),
              &m_GlyphLength,
              1e-8,
              1000,
              2,
              qorString(_("Specifies the length of glyph, which will be scaled by the selected "
                          "scaling component.")));
  gui->Integer(ID_GLYPH_RESOLUTION,
               qorString(_("Resolution:")),
               &m_GlyphResolution,
               3,
               100,
               qorString(_("Specifies the resolution of glyphs, i.e., number of sides of cones, "
                           "etc.")));
  const wxString types[] = { _("Lines"), _("Arrows") };
  // Only the arrow value makes UpdateVTKPipe use the arrow source; any other value draws lines.
  gui->Combo(ID_GLYPH_TYPE,
             qorString(_("Glyph Type:")),
             &m_GlyphType,
             2,
             types,
             qorString(_("Specifies glyph type which should be used for the visualization of "
                         "the selected vector field.")));
  gui->Update();
  EnableRows();
  // Counting each kind moved the location: back to the kind shown.
  GetNumberOfFields(m_ShowVectorFields != 0);
  return gui;
}

void qorPipeVectorFieldMapWithArrows::OnPanelEvent(int id)
{
  // Ids within ID_VECTOR_FIELDS through ID_GLYPH_TYPE belong to this pipe; the rest go to the base
  // class, and the pipe's own are ignored before the pipeline exists.
  if (id < ID_VECTOR_FIELDS || id > ID_GLYPH_TYPE)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  if (!m_SurfaceMapper)
  {
    return;
  }
  switch (id)
  {
    case ID_ACTIVATE_SCALARS:
    case ID_ACTIVATE_VECTORS:
    {
      // One kind is always shown: clearing the check of the kind shown sets it again.
      const bool scalars = id == ID_ACTIVATE_SCALARS;
      const bool cleared = !(scalars ? m_ShowScalarFields : m_ShowVectorFields);
      ShowVectorFields(!scalars);
      if (cleared)
      {
        return;
      }
      break;
    }
    case ID_GLYPH_TYPE:
      // The glyph type decides which shape rows are enabled.
      EnableRows();
      break;
    default:
      break;
  }
  UpdateVTKPipe();
  RenderViews();
}

vtkLookupTable *qorPipeVectorFieldMapWithArrows::GetLut() const
{
  return m_Lut;
}

vtkPolyDataMapper *qorPipeVectorFieldMapWithArrows::GetSurfaceMapper() const
{
  return m_SurfaceMapper;
}

vtkActor *qorPipeVectorFieldMapWithArrows::GetSurfaceActor() const
{
  return m_SurfaceActor;
}

vtkGlyph3D *qorPipeVectorFieldMapWithArrows::GetGlyphs() const
{
  return m_Glyphs;
}

vtkPolyDataMapper *qorPipeVectorFieldMapWithArrows::GetGlyphsMapper() const
{
  return m_GlyphsMapper;
}

vtkActor *qorPipeVectorFieldMapWithArrows::GetGlyphsActor() const
{
  return m_GlyphsActor;
}

vtkScalarBarActor *qorPipeVectorFieldMapWithArrows::GetScalarBar() const
{
  return m_ScalarBar;
}
