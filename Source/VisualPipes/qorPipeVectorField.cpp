/*
 * Helpers for pipes that colour a node's data by its point-data arrays: a "vector field" is an
 * array with three components, a "scalar field" one with a single component. Fields of each kind
 * are numbered in array order, skipping arrays of the other kind, and the count, name, index and
 * combo functions all use that numbering. `Create` updates the node's output, picks the default
 * scalar and vector indices, and builds and updates the pipeline when vectors exist or
 * `m_CreateVTKPipeAlways` asks for it. The remaining methods make the lookup table, mapper, actor,
 * colour bar and panel rows that such a pipeline uses.
 */
#include "qorPipeVectorField.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorLutPreset.h"
#include "qorString.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkCoordinate.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkScalarBarActor.h>
#include <wx/combobox.h>

#include <algorithm>

namespace
{
int ComponentsOf(bool vectors)
{
  return vectors ? 3 : 1;
}

bool IsField(vtkDataArray *array, bool vectors)
{
  return array && array->GetNumberOfComponents() == ComponentsOf(vectors);
}
} // namespace

void qorPipeVectorField::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  UpdateVTKData();
  // `GetFieldIndex` gives -1 when there is no field of the kind, so the index falls back to 0.
  m_ScalarFieldIndex = std::max(GetFieldIndex(nullptr, false), 0);
  // `GetNumberOfFields` gives -1 when there is no point data, which also counts as having no
  // vectors here.
  const bool vectors = GetNumberOfFields(true) > 0;
  if (vectors)
  {
    m_VectorFieldIndex = std::max(GetFieldIndex(nullptr, true), 0);
  }
  if (vectors || m_CreateVTKPipeAlways)
  {
    CreateVTKPipe();
    m_HasPipeline = true;
    UpdateVTKPipe();
  }
}

void qorPipeVectorField::UpdateVTKData()
{
  if (qorVMEOutput *output = m_Vme ? m_Vme->GetOutput() : nullptr)
  {
    output->Update();
  }
}

vtkDataSet *qorPipeVectorField::GetVTKData() const
{
  qorVMEOutput *output = m_Vme ? m_Vme->GetOutput() : nullptr;
  return output ? output->GetVTKData() : nullptr;
}

int qorPipeVectorField::CountFields(vtkDataSetAttributes *attributes, bool vectors)
{
  if (!attributes)
  {
    // -1 separates "no point data" from "no field of this kind", which gives 0.
    return -1;
  }
  int count = 0;
  for (int i = 0; i < attributes->GetNumberOfArrays(); ++i)
  {
    count += IsField(attributes->GetArray(i), vectors) ? 1 : 0;
  }
  return count;
}

const char *qorPipeVectorField::FieldName(vtkDataSetAttributes *attributes, int index, bool vectors)
{
  if (!attributes || index < 0)
  {
    return nullptr;
  }
  for (int i = 0; i < attributes->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *array = attributes->GetArray(i);
    // `index` counts down only on fields of the kind; with arrays A (1 component), B (3) and C
    // (1), scalar index 1 gives C and vector index 0 gives B.
    if (IsField(array, vectors) && index-- == 0)
    {
      return array->GetName();
    }
  }
  return nullptr;
}

vtkDataArray *qorPipeVectorField::FindField(vtkDataSetAttributes *attributes,
                                            const char *name,
                                            bool vectors)
{
  if (!attributes)
  {
    return nullptr;
  }
  // Looking up a name no array carries gives the active array of the kind.
  vtkDataArray *named = name && *name ? attributes->GetArray(name) : nullptr;
  if (IsField(named, vectors))
  {
    return named;
  }
  vtkDataArray *active = vectors ? attributes->GetVectors() : attributes->GetScalars();
  // The active array is used only when it has the component count of the kind, so an active scalar
  // array with 3 components is not taken as scalars.
  return IsField(active, vectors) ? active : nullptr;
}

int qorPipeVectorField::FieldIndex(vtkDataSetAttributes *attributes, const char *name, bool vectors)
{
  vtkDataArray *found = FindField(attributes, name, vectors);
  if (!found)
  {
    return -1;
  }
  int before = 0;
  for (int i = 0; i < attributes->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *array = attributes->GetArray(i);
    if (array == found)
    {
      // The position counts only fields of the kind before the found one; for C among A, B and C
      // as scalars this is 1.
      return before;
    }
    before += IsField(array, vectors) ? 1 : 0;
  }
  return -1;
}

void qorPipeVectorField::AppendFieldNames(vtkDataSetAttributes *attributes,
                                          wxComboBox *combo,
                                          bool vectors)
{
  if (!attributes || !combo)
  {
    return;
  }
  for (int i = 0; i < attributes->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *array = attributes->GetArray(i);
    if (IsField(array, vectors))
    {
      // An unnamed field is still listed, as an empty entry, so each combo position matches its
      // field index.
      combo->Append(wxString::FromUTF8(array->GetName() ? array->GetName() : ""));
    }
  }
}

const char *qorPipeVectorField::GetFieldName(int index, bool vectors)
{
  vtkDataSet *data = GetVTKData();
  return FieldName(data ? data->GetPointData() : nullptr, index, vectors);
}

int qorPipeVectorField::GetFieldIndex(const char *name, bool vectors)
{
  vtkDataSet *data = GetVTKData();
  return FieldIndex(data ? data->GetPointData() : nullptr, name, vectors);
}

int qorPipeVectorField::GetNumberOfFields(bool vectors)
{
  vtkDataSet *data = GetVTKData();
  return CountFields(data ? data->GetPointData() : nullptr, vectors);
}

void qorPipeVectorField::PopulateCombo(wxComboBox *combo, bool vectors)
{
  vtkDataSet *data = GetVTKData();
  AppendFieldNames(data ? data->GetPointData() : nullptr, combo, vectors);
}

void qorPipeVectorField::SelectPointField(vtkAlgorithm *algorithm,
                                          int index,
                                          vtkDataArray *field,
                                          int type)
{
  // A named field is chosen by name; otherwise `type` selects the active array of that attribute
  // type on input port 0.
  if (field && field->GetName() && *field->GetName())
  {
    algorithm->SetInputArrayToProcess(
      index, 0, 0, vtkDataObject::FIELD_ASSOCIATION_POINTS, field->GetName());
  }
  else
  {
    algorithm->SetInputArrayToProcess(index, 0, 0, vtkDataObject::FIELD_ASSOCIATION_POINTS, type);
  }
}

vtkSmartPointer<vtkLookupTable> qorPipeVectorField::NewFieldLut()
{
  auto lut = vtkSmartPointer<vtkLookupTable>::New();
  qorLutPreset(12, lut);
  lut->Build();
  return lut;
}

vtkSmartPointer<vtkScalarBarActor> qorPipeVectorField::AddColorBar(vtkMapper *mapper)
{
  auto bar = vtkSmartPointer<vtkScalarBarActor>::New();
  // The bar shows whatever lookup table the mapper holds at this call.
  bar->SetLookupTable(mapper->GetLookupTable());
  bar->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
  // The bar spans 80% of the view width from 10% in, at the bottom, in normalized viewport units.
  bar->GetPositionCoordinate()->SetValue(0.1, 0.01);
  bar->SetOrientationToHorizontal();
  bar->SetWidth(0.8);
  bar->SetHeight(0.12);
  bar->SetLabelFormat("%6.3g");
  bar->PickableOff();
  // The bar goes into the front renderer rather than the node's assembly.
  AddProp(m_RenFront, bar);
  return bar;
}

vtkSmartPointer<vtkPolyDataMapper> qorPipeVectorField::NewFieldMapper(vtkAlgorithmOutput *input,
                                                                      vtkLookupTable *lut)
{
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputConnection(input);
  // Scalars are always mapped through the table, even those VTK could take as colours directly.
  mapper->SetColorModeToMapScalars();
  mapper->SetLookupTable(lut);
  return mapper;
}

vtkSmartPointer<vtkActor> qorPipeVectorField::AddFieldActor(vtkMapper *mapper)
{
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->PickableOff();
  // The actor is not pickable and joins the node's front assembly.
  AddProp(m_AssemblyFront, actor);
  return actor;
}

void qorPipeVectorField::MapFieldComponent(vtkDataArray *field,
                                           int component,
                                           vtkLookupTable *lut,
                                           double range[2])
{
  if (component < 0)
  {
    lut->SetVectorModeToMagnitude();
  }
  else
  {
    lut->SetVectorModeToComponent();
    lut->SetVectorComponent(component);
  }
  // A component of -1 asks `GetRange` for the range of the tuple magnitudes, matching the
  // magnitude mode set above.
  field->GetRange(range, component);
}

void qorPipeVectorField::AddFieldCombo(qorGUI *gui, int id, int *index, bool vectors, const char *tooltip)
{
  // The combo starts with no entries; it is filled below from the data's fields of the kind.
  wxComboBox *combo = gui->Combo(id,
                                 qorString(vectors ? _("Vector Field:") : _("Scalar Field:")),
                                 index,
                                 0,
                                 nullptr,
                                 qorString(wxGetTranslation(tooltip)));
  // Counting the kind first finds where its fields are.
  GetNumberOfFields(vectors);
  PopulateCombo(combo, vectors);
}

bool qorPipeVectorField::AddFieldRows(qorGUI *gui, int id, int *index, bool vectors, const char *tooltip)
{
  const int fields = GetNumberOfFields(vectors);
  // Data without point data has nothing the rows could act on either.
  if (fields <= 0 || !m_HasPipeline)
  {
    gui->Label(qorString(_(NoVectorFieldText())));
    return false;
  }
  // A single field needs no choice, so the combo appears only for two or more.
  if (fields > 1)
  {
    AddFieldCombo(gui, id, index, vectors, tooltip);
  }
  return true;
}

void qorPipeVectorField::AddShowMappingRow(qorGUI *gui, int id, int *show, const char *label)
{
  // The checkbox row is shown checked by default.
  gui->Bool(id,
            qorString(wxGetTranslation(label)),
            show,
            true,
            qorString(_("If checked, mapping is displayed as a colored bar in the main view.")));
}
