/*
 * Colours the outer surface of the node's data set by a tensor array: by its magnitude, by one of
 * the three eigenvalues of each point's tensor, or by a single component. The pipe keeps its own
 * shallow copy of the data, so an eigenvalue array can be added to the copy without touching the
 * node. A shape filter held in m_Shape turns the copy into polygons for a mapper, which picks the
 * colour array by its index in the copy's point data. The colour-mode combo's position is
 * m_ColorMode, and its entries depend on the chosen array's component count.
 */
#include "qorPipeTensorFieldSurface.h"

#include "qorGUI.h"
#include "qorLutPreset.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkGeometryFilter.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkScalarBarActor.h>
#include <wx/combobox.h>
#include <wx/intl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
/** The name of the pipe's eigenvalue array in its copy of the data. */
constexpr const char *EigenvalueArrayName = "qorTensorFieldEigenvalue";

int IndexOf(vtkPointData *pointData, vtkAbstractArray *array)
{
  // Returns -1 for a null array or one that is not in the point data.
  for (int i = 0; array && i < pointData->GetNumberOfArrays(); ++i)
  {
    if (pointData->GetAbstractArray(i) == array)
    {
      return i;
    }
  }
  return -1;
}
} // namespace

qorPipeTensorFieldSurface::qorPipeTensorFieldSurface() = default;

qorPipeTensorFieldSurface::~qorPipeTensorFieldSurface() = default;

void qorPipeTensorFieldSurface::CreateVTKPipe()
{
  m_SurfaceLUT = vtkSmartPointer<vtkLookupTable>::New();
  qorLutPreset(12, m_SurfaceLUT);
  m_SurfaceLUT->Build();

  vtkDataSet *data = GetData();
  // A new object of the data's own type, so the copy keeps its structure, such as grid dimensions.
  m_ColouredData.TakeReference(data->NewInstance());
  m_ColouredData->ShallowCopy(data);
  auto surface = vtkSmartPointer<vtkGeometryFilter>::New();
  surface->SetInputData(m_ColouredData);
  m_Shape = surface;

  m_SurfaceMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_SurfaceMapper->SetInputConnection(m_Shape->GetOutputPort());
  // Colours come from the point array chosen by SelectColorArray, not from the active scalars.
  m_SurfaceMapper->SetScalarModeToUsePointFieldData();
  m_SurfaceMapper->SetColorModeToMapScalars();
  m_SurfaceMapper->SetLookupTable(m_SurfaceLUT);

  m_SurfaceActor = vtkSmartPointer<vtkActor>::New();
  m_SurfaceActor->SetMapper(m_SurfaceMapper);
  m_SurfaceActor->PickableOff();

  m_ScalarBar = AddColourBar(m_SurfaceMapper->GetLookupTable());
  AddProp(m_AssemblyFront, m_SurfaceActor);
}

vtkDataArray *qorPipeTensorFieldSurface::GetChosenTensors() const
{
  vtkPointData *pointData = GetPointData();
  vtkDataArray *chosen = GetFieldArray(m_TensorFieldIndex, true);
  // An index without an array falls back to the active tensors, and to null without point data.
  return chosen ? chosen : pointData ? pointData->GetTensors() : nullptr;
}

bool qorPipeTensorFieldSurface::ComputeEigenvalueScalars(vtkDataArray *tensors,
                                                         int k,
                                                         vtkDataArray *eigenvalues,
                                                         double range[2])
{
  const int components = tensors ? tensors->GetNumberOfComponents() : 0;
  const vtkIdType count = tensors ? tensors->GetNumberOfTuples() : 0;
  // Only 6- or 9-component tensors are diagonalised, and k must pick one of the three eigenvalues;
  // any other input leaves the array untouched and returns false.
  if ((components != 6 && components != 9) || count == 0 || k < 0 || k > 2)
  {
    return false;
  }
  eigenvalues->SetNumberOfComponents(1);
  eigenvalues->SetNumberOfTuples(count);
  double lo = DBL_MAX;
  double hi = -DBL_MAX;
  for (vtkIdType p = 0; p < count; ++p)
  {
    double t[9];
    GetTensor(tensors, p, t);
    const double a[3][3] = { { t[0], t[1], t[2] }, { t[3], t[4], t[5] }, { t[6], t[7], t[8] } };
    double w[3];
    double v[3][3];
    vtkMath::Diagonalize3x3(a, w, v);
    eigenvalues->SetComponent(p, 0, w[k]);
    // The range spans w[k] over every tuple, so with at least one tuple range[0] never exceeds
    // range[1].
    lo = std::min(lo, w[k]);
    hi = std::max(hi, w[k]);
  }
  range[0] = lo;
  range[1] = hi;
  return true;
}

void qorPipeTensorFieldSurface::UpdateVTKPipe()
{
  if (!m_SurfaceMapper)
  {
    return;
  }
  vtkDataSet *data = GetData();
  vtkDataArray *tensors = GetChosenTensors();
  // A fresh copy of the node's arrays each time, so the data's changes show.
  m_ColouredData->ShallowCopy(data);
  vtkPointData *pointData = m_ColouredData->GetPointData();
  vtkDataArray *coloured = tensors;
  double range[2] = { 0, 1 };
  bool ranged = false;
  if (m_ColorMode >= COLOR_EIGENVALUE && m_ColorMode < COLOR_COMPONENT)
  {
    auto eigenvalues = vtkSmartPointer<vtkDoubleArray>::New();
    eigenvalues->SetName(EigenvalueArrayName);
    // On failure, for example with a 4-component array, colouring uses the tensor array itself,
    // and the table keeps its vector mode and range.
    if (ComputeEigenvalueScalars(tensors, m_ColorMode - COLOR_EIGENVALUE, eigenvalues, range))
    {
      pointData->AddArray(eigenvalues);
      coloured = eigenvalues;
      ranged = true;
      m_SurfaceLUT->SetVectorModeToComponent();
      m_SurfaceLUT->SetVectorComponent(0);
    }
  }
  else if (tensors && m_ColorMode >= COLOR_COMPONENT &&
           m_ColorMode - COLOR_COMPONENT < tensors->GetNumberOfComponents())
  {
    // Modes past the eigenvalues index components; a mode beyond the array's components falls
    // through to magnitude colouring.
    const int component = m_ColorMode - COLOR_COMPONENT;
    m_SurfaceLUT->SetVectorModeToComponent();
    m_SurfaceLUT->SetVectorComponent(component);
    tensors->GetRange(range, component);
    ranged = true;
  }
  else if (tensors && tensors->GetNumberOfTuples() > 0)
  {
    m_SurfaceLUT->SetVectorModeToMagnitude();
    // Component -1 asks for the range of the tuples' magnitudes.
    tensors->GetRange(range, -1);
    ranged = true;
  }
  m_SurfaceMapper->SelectColorArray(IndexOf(pointData, coloured));
  // Marks the shape filter as modified so that it reruns on the re-copied data.
  m_Shape->Modified();
  // Without a range, the table and mapper keep the previous one.
  if (ranged)
  {
    m_SurfaceLUT->SetTableRange(range);
    m_SurfaceMapper->SetScalarRange(range);
  }
  m_SurfaceMapper->Update();
  m_ScalarBar->SetVisibility(m_ShowMapping);
}

void qorPipeTensorFieldSurface::PopulateColorModeCombo()
{
  if (!m_ColorModeCombo)
  {
    return;
  }
  // Saved before Clear so that the mode can be restored afterwards.
  const int remembered = m_ColorMode;
  m_ColorModeCombo->Clear();
  m_ColorModeCombo->Append(_("magnitude"));
  for (const char *label : { "\u03bb0", "\u03bb1", "\u03bb2" })
  {
    m_ColorModeCombo->Append(wxGetTranslation(wxString::FromUTF8(label)));
  }
  if (vtkDataArray *tensors = GetChosenTensors())
  {
    for (int c = 0; c < tensors->GetNumberOfComponents(); ++c)
    {
      m_ColorModeCombo->Append(wxString::Format("%d", c));
    }
  }
  // The entries are magnitude, three eigenvalues, then one per component, so a 9-component array
  // gives 13. Component 8 sits at position 12; after a switch to 6 components (10 entries) the
  // mode returns to magnitude.
  m_ColorMode =
    remembered < static_cast<int>(m_ColorModeCombo->GetCount()) ? remembered : COLOR_MAGNITUDE;
  m_ColorModeCombo->SetSelection(m_ColorMode);
}

qorGUI *qorPipeTensorFieldSurface::CreateGui()
{
  if (!m_SurfaceMapper)
  {
    return NewGuiWithoutField();
  }
  qorGUI *gui = NewGui();
  AddTensorFieldRow(gui, ID_TENSOR_FIELD);
  // Created empty, then filled by PopulateColorModeCombo, which relies on the combo pointer kept
  // here.
  m_ColorModeCombo = gui->Combo(
    ID_COLOR_MODE,
    qorString(_("Color by:")),
    &m_ColorMode,
    0,
    nullptr,
    qorString(_("Specifies how the specified tensor field should be transformed into colors.")));
  PopulateColorModeCombo();
  AddMappingRows(
    gui, ID_LUT, m_SurfaceLUT, ID_SHOW_MAPPING, _("Show Color Mapping"), &m_ShowMapping);
  gui->Update();
  return gui;
}

void qorPipeTensorFieldSurface::OnPanelEvent(int id)
{
  if (id < ID_TENSOR_FIELD || id > ID_SHOW_MAPPING)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  if (id == ID_TENSOR_FIELD)
  {
    // Another array may have another component count, so the combo is rebuilt before the settings
    // apply.
    PopulateColorModeCombo();
  }
  ApplySettings();
}

vtkPolyDataMapper *qorPipeTensorFieldSurface::GetMapper() const
{
  return m_SurfaceMapper;
}

vtkActor *qorPipeTensorFieldSurface::GetActor() const
{
  return m_SurfaceActor;
}

vtkLookupTable *qorPipeTensorFieldSurface::GetLookupTable() const
{
  return m_SurfaceLUT;
}

vtkScalarBarActor *qorPipeTensorFieldSurface::GetScalarBar() const
{
  return m_ScalarBar;
}

vtkDataSet *qorPipeTensorFieldSurface::GetColouredData() const
{
  // The copy, including any eigenvalue array the last update added.
  return m_ColouredData;
}
