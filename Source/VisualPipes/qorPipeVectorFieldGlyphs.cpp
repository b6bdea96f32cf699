/*
 * Draws a vector field as glyphs. CreateVTKPipe builds line, cone and arrow sources, one
 * vtkGlyph3D fed by the node's data, a mapper through a lookup table, an actor and a colour bar.
 * UpdateVTKPipe then chooses the source, the scale and colour modes and the input, and runs on
 * ApplySettings and after each of the pipe's panel events. A range filter can swap the input for a
 * polydata, built by CreateFilteredData and kept in m_FilteredData, holding only the grid points
 * that pass. The first UpdateVTKPipe, counted by m_Updates, records the field's full magnitude and
 * scalar ranges as the filter's allowed ranges.
 */
#include "qorPipeVectorFieldGlyphs.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIMaterialChooser.h"
#include "qorGUIPicButton.h"
#include "qorGUIValidator.h"
#include "qorString.h"
#include "qorVMESurface.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkConeSource.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkImageData.h>
#include <vtkLineSource.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkScalarBarActor.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
const char *const VectorFieldTip = "Selects the vector field to be visualized.";
} // namespace

qorPipeVectorFieldGlyphs::qorPipeVectorFieldGlyphs()
  : m_RangeFilter(this, "filter-link-vector", _("magnitude value:"), "filter name")
{
}

qorPipeVectorFieldGlyphs::~qorPipeVectorFieldGlyphs() = default;

// The radius is reset to the bounding-box diagonal / 80 on every data update, replacing any value
// set earlier; a diagonal of 40 gives 0.5. Without data the radius keeps its value.
void qorPipeVectorFieldGlyphs::UpdateVTKData()
{
  qorPipeVectorField::UpdateVTKData();
  if (vtkDataSet *data = GetVTKData())
  {
    m_GlyphRadius = data->GetLength() / 80.0;
  }
}

// The stored index becomes a name of the point data's 3-component arrays; FindField falls back to
// the active vectors when that name is null or not such a field, so an index past the list can
// still yield a field.
vtkDataArray *qorPipeVectorFieldGlyphs::GetVectorField()
{
  vtkDataSet *data = GetVTKData();
  return data ? FindField(data->GetPointData(), GetFieldName(m_VectorFieldIndex, true), true)
              : nullptr;
}

// The same lookup over the 1-component arrays, falling back to the active scalars.
vtkDataArray *qorPipeVectorFieldGlyphs::GetScalarField()
{
  vtkDataSet *data = GetVTKData();
  return data ? FindField(data->GetPointData(), GetFieldName(m_ScalarFieldIndex, false), false)
              : nullptr;
}

// All three sources are made here so that UpdateVTKPipe only switches the glyph filter's source
// connection. The line spans the unit x axis because vtkGlyph3D lays a source's x axis along each
// vector before scaling it.
void qorPipeVectorFieldGlyphs::CreateVTKPipe()
{
  m_GlyphMaterialNode = qorVMESurface::New();
  m_GlyphsLUT = NewFieldLut();

  m_LineSource = vtkSmartPointer<vtkLineSource>::New();
  m_LineSource->SetPoint1(0, 0, 0);
  m_LineSource->SetPoint2(1, 0, 0);
  m_ConeSource = vtkSmartPointer<vtkConeSource>::New();
  m_ConeSource->CappingOn();
  m_ArrowSource = vtkSmartPointer<vtkArrowSource>::New();
  m_ArrowSource->SetTipLength(0.5);

  m_Glyphs = vtkSmartPointer<vtkGlyph3D>::New();
  // The glyphs start on the full data; UpdateVTKPipe swaps in the filtered points when a filter is
  // active.
  m_Glyphs->SetInputData(GetVTKData());
  m_Glyphs->SetVectorModeToUseVector();

  m_GlyphsMapper = NewFieldMapper(m_Glyphs->GetOutputPort(), m_GlyphsLUT);
  // The mapper colours by the glyph output's point scalars, which the colour mode below fills.
  m_GlyphsMapper->SetScalarModeToUsePointData();
  m_GlyphsActor = AddFieldActor(m_GlyphsMapper);
  // The colour bar comes after the mapper because it shows the mapper's table.
  m_ScalarBar = AddColorBar(m_GlyphsMapper);
}

// The setters only store values; this pushes them into VTK, and before Create has built the
// pipeline it does nothing, since the VTK objects are still null then.
void qorPipeVectorFieldGlyphs::ApplySettings()
{
  if (m_HasPipeline)
  {
    UpdateVTKPipe();
  }
}

void qorPipeVectorFieldGlyphs::UpdateVTKPipe()
{
  // Counted so that the allowed ranges below are taken on the first update only.
  ++m_Updates;
  // Lines are the fallback for GLYPH_LINES and for any value other than cones or arrows.
  vtkPolyDataAlgorithm *source = m_LineSource;
  if (m_GlyphType == GLYPH_CONES)
  {
    m_ConeSource->SetRadius(m_GlyphRadius);
    m_ConeSource->SetHeight(m_GlyphLength);
    m_ConeSource->SetResolution(m_GlyphRes);
    source = m_ConeSource;
  }
  else if (m_GlyphType == GLYPH_ARROWS)
  {
    // The shaft radius is 0.3 of the tip radius: a radius of 0.5 gives a shaft of 0.15.
    m_ArrowSource->SetShaftRadius(0.3 * m_GlyphRadius);
    m_ArrowSource->SetShaftResolution(m_GlyphRes);
    m_ArrowSource->SetTipRadius(m_GlyphRadius);
    m_ArrowSource->SetTipResolution(m_GlyphRes);
    source = m_ArrowSource;
  }
  m_Glyphs->SetSourceConnection(0, source->GetOutputPort());

  // Off keeps every glyph at source size, magnitude scales by vector length, and any other value
  // scales by the scalar.
  if (m_GlyphScaling == SCALING_OFF)
  {
    m_Glyphs->SetScaleModeToDataScalingOff();
  }
  else if (m_GlyphScaling == SCALING_MAGNITUDE)
  {
    m_Glyphs->SetScaleModeToScaleByVector();
  }
  else
  {
    m_Glyphs->SetScaleModeToScaleByScalar();
  }

  vtkDataArray *vectors = GetVectorField();
  vtkDataArray *scalars = GetScalarField();
  // Without an active filter the full data is drawn, and input arrays 0 (scalars) and 1 (vectors)
  // are chosen by the chosen fields' names, falling back to the active attributes when a field is
  // unnamed or missing.
  if (m_RangeFilter.GetShowAll() || !m_FilteredData)
  {
    m_Glyphs->SetInputData(GetVTKData());
    SelectPointField(m_Glyphs, 0, scalars, vtkDataSetAttributes::SCALARS);
    SelectPointField(m_Glyphs, 1, vectors, vtkDataSetAttributes::VECTORS);
  }
  else
  {
    // The filtered points carry what passed as their active arrays.
    m_Glyphs->SetInputData(m_FilteredData);
    SelectPointField(m_Glyphs, 0, nullptr, vtkDataSetAttributes::SCALARS);
    SelectPointField(m_Glyphs, 1, nullptr, vtkDataSetAttributes::VECTORS);
  }

  // The glyph output's scalars come either from the scalar field or from the vectors' lengths, and
  // the mapper colours by them.
  if (m_UseScalarMapping)
  {
    m_Glyphs->SetColorModeToColorByScalar();
  }
  else
  {
    m_Glyphs->SetColorModeToColorByVector();
  }
  // Runs the filter now because its output's scalar range is read just below.
  m_Glyphs->Update();

  // Output without scalars leaves the table, the mapper range and the allowed ranges untouched.
  if (vtkDataArray *glyphScalars = m_Glyphs->GetOutput()->GetPointData()->GetScalars())
  {
    double range[2];
    glyphScalars->GetRange(range, 0);
    if (m_Updates == 1)
    {
      // The field's own lengths, in double precision, which the filters compare with.
      double fieldRange[2];
      // The scalar range is recorded only when the point data lists at least one 1-component
      // field.
      if (vectors)
      {
        vectors->GetRange(fieldRange, -1);
        m_RangeFilter.SetAllowedRange(qorGlyphRangeFilter::MAGNITUDE, fieldRange);
      }
      if (GetNumberOfFields(false) > 0 && scalars)
      {
        scalars->GetRange(fieldRange, 0);
        m_RangeFilter.SetAllowedRange(qorGlyphRangeFilter::SCALAR, fieldRange);
      }
    }
    // With colour mapping off, the table and the mapper keep their previous range.
    if (m_ColorMappingOn)
    {
      m_GlyphsLUT->SetTableRange(range);
      m_GlyphsMapper->SetScalarRange(range);
    }
  }
  m_GlyphsMapper->SetScalarVisibility(m_ColorMappingOn);
  m_GlyphsMapper->Update();

  // The material is applied on every update, which is how a newly chosen material reaches the
  // glyphs.
  m_GlyphsActor->SetProperty(m_GlyphMaterialNode->GetMaterial()->m_Prop);
  m_GlyphsActor->Modified();
  // The bar shows only when both the show-mapping and the colour-mapping flags are set.
  m_ScalarBar->SetVisibility(m_ShowMapping && m_ColorMappingOn);
}

// Returns without changes before the pipeline made the material node, or when the dialog answers
// false. The label and the button are weak references, null before the panel exists or after it is
// destroyed, so each is refreshed only if present.
void qorPipeVectorFieldGlyphs::ChooseGlyphMaterial()
{
  if (!m_GlyphMaterialNode)
  {
    return;
  }
  qorGUIMaterialChooser chooser;
  if (!chooser.ShowChooserDialog(m_GlyphMaterialNode))
  {
    return;
  }
  jyaMaterial *material = m_GlyphMaterialNode->GetMaterial();
  if (m_MaterialLabel)
  {
    m_MaterialLabel->SetLabel(material->m_MaterialName.ToWx());
  }
  if (wxBitmap *icon = material->MakeIcon(); icon && m_MaterialButton)
  {
    m_MaterialButton->SetBitmap(*icon);
    m_MaterialButton->Refresh();
  }
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
}

// The label is a weak reference, so the name is empty before the panel is built or after it is
// destroyed.
wxString qorPipeVectorFieldGlyphs::GetMaterialLabel() const
{
  return m_MaterialLabel ? m_MaterialLabel->GetLabel() : wxString();
}

qorGUI *qorPipeVectorFieldGlyphs::CreateGui()
{
  qorGUI *gui = NewGui();
  // When AddFieldRows has put up the no-vector-field text, the panel holds only that.
  if (!AddFieldRows(gui, ID_VECTORFIELD, &m_VectorFieldIndex, true, VectorFieldTip))
  {
    return gui;
  }
  const int scalarFields = GetNumberOfFields(false);
  // With a single scalar field no choice is shown and index 0 stays in use.
  if (scalarFields > 1)
  {
    AddFieldCombo(gui,
                  ID_SCALARFIELD,
                  &m_ScalarFieldIndex,
                  false,
                  "Selects the scalar field to be used for scaling and coloring of glyphs.");
  }
  // The combo stores the chosen position in m_GlyphType, so this order must match GLYPH_LINES,
  // GLYPH_CONES and GLYPH_ARROWS.
  const wxString types[] = { _("lines"), _("cones"), _("arrows") };
  gui->Combo(ID_GLYPH_TYPE,
             qorString(_("Glyph Type:")),
             &m_GlyphType,
             3,
             types,
             qorString(_("Specifies glyph type which should be used for the visualization of "
                         "the selected vector field.")));

  m_RangeFilter.AddRows(gui, m_Vme, scalarFields);

  gui->Label(qorString(_("Glyph shape")), true);
  gui->Double(ID_GLYPH_RADIUS,
              qorString(_("Radius:")),
              &m_GlyphRadius,
              1e-08,
              1000,
              2,
              qorString(_("Specifies the radius of glyph, i.e., the thickness of lines, radius "
                          "of cones and arrows. ")));
  gui->Integer(ID_GLYPH_RES,
               qorString(_("Res:")),
               &m_GlyphRes,
               3,
               100,
               qorString(_("Specifies the resolution of glyphs, i.e., number of sides of cones, "
                           "etc.")));
  gui->Double(ID_GLYPH_LENGTH,
              qorString(_("Length:")),
              &m_GlyphLength,
              1e-08,
              1000,
              2,
              qorString(_("Specifies the length of glyph, which will be scaled by the selected "
                          "scaling component.")));
  // With no scalar field only off and magnitude are offered, so the scalar scaling can't be picked
  // from the panel.
  const wxString scalings[] = { _("off"), _("magnitude"), _("scalar") };
  gui->Combo(ID_GLYPH_SCALING,
             qorString(_("Scaling:")),
             &m_GlyphScaling,
             scalarFields > 0 ? 3 : 2,
             scalings,
             qorString(_("Specifies how the length of glyph is scaled, whether by the magnitude "
                         "of vectors, associated scalar value (from the selected scalar field) "
                         "or not scaled at all.")));

  gui->Label(qorString(_("Glyph Color")), true);
  // AddFieldRows returned true, so the pipeline and its material node exist here.
  jyaMaterial *material = m_GlyphMaterialNode->GetMaterial();
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(
    new wxStaticText(gui, wxID_ANY, _("Material:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  // The button carries ID_GLYPH_MATERIAL, which OnPanelEvent answers by opening the chooser.
  m_MaterialButton = new qorGUIPicButton(gui, *material->MakeIcon(), ID_GLYPH_MATERIAL, this);
  row->Add(m_MaterialButton, 0, wxRIGHT, 2);
  m_MaterialLabel = new wxStaticText(gui, wxID_ANY, material->m_MaterialName.ToWx());
  row->Add(m_MaterialLabel, 1, wxALIGN_CENTER_VERTICAL);
  gui->AddSizer(row, 0, wxALL, 1);
  gui->Bool(ID_COLOR_MAPPING,
            qorString(_("Enable Color Mapping")),
            &m_ColorMappingOn,
            true,
            qorString(_("If checked, glyphs are colored using a mapping of the specified LUT.")));
  // The scalar-mapping check box appears only when there is a scalar field to map.
  if (scalarFields > 0)
  {
    gui->Bool(ID_SCALAR_MAPPING,
              qorString(_("Scalar Field Mapping")),
              &m_UseScalarMapping,
              true,
              qorString(_("If checked, values from the specified scalar field are used to map "
                          "colors, otherwise vector magnitudes are used.")));
  }
  gui->Lut(ID_GLYPH_LUT, _("LUT:"), m_GlyphsLUT);
  AddShowMappingRow(gui, ID_SHOW_MAPPING, &m_ShowMapping, "Show Mapping");
  gui->Update();
  return gui;
}

// Ids from ID_VECTORFIELD through the range filter's last id belong to this pipe; every id in that
// span ends with a pipeline update and a render, so a changed row shows at once.
void qorPipeVectorFieldGlyphs::OnPanelEvent(int id)
{
  if (id < ID_VECTORFIELD || id > ID_LAST)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  // Without a pipeline the panel holds no rows that could act.
  if (!m_HasPipeline)
  {
    return;
  }
  if (id == ID_GLYPH_MATERIAL)
  {
    ChooseGlyphMaterial();
  }
  else if (const int kind = m_RangeFilter.OnEvent(id))
  {
    ShowSelectedFilter(kind);
  }
  UpdateVTKPipe();
  RenderViews();
}

vtkGlyph3D *qorPipeVectorFieldGlyphs::GetGlyphs() const
{
  return m_Glyphs;
}

vtkActor *qorPipeVectorFieldGlyphs::GetGlyphsActor() const
{
  return m_GlyphsActor;
}

vtkPolyDataMapper *qorPipeVectorFieldGlyphs::GetGlyphsMapper() const
{
  return m_GlyphsMapper;
}

vtkLookupTable *qorPipeVectorFieldGlyphs::GetGlyphsLut() const
{
  return m_GlyphsLUT;
}

vtkScalarBarActor *qorPipeVectorFieldGlyphs::GetScalarBar() const
{
  return m_ScalarBar;
}

vtkLineSource *qorPipeVectorFieldGlyphs::GetLineSource() const
{
  return m_LineSource;
}

vtkConeSource *qorPipeVectorFieldGlyphs::GetConeSource() const
{
  return m_ConeSource;
}

vtkArrowSource *qorPipeVectorFieldGlyphs::GetArrowSource() const
{
  return m_ArrowSource;
}

const double *qorPipeVectorFieldGlyphs::GetMagnitudeRange() const
{
  return m_RangeFilter.GetAllowedRange(qorGlyphRangeFilter::MAGNITUDE);
}

const double *qorPipeVectorFieldGlyphs::GetScalarRange() const
{
  return m_RangeFilter.GetAllowedRange(qorGlyphRangeFilter::SCALAR);
}

void qorPipeVectorFieldGlyphs::ShowSelectedFilter(int kind)
{
  const double *magnitude = nullptr;
  const double *scalar = nullptr;
  // Filtered data is rebuilt only when the filter reports selected ranges; otherwise the previous
  // filtered data stays. A range stays null for a kind that is not selected.
  if (m_RangeFilter.GetSelectedRanges(kind, magnitude, scalar))
  {
    CreateFilteredData(kind, magnitude, scalar);
  }
}

// Each passing point is copied with its vector, scalar and tensor into new double arrays set as
// the active attributes, which is why UpdateVTKPipe selects null fields for this input. A missing
// vector or scalar field is read as zeros, so the filter compares a length of 0 and a value of 0.
void qorPipeVectorFieldGlyphs::CreateFilteredData(int kind,
                                                  const double *magnitude,
                                                  const double *scalar)
{
  m_FilteredData = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> scalars;
  scalars->SetName("scalars");
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetName("vectors");
  vectors->SetNumberOfComponents(3);
  vtkNew<vtkDoubleArray> tensors;
  tensors->SetName("tensors");
  tensors->SetNumberOfComponents(9);

  vtkDataSet *data = GetVTKData();
  // Only grids whose points lie on lines along the axes are filtered.
  const bool grid = vtkRectilinearGrid::SafeDownCast(data) || vtkImageData::SafeDownCast(data);
  vtkDataArray *v = GetVectorField();
  vtkDataArray *s = GetScalarField();
  vtkDataArray *t = data ? data->GetPointData()->GetTensors() : nullptr;
  // For any other data set the count is 0, which yields an empty point set and no glyphs while the
  // filter is on.
  const vtkIdType count = grid ? data->GetPointData()->GetNumberOfTuples() : 0;
  for (vtkIdType id = 0; id < count && id < data->GetNumberOfPoints(); ++id)
  {
    double vector[3] = { 0, 0, 0 };
    if (v)
    {
      v->GetTuple(id, vector);
    }
    const double value = s ? s->GetComponent(id, 0) : 0;
    if (!m_RangeFilter.Passes(kind, magnitude, scalar, vtkMath::Norm(vector), value))
    {
      continue;
    }
    points->InsertNextPoint(data->GetPoint(id));
    vectors->InsertNextTuple(vector);
    scalars->InsertNextValue(value);
    // Six-component tensors are expanded to nine by TensorFromSymmetricTensor; tensors of any
    // other size are not copied.
    if (t && (t->GetNumberOfComponents() == 9 || t->GetNumberOfComponents() == 6))
    {
      double tensor[9];
      if (t->GetNumberOfComponents() == 6)
      {
        vtkMath::TensorFromSymmetricTensor(t->GetTuple6(id), tensor);
      }
      else
      {
        t->GetTuple(id, tensor);
      }
      tensors->InsertNextTuple(tensor);
    }
  }
  // Releases the spare capacity the InsertNext calls left behind.
  points->Squeeze();
  scalars->Squeeze();
  vectors->Squeeze();
  tensors->Squeeze();
  m_FilteredData->SetPoints(points);
  m_FilteredData->GetPointData()->SetScalars(scalars);
  m_FilteredData->GetPointData()->SetVectors(vectors);
  // An array shorter than the points would be read past its end downstream.
  if (tensors->GetNumberOfTuples() == points->GetNumberOfPoints() && t)
  {
    m_FilteredData->GetPointData()->SetTensors(tensors);
  }
}

vtkPolyData *qorPipeVectorFieldGlyphs::GetFilteredData() const
{
  return m_FilteredData;
}
