/*
 * Helpers for pipes that draw tensor fields of a node's point data. Arrays are sorted by component
 * count: more than 3 components makes a tensor, exactly 1 makes a scalar. A field is addressed by
 * its position among the arrays of its kind, and `GetFieldArray`, `GetFieldName`, `PopulateCombo`
 * and the active-index getters all count the same way. `Create` updates the output, picks the
 * active scalar and tensor indices, then calls `CreateVTKPipe` and `UpdateVTKPipe`. Without a
 * tensor field both calls are skipped unless `m_CreateVTKPipeAlways` is set. It also adds a colour
 * bar and common panel rows.
 */
#include "qorPipeTensorField.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkCoordinate.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkScalarBarActor.h>
#include <wx/combobox.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{
// Arrays with 2 or 3 components count as neither kind: 9 or 6 components make a tensor, 3 make
// neither.
bool IsOfKind(vtkDataArray *array, bool tensors)
{
  if (!array)
  {
    return false;
  }
  const int components = array->GetNumberOfComponents();
  return tensors ? components > 3 : components == 1;
}

/** The number of arrays of the kind standing before the array; -1 for null. */
int PositionOf(vtkPointData *pointData, vtkDataArray *array, bool tensors)
{
  if (!pointData || !array)
  {
    return -1;
  }
  // For arrays [scalar A, tensor T, scalar B], B's scalar position is 1 and T's tensor position is
  // 0.
  int position = 0;
  for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *candidate = pointData->GetArray(i);
    if (candidate == array)
    {
      return position;
    }
    position += IsOfKind(candidate, tensors) ? 1 : 0;
  }
  // An array that is not among the point data's arrays also gives -1.
  return -1;
}
} // namespace

qorPipeTensorField::qorPipeTensorField() = default;

qorPipeTensorField::~qorPipeTensorField() = default;

void qorPipeTensorField::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  UpdateVTKData();
  // When there are no active scalars the position is -1, which the clamp turns into 0, the first
  // scalar array.
  m_ScalarFieldIndex = std::max(GetActiveScalarFieldIndex(), 0);
  // `GetNumberOfFields` gives -1 when there is no point data, so that case also fails this test.
  if (GetNumberOfFields(true) > 0)
  {
    m_TensorFieldIndex = std::max(GetActiveTensorFieldIndex(), 0);
  }
  else if (!m_CreateVTKPipeAlways)
  {
    return;
  }
  CreateVTKPipe();
  UpdateVTKPipe();
}

void qorPipeTensorField::UpdateVTKData()
{
  if (qorVMEOutput *output = m_Vme ? m_Vme->GetOutput() : nullptr)
  {
    output->Update();
  }
}

vtkDataSet *qorPipeTensorField::GetData() const
{
  qorVMEOutput *output = m_Vme ? m_Vme->GetOutput() : nullptr;
  return output ? output->GetVTKData() : nullptr;
}

vtkPointData *qorPipeTensorField::GetPointData() const
{
  vtkDataSet *data = GetData();
  return data ? data->GetPointData() : nullptr;
}

int qorPipeTensorField::GetNumberOfFields(bool tensors) const
{
  vtkPointData *pointData = GetPointData();
  if (!pointData)
  {
    // -1 tells "no point data" apart from 0, "no array of the kind".
    return -1;
  }
  int count = 0;
  for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
  {
    count += IsOfKind(pointData->GetArray(i), tensors) ? 1 : 0;
  }
  return count;
}

vtkDataArray *qorPipeTensorField::GetFieldArray(int index, bool tensors) const
{
  vtkPointData *pointData = GetPointData();
  if (!pointData || index < 0)
  {
    return nullptr;
  }
  for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *array = pointData->GetArray(i);
    // The index counts down only on matching arrays; the post-decrement tests the old value, so
    // index 0 returns the first matching array.
    if (IsOfKind(array, tensors) && index-- == 0)
    {
      return array;
    }
  }
  return nullptr;
}

const char *qorPipeTensorField::GetFieldName(int index, bool tensors) const
{
  vtkDataArray *array = GetFieldArray(index, tensors);
  return array ? array->GetName() : nullptr;
}

int qorPipeTensorField::GetActiveTensorFieldIndex() const
{
  vtkPointData *pointData = GetPointData();
  return PositionOf(pointData, pointData ? pointData->GetTensors() : nullptr, true);
}

int qorPipeTensorField::GetActiveScalarFieldIndex() const
{
  vtkPointData *pointData = GetPointData();
  return PositionOf(pointData, pointData ? pointData->GetScalars() : nullptr, false);
}

void qorPipeTensorField::PopulateCombo(wxComboBox *combo, bool tensors) const
{
  vtkPointData *pointData = GetPointData();
  if (!combo || !pointData)
  {
    return;
  }
  for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *array = pointData->GetArray(i);
    if (IsOfKind(array, tensors))
    {
      // An unnamed array still gets an empty entry, so combo positions stay aligned with field
      // indices.
      combo->Append(array->GetName() ? wxString::FromUTF8(array->GetName()) : wxString());
    }
  }
}

void qorPipeTensorField::GetTensor(vtkDataArray *tensors, vtkIdType p, double tensor[9])
{
  // The zero fill keeps every entry the array does not supply at 0.
  std::fill(tensor, tensor + 9, 0.0);
  const int components = tensors->GetNumberOfComponents();
  if (components == 6)
  {
    const double *s = tensors->GetTuple(p);
    // Six components are taken as xx, yy, zz, xy, yz, xz and expanded to a symmetric row-major
    // 3x3: row 0 is s0, s3, s5.
    const double full[9] = { s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2] };
    std::copy(full, full + 9, tensor);
    return;
  }
  // Other counts are copied in order up to 9: a 4-component array fills entries 0 to 3 and leaves
  // the rest 0.
  for (int c = 0; c < std::min(components, 9); ++c)
  {
    tensor[c] = tensors->GetComponent(p, c);
  }
}

qorGUI *qorPipeTensorField::NewGuiWithoutField()
{
  qorGUI *gui = NewGui();
  gui->Label(qorString(_("No tensor field to visualize.")));
  return gui;
}

vtkSmartPointer<vtkScalarBarActor> qorPipeTensorField::AddColourBar(vtkScalarsToColors *table)
{
  auto bar = vtkSmartPointer<vtkScalarBarActor>::New();
  bar->SetLookupTable(table);
  // In normalized viewport units the bar starts 10% from the left and 1% from the bottom, and is
  // 80% wide, so it sits centred horizontally.
  bar->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
  bar->GetPositionCoordinate()->SetValue(0.1, 0.01, 0.0);
  bar->SetOrientationToHorizontal();
  bar->SetWidth(0.8);
  bar->SetHeight(0.12);
  bar->SetLabelFormat("%6.3g");
  // The bar is not pickable, so clicks on it reach the scene instead.
  bar->PickableOff();
  AddProp(m_RenFront, bar);
  return bar;
}

void qorPipeTensorField::ApplySettings()
{
  UpdateVTKPipe();
  RenderViews();
}

void qorPipeTensorField::AddTensorFieldRow(qorGUI *gui, int id)
{
  // The combo appears only with more than one tensor field; its positions are the field indices
  // stored in `m_TensorFieldIndex`.
  if (GetNumberOfFields(true) > 1)
  {
    PopulateCombo(gui->Combo(id,
                             qorString(_("Tensor Field:")),
                             &m_TensorFieldIndex,
                             0,
                             nullptr,
                             qorString(_("Selects the tensor field to be visualized."))),
                  true);
  }
}

void qorPipeTensorField::AddMappingRows(qorGUI *gui,
                                        int lutId,
                                        vtkLookupTable *lut,
                                        int showId,
                                        const wxString &showLabel,
                                        int *show)
{
  gui->Lut(lutId, _("LUT:"), lut);
  gui->Bool(showId,
            qorString(showLabel),
            show,
            true,
            qorString(_("If checked, mapping is displayed as a colored bar in the main view.")));
}
