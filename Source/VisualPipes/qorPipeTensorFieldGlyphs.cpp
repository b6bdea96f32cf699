/*
 * Builds and runs the tensor glyph pipeline. The node's point data feeds a vtkTensorGlyph whose
 * source is axes, a sphere or an arrow. Its output goes through a mapper with a lookup table to an
 * actor in the front assembly, and a colour bar shares that table. CreateVTKPipe makes the objects
 * once; each UpdateVTKPipe activates the chosen arrays on the node's point data, rewires the
 * source and reruns the glyphs. The first update also keeps a copy of the glyph colour values,
 * which CreateFilteredData later tests when it rebuilds the glyph input from only the passing
 * points of structured data.
 */
#include "qorPipeTensorFieldGlyphs.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorLutPreset.h"
#include "qorString.h"
#include "qorVME.h"
#include "qorVMESurface.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkAxes.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRectilinearGrid.h>
#include <vtkScalarBarActor.h>
#include <vtkSphereSource.h>
#include <vtkTensorGlyph.h>
#include <wx/intl.h>

#include <cmath>

namespace
{
/** Makes the point array active as the attribute, without touching the node's other arrays. */
void SetActive(vtkPointData *pointData, vtkDataArray *array, int attribute)
{
  // Searches by identity, not by name; a null array, or one not among the point arrays, leaves the
  // active attribute as it was.
  for (int i = 0; array && i < pointData->GetNumberOfArrays(); ++i)
  {
    if (pointData->GetArray(i) == array)
    {
      pointData->SetActiveAttribute(i, attribute);
      return;
    }
  }
}
} // namespace

qorPipeTensorFieldGlyphs::qorPipeTensorFieldGlyphs()
  : m_RangeFilter(this, "filter-link-tensor", wxEmptyString, "filter name T")
{
}

qorPipeTensorFieldGlyphs::~qorPipeTensorFieldGlyphs() = default;

void qorPipeTensorFieldGlyphs::UpdateVTKData()
{
  qorPipeTensorField::UpdateVTKData();
  vtkDataSet *data = GetData();
  const vtkIdType points = data ? data->GetNumberOfPoints() : 0;
  const double diagonal = data ? data->GetLength() : 0;
  // A glyph of half the mean spacing of the points; an empty data set keeps the default.
  if (points > 0 && diagonal > 0)
  {
    // The cube root of the point count estimates the points per side: 1000 points over a diagonal
    // of 10 give 10 / (2 · 10) = 0.5.
    m_GlyphRadius = diagonal / (2.0 * std::cbrt(static_cast<double>(points)));
  }
}

void qorPipeTensorFieldGlyphs::CreateVTKPipe()
{
  m_GlyphMaterialNode = qorVMESurface::New();
  m_GlyphsLUT = vtkSmartPointer<vtkLookupTable>::New();
  qorLutPreset(12, m_GlyphsLUT);
  m_GlyphsLUT->Build();

  m_AxesSource = vtkSmartPointer<vtkAxes>::New();
  m_EllipsoidSource = vtkSmartPointer<vtkSphereSource>::New();
  m_ArrowSource = vtkSmartPointer<vtkArrowSource>::New();
  // Shaft and tip radii are set from the glyph radius on each update; only the tip length is fixed
  // here.
  m_ArrowSource->SetTipLength(0.5);

  m_Glyphs = vtkSmartPointer<vtkTensorGlyph>::New();
  // The glyphs read the node's data set directly until a range filter or show-all sets another
  // input.
  m_Glyphs->SetInputData(GetData());
  m_Glyphs->SetScaleFactor(1.0);
  // Neither clamped nor symmetric; the actual size comes from the scale factor, which each update
  // sets to the glyph radius.
  m_Glyphs->ClampScalingOff();
  m_Glyphs->SymmetricOff();

  m_GlyphsMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_GlyphsMapper->SetInputConnection(m_Glyphs->GetOutputPort());
  // Colours come from the glyph output's point scalars, which vtkTensorGlyph fills by eigenvalue
  // or from the input scalars, as its colour mode says.
  m_GlyphsMapper->SetScalarModeToUsePointData();
  m_GlyphsMapper->SetColorModeToMapScalars();
  m_GlyphsMapper->SetLookupTable(m_GlyphsLUT);

  m_GlyphsActor = vtkSmartPointer<vtkActor>::New();
  m_GlyphsActor->SetMapper(m_GlyphsMapper);
  m_GlyphsActor->PickableOff();

  // The bar shares the mapper's table, so its range follows the one each update sets.
  m_ScalarBar = AddColourBar(m_GlyphsMapper->GetLookupTable());
  AddProp(m_AssemblyFront, m_GlyphsActor);
}

void qorPipeTensorFieldGlyphs::UpdateVTKPipe()
{
  // Without a built pipeline (a node without tensor arrays) there is nothing to update.
  if (!m_Glyphs)
  {
    return;
  }
  vtkPointData *pointData = GetPointData();
  // The chosen arrays become the node's active tensors and scalars, which vtkTensorGlyph reads; an
  // index without an array leaves the previous active one.
  SetActive(pointData, GetFieldArray(m_TensorFieldIndex, true), vtkDataSetAttributes::TENSORS);
  SetActive(pointData, GetFieldArray(m_ScalarFieldIndex, false), vtkDataSetAttributes::SCALARS);

  switch (m_GlyphType)
  {
    case GLYPH_AXES:
      m_Glyphs->SetSourceConnection(m_AxesSource->GetOutputPort());
      m_Glyphs->ThreeGlyphsOff();
      break;
    case GLYPH_ELLIPSOID:
      m_EllipsoidSource->SetThetaResolution(m_GlyphRes);
      m_EllipsoidSource->SetPhiResolution(m_GlyphRes);
      m_Glyphs->SetSourceConnection(m_EllipsoidSource->GetOutputPort());
      m_Glyphs->ThreeGlyphsOff();
      break;
    // Arrows and any other type value: three arrows per point, one per eigenvector. With radius
    // 0.5 the shaft radius is 0.15 and the tip radius 0.5.
    default:
      m_ArrowSource->SetShaftRadius(0.3 * m_GlyphRadius);
      m_ArrowSource->SetShaftResolution(m_GlyphRes);
      m_ArrowSource->SetTipRadius(m_GlyphRadius);
      m_ArrowSource->SetTipResolution(m_GlyphRes);
      m_Glyphs->SetSourceConnection(m_ArrowSource->GetOutputPort());
      m_Glyphs->ThreeGlyphsOn();
      break;
  }
  m_Glyphs->SetScaleFactor(m_GlyphRadius);
  m_Glyphs->SetScaling(m_GlyphScaling);
  m_Glyphs->SetColorMode(m_UseScalarMapping ? vtkTensorGlyph::COLOR_BY_SCALARS
                                            : vtkTensorGlyph::COLOR_BY_EIGENVALUES);
  m_Glyphs->Update();

  // Null when the glyph output has no colour scalars; then neither the magnitude range nor the
  // table range changes.
  vtkDataArray *glyphScalars = m_Glyphs->GetOutput()->GetPointData()->GetScalars();
  vtkDataArray *scalars = pointData->GetScalars();
  if (!m_GlyphScalarsSnapshot)
  {
    // The magnitude filters test the colour values of this first update, whatever follows.
    m_GlyphScalarsSnapshot = vtkSmartPointer<vtkFloatArray>::New();
    // If the first update gives no colour values, the snapshot stays empty for good, and
    // CreateFilteredData then finds a zero stride and makes no point.
    if (glyphScalars)
    {
      m_GlyphScalarsSnapshot->DeepCopy(glyphScalars);
      double range[2];
      m_GlyphScalarsSnapshot->GetRange(range, 0);
      m_RangeFilter.SetAllowedRange(qorGlyphRangeFilter::MAGNITUDE, range);
    }
  }
  // Unlike the magnitude range, the scalar filters' allowed range follows the active scalars on
  // every update.
  if (scalars)
  {
    double range[2];
    scalars->GetRange(range, 0);
    m_RangeFilter.SetAllowedRange(qorGlyphRangeFilter::SCALAR, range);
  }
  // Table and mapper span the current glyph colour values, not the snapshot.
  if (m_ColorMappingOn && glyphScalars)
  {
    double range[2];
    glyphScalars->GetRange(range, 0);
    m_GlyphsLUT->SetTableRange(range);
    m_GlyphsMapper->SetScalarRange(range);
  }
  m_GlyphsMapper->SetScalarVisibility(m_ColorMappingOn);
  m_GlyphsMapper->Update();

  m_GlyphsActor->SetProperty(m_GlyphMaterialNode->GetMaterial()->m_Prop);
  m_GlyphsActor->Modified();
  // The bar shows only while mapping is both enabled and shown.
  m_ScalarBar->SetVisibility(m_ShowMapping && m_ColorMappingOn);
}

qorGUI *qorPipeTensorFieldGlyphs::CreateGui()
{
  if (!m_Glyphs)
  {
    return NewGuiWithoutField();
  }
  qorGUI *gui = NewGui();
  const int scalarFields = GetNumberOfFields(false);
  AddTensorFieldRow(gui, ID_TENSOR_FIELD);
  // A scalar choice appears only with two or more scalar arrays; with one, index 0 stays in use.
  if (scalarFields > 1)
  {
    PopulateCombo(
      gui->Combo(ID_SCALAR_FIELD,
                 qorString(_("Scalar Field:")),
                 &m_ScalarFieldIndex,
                 0,
                 nullptr,
                 qorString(_("Selects the scalar field to be used for coloring of glyphs."))),
      false);
  }
  // Entries follow the GLYPH_ enum order, since the combo writes its position into m_GlyphType.
  const wxString types[] = { _("axes"), _("ellipsoid"), _("arrows") };
  gui->Combo(ID_GLYPH_TYPE,
             qorString(_("Glyph Type:")),
             &m_GlyphType,
             3,
             types,
             qorString(_("Specifies glyph type which should be used for the visualization of "
                         "the selected tensor field.")));
  gui->Divider(1);
  m_RangeFilter.AddRows(gui, m_Vme, scalarFields);
  gui->Divider(1);
  gui->Label(qorString(_("Glyph Shape")), true);
  gui->Double(ID_GLYPH_RADIUS,
              qorString(_("Radius:")),
              &m_GlyphRadius,
              1e-8,
              1000,
              2,
              qorString(_("Specifies the unscaled size of glyph. ")));
  gui->Integer(ID_GLYPH_RES,
               qorString(_("Res:")),
               &m_GlyphRes,
               3,
               100,
               qorString(_("Specifies the resolution of glyphs, i.e., number of sides of cones, "
                           "etc.")));
  gui->Divider(1);
  gui->Label(qorString(_("Glyph Color")), true);
  // Each new panel replaces, and so destroys, the previous button; the button edits the material
  // of the pipe's own surface node.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_GlyphMaterialNode, this);
  gui->AddGui(m_MaterialButton->GetGui());
  gui->Bool(ID_COLOR_MAPPING,
            qorString(_("Enable Color Mapping")),
            &m_ColorMappingOn,
            true,
            qorString(_("If checked, glyphs are colored using a mapping of the specified LUT.")));
  // Scalar mapping is offered only when a scalar array exists; otherwise colours come from the
  // eigenvalues.
  if (scalarFields > 0)
  {
    gui->Bool(ID_SCALAR_MAPPING,
              qorString(_("Scalar Field Mapping")),
              &m_UseScalarMapping,
              true,
              qorString(_("If checked, values from the specified scalar field are used to map "
                          "colors, otherwise eigen values are used.")));
  }
  AddMappingRows(gui, ID_LUT, m_GlyphsLUT, ID_SHOW_MAPPING, _("Show Mapping"), &m_ShowMapping);
  gui->Update();
  return gui;
}

void qorPipeTensorFieldGlyphs::OnPanelEvent(int id)
{
  // Ids outside this pipe's block, from the tensor field row up to the range filter's last id, go
  // to the superclass.
  if (id < ID_TENSOR_FIELD || id > ID_LAST)
  {
    Superclass::OnPanelEvent(id);
    if (id == qorGUIMaterialButton::ID_CHOOSE_MATERIAL)
    {
      // The glyphs take the material as the chooser left it.
      ApplySettings();
    }
    return;
  }
  // A nonzero result names the kind whose selected row should now be shown.
  if (const int kind = m_RangeFilter.OnEvent(id))
  {
    ShowSelectedFilter(kind);
  }
  else if (id == qorGlyphRangeFilter::ID_SHOW_ALL && m_RangeFilter.GetShowAll() && m_Glyphs)
  {
    // Show-all puts the node's whole data set back as the glyph input.
    m_Glyphs->SetInputData(GetData());
  }
  // Every handled row, filter rows included, reapplies the settings.
  ApplySettings();
}

const double *qorPipeTensorFieldGlyphs::GetMagnitudeRange() const
{
  return m_RangeFilter.GetAllowedRange(qorGlyphRangeFilter::MAGNITUDE);
}

const double *qorPipeTensorFieldGlyphs::GetScalarRange() const
{
  return m_RangeFilter.GetAllowedRange(qorGlyphRangeFilter::SCALAR);
}

void qorPipeTensorFieldGlyphs::ShowSelectedFilter(int kind)
{
  const double *magnitude = nullptr;
  const double *scalar = nullptr;
  // When no row is selected for the kind, the glyph input stays as it was.
  if (m_RangeFilter.GetSelectedRanges(kind, magnitude, scalar))
  {
    CreateFilteredData(kind, magnitude, scalar);
  }
}

void qorPipeTensorFieldGlyphs::CreateFilteredData(int kind,
                                                  const double magnitudeRange[2],
                                                  const double scalarRange[2])
{
  if (!m_Glyphs)
  {
    return;
  }
  m_FilteredData = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> scalarsOut;
  scalarsOut->SetName("scalars");
  vtkNew<vtkDoubleArray> vectorsOut;
  vectorsOut->SetName("vectors");
  vectorsOut->SetNumberOfComponents(3);
  vtkNew<vtkDoubleArray> tensorsOut;
  tensorsOut->SetName("tensors");
  tensorsOut->SetNumberOfComponents(9);

  vtkDataSet *data = GetData();
  vtkPointData *pointData = data->GetPointData();
  vtkDataArray *scalars = pointData->GetScalars();
  vtkDataArray *vectors = pointData->GetVectors();
  vtkDataArray *tensors = pointData->GetTensors();
  const vtkIdType tuples = pointData->GetNumberOfTuples();
  const vtkIdType snapshot =
    m_GlyphScalarsSnapshot ? m_GlyphScalarsSnapshot->GetNumberOfTuples() : 0;
  // Snapshot values per data point: 6000 values over 1000 points give a stride of 6, so point p is
  // tested by value 6p.
  const vtkIdType stride = tuples > 0 ? snapshot / tuples : 0;

  auto *grid = vtkRectilinearGrid::SafeDownCast(data);
  auto *image = vtkImageData::SafeDownCast(data);
  // Without a tensor per point no glyph can be made.
  if ((grid || image) && stride > 0 && tensors && tensors->GetNumberOfTuples() >= tuples)
  {
    int dims[3];
    grid ? grid->GetDimensions(dims) : image->GetDimensions(dims);
    for (int k = 0; k < dims[2]; ++k)
    {
      for (int j = 0; j < dims[1]; ++j)
      {
        for (int i = 0; i < dims[0]; ++i)
        {
          // Point ids of structured data run x fastest: with dims 4 × 3 × 2, (i, j, k) = (1, 2, 1)
          // gives 1 + 4 · (2 + 3 · 1) = 21.
          const vtkIdType p =
            i + static_cast<vtkIdType>(dims[0]) * (j + static_cast<vtkIdType>(dims[1]) * k);
          const double m = m_GlyphScalarsSnapshot->GetComponent(p * stride, 0);
          // Without active scalars every point is tested against 0 and gets 0 in the output.
          const double s = scalars ? scalars->GetComponent(p, 0) : 0;
          if (!m_RangeFilter.Passes(kind, magnitudeRange, scalarRange, m, s))
          {
            continue;
          }
          if (grid)
          {
            // A rectilinear grid keeps one coordinate list per axis, indexed by i, j and k.
            points->InsertNextPoint(grid->GetXCoordinates()->GetComponent(i, 0),
                                    grid->GetYCoordinates()->GetComponent(j, 0),
                                    grid->GetZCoordinates()->GetComponent(k, 0));
          }
          else
          {
            const double *origin = image->GetOrigin();
            const double *spacing = image->GetSpacing();
            points->InsertNextPoint(
              origin[0] + i * spacing[0], origin[1] + j * spacing[1], origin[2] + k * spacing[2]);
          }
          scalarsOut->InsertNextValue(s);
          // The vectors output stays empty when the data has no active vectors.
          if (vectors)
          {
            vectorsOut->InsertNextTuple(vectors->GetTuple(p));
          }
          double tensor[9];
          // GetTensor expands a six-component tensor to the full 3 × 3 form, so every output tuple
          // has nine components.
          GetTensor(tensors, p, tensor);
          tensorsOut->InsertNextTuple(tensor);
        }
      }
    }
  }
  // Squeeze trims the spare capacity left by growing the arrays one insert at a time.
  scalarsOut->Squeeze();
  vectorsOut->Squeeze();
  tensorsOut->Squeeze();
  m_FilteredData->SetPoints(points);
  m_FilteredData->GetPointData()->SetScalars(scalarsOut);
  m_FilteredData->GetPointData()->SetVectors(vectorsOut);
  m_FilteredData->GetPointData()->SetTensors(tensorsOut);
  // Data of other types arrives here with no points, so the glyphs then show nothing.
  m_Glyphs->SetInputData(m_FilteredData);
  m_Glyphs->Update();
}

vtkTensorGlyph *qorPipeTensorFieldGlyphs::GetGlyphs() const
{
  return m_Glyphs;
}

vtkPolyDataMapper *qorPipeTensorFieldGlyphs::GetMapper() const
{
  return m_GlyphsMapper;
}

vtkActor *qorPipeTensorFieldGlyphs::GetActor() const
{
  return m_GlyphsActor;
}

vtkLookupTable *qorPipeTensorFieldGlyphs::GetLookupTable() const
{
  return m_GlyphsLUT;
}

vtkScalarBarActor *qorPipeTensorFieldGlyphs::GetScalarBar() const
{
  return m_ScalarBar;
}

vtkPolyData *qorPipeTensorFieldGlyphs::GetFilteredData() const
{
  // Still holds the last filtered set after show-all has put the node's data back as glyph input;
  // null before any filter was shown.
  return m_FilteredData;
}
