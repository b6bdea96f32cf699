/*
 * Colours a polygonal node by one of its named arrays. It lists the point arrays (without the
 * geometry's own) and then the cell arrays, and remembers the panel's entry. It makes that array
 * the active scalars of the node's output and of each time-stamped item. SetupScalarMapping runs
 * once the subclass has made the mapper and fixes the table and the first range. Later panel and
 * time events go through UpdateActiveScalars, which ends in UpdateScalarVisualization. The split
 * index m_PointArrayCount decides whether an entry is point or cell data.
 */
#include "qorPipeWithScalar.h"

#include "jyaMaterial.h"
#include "qorDataVector.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorVMEGeneric.h"
#include "qorVMEItemVTK.h"
#include "qorVMEOutput.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <wx/intl.h>

#include <cstring>
#include <sstream>

namespace
{
/** Point arrays that hold the geometry's own attributes, never offered for colouring. */
bool qorPipeWithScalarIsGeometryArray(const char *name)
{
  // Exact, case-sensitive match, so an array named "Normals" is still listed.
  return std::strcmp(name, "normals") == 0 || std::strcmp(name, "scalars") == 0;
}

/** The names of the named data arrays, in index order, but those `skip` refuses. */
template<class Skip>
std::vector<qorString> qorPipeWithScalarArrayNames(vtkDataSetAttributes *attributes, Skip skip)
{
  std::vector<qorString> names;
  for (int i = 0; attributes && i < attributes->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *array = attributes->GetArray(i);
    const char *name = array ? array->GetName() : nullptr;
    // Unnamed arrays cannot be activated by name, so they are dropped.
    if (name && name[0] != '\0' && !skip(name))
    {
      names.emplace_back(name);
    }
  }
  return names;
}
} // namespace

qorPipeWithScalar::qorPipeWithScalar() = default;

qorPipeWithScalar::~qorPipeWithScalar() = default;

vtkLookupTable *qorPipeWithScalar::GetLookupTable() const
{
  return m_LookupTable;
}

vtkMapper *qorPipeWithScalar::GetMapper() const
{
  return m_Mapper;
}

vtkActor *qorPipeWithScalar::GetActor() const
{
  return m_Actor;
}

int qorPipeWithScalar::ListArrays(vtkDataSet *data,
                                  bool skipGeometryArrays,
                                  std::vector<qorString> &names,
                                  std::vector<qorString> &labels)
{
  names = qorPipeWithScalarArrayNames(data ? data->GetPointData() : nullptr,
                                      [skipGeometryArrays](const char *name)
                                      { return skipGeometryArrays && qorPipeWithScalarIsGeometryArray(name); });
  // Taken before the cell names are appended: entries below this index are point arrays, the rest
  // cell arrays. Example: two point arrays and one cell array give three names, and index 2 is the
  // cell one.
  const int pointArrays = static_cast<int>(names.size());
  for (qorString &name : qorPipeWithScalarArrayNames(data ? data->GetCellData() : nullptr,
                                                     [](const char *) { return false; }))
  {
    names.push_back(name);
  }
  labels.clear();
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
  {
    qorString label(i < pointArrays ? "[POINT] " : "[CELL] ");
    label << names[i];
    labels.push_back(label);
  }
  return pointArrays;
}

void qorPipeWithScalar::BuildScalarList(vtkDataSet *data)
{
  m_PointArrayCount = ListArrays(data, true, m_ScalarNames, m_ScalarLabels);
  // A saved index beyond a shorter new list falls back to the first entry; on an empty list it
  // stays 0 although no entry exists.
  if (m_ScalarIndex < 0 || m_ScalarIndex >= GetScalarCount())
  {
    m_ScalarIndex = 0;
  }
}

void qorPipeWithScalar::SetupScalarMapping(vtkDataSet *data)
{
  BuildScalarList(data);
  // Null when the node has no such attribute or it is not a jyaMaterial.
  m_Material = jyaMaterial::SafeDownCast(m_Vme->GetAttribute("MaterialAttributes"));

  double range[2] = { 0, 1 };
  // Point scalars win over cell scalars; with neither, the range stays [0, 1] and the kind keeps
  // its previous value.
  vtkDataArray *pointScalars = data ? data->GetPointData()->GetScalars() : nullptr;
  vtkDataArray *cellScalars = data ? data->GetCellData()->GetScalars() : nullptr;
  if (vtkDataArray *scalars = pointScalars ? pointScalars : cellScalars)
  {
    // Marked modified so the range below is computed from the current values.
    scalars->Modified();
    scalars->GetRange(range, 0);
    m_ActiveScalarKind = pointScalars ? POINT_SCALARS : CELL_SCALARS;
  }

  // The material's own table, so that its edits show at once; its brightness (the value
  // range) stays the material's, only the hues and the range follow the data.
  if (m_Material)
  {
    m_LookupTable = m_Material->m_ColorLut;
  }
  else if (!m_LookupTable)
  {
    m_LookupTable = vtkSmartPointer<vtkLookupTable>::New();
  }
  // Blue at the low end of the range, red at the high end.
  m_LookupTable->SetHueRange(0.667, 0.0);
  m_LookupTable->SetTableRange(range);
  m_LookupTable->Build();

  SetLookupTableToMapper();
  m_Mapper->SetScalarRange(range);
  m_Mapper->SetScalarMode(m_ActiveScalarKind == POINT_SCALARS ? VTK_SCALAR_MODE_USE_POINT_DATA
                                                              : VTK_SCALAR_MODE_USE_CELL_DATA);
  // The check box decides whether colours come from the scalars at all; the table is prepared
  // either way.
  m_Mapper->SetScalarVisibility(m_ScalarMapEnabled != 0);
}

void qorPipeWithScalar::SetLookupTableToMapper()
{
  m_Mapper->SetLookupTable(m_LookupTable);
}

const char *qorPipeWithScalar::GetChosenScalarName() const
{
  const bool point = m_ActiveScalarKind == POINT_SCALARS;
  // Example: with 3 point arrays among 5 entries, a point kind accepts indices 0 to 2 and a cell
  // kind 3 to 4; any other index gives null, so nothing is activated.
  const int first = point ? 0 : m_PointArrayCount;
  const int end = point ? m_PointArrayCount : GetScalarCount();
  if (m_ScalarIndex < first || m_ScalarIndex >= end)
  {
    return nullptr;
  }
  return m_ScalarNames[m_ScalarIndex].GetCStr();
}

bool qorPipeWithScalar::ActivateArray(vtkDataSet *data, int kind, const char *name)
{
  // Any kind other than POINT_SCALARS is taken as cell data.
  vtkDataSetAttributes *attributes = kind == POINT_SCALARS
                                       ? static_cast<vtkDataSetAttributes *>(data->GetPointData())
                                       : data->GetCellData();
  // Naming a missing array would clear the active scalars.
  if (!attributes->GetArray(name))
  {
    return false;
  }
  attributes->SetActiveScalars(name);
  if (vtkDataArray *scalars = attributes->GetScalars())
  {
    scalars->Modified();
  }
  return true;
}

void qorPipeWithScalar::ActivateArrayOfItems(qorVME *node, int kind, const char *name)
{
  qorVMEGeneric *generic = qorVMEGeneric::SafeDownCast(node);
  qorDataVector *items = generic ? generic->GetDataVector() : nullptr;
  if (!items)
  {
    return;
  }
  // Items without VTK data are passed over silently; only a missing array is logged.
  for (auto entry = items->Begin(); entry != items->End(); ++entry)
  {
    qorVMEItem *item = entry->second;
    qorVMEItemVTK *vtkItem = qorVMEItemVTK::SafeDownCast(item);
    vtkDataSet *data = vtkItem ? vtkItem->GetData() : nullptr;
    if (!data)
    {
      continue;
    }
    if (!ActivateArray(data, kind, name))
    {
      std::ostringstream time;
      time << item->GetTimeStamp();
      if (kind == POINT_SCALARS)
      {
        qorLogMessage("%s POINT_DATA array does not exist for timestamp %s . Skipping "
                      "SetActiveScalars for this timestamp\n",
                      name,
                      time.str().c_str());
      }
      else
      {
        qorLogMessage("%s  CELL_DATA array does not exist for timestamp %s . Skipping "
                      "SetActiveScalars for this timestamp\n",
                      name,
                      time.str().c_str());
      }
      continue;
    }
    // Only items whose array was activated are marked modified.
    data->Modified();
  }
}

void qorPipeWithScalar::UpdateActiveScalars()
{
  if (!m_Vme || !m_Mapper)
  {
    return;
  }
  // Each activation is followed by Modified and Update, so the next step reads a node brought up
  // to date with it.
  m_Vme->Update();
  const char *name = GetChosenScalarName();
  vtkDataSet *data = m_Vme->GetOutput()->GetVTKData();
  if (data && name)
  {
    ActivateArray(data, m_ActiveScalarKind, name);
  }
  m_Vme->Modified();
  m_Vme->Update();
  // The data shown is drawn from the item of the current time whenever the node updates.
  if (name)
  {
    ActivateArrayOfItems(m_Vme, m_ActiveScalarKind, name);
  }
  m_Vme->Modified();
  m_Vme->Update();
  // Runs even without a name, so the table and mapper still follow whatever scalars are active.
  UpdateScalarVisualization();
}

void qorPipeWithScalar::GetScalarRange(vtkDataSet *data, double range[2]) const
{
  range[0] = 0;
  range[1] = 1;
  if (!data)
  {
    return;
  }
  vtkDataArray *scalars = nullptr;
  // The chosen kind must have listed arrays. Example: data whose only point array is "scalars"
  // lists none, so the range stays [0, 1] even though point scalars exist.
  if (m_ActiveScalarKind == POINT_SCALARS && m_PointArrayCount > 0)
  {
    scalars = data->GetPointData()->GetScalars();
  }
  else if (m_ActiveScalarKind == CELL_SCALARS && GetScalarCount() > m_PointArrayCount)
  {
    scalars = data->GetCellData()->GetScalars();
  }
  if (scalars)
  {
    // Component 0 only; other components of a multi-component array do not widen the range.
    scalars->GetRange(range, 0);
  }
}

void qorPipeWithScalar::UpdateScalarVisualization()
{
  m_Vme->Update();
  double range[2];
  GetScalarRange(m_Vme->GetOutput()->GetVTKData(), range);
  m_LookupTable->SetTableRange(range);
  m_LookupTable->SetHueRange(0.667, 0.0);
  if (m_Material)
  {
    m_Material->UpdateFromLut();
  }
  m_Mapper->SetScalarMode(m_ActiveScalarKind == POINT_SCALARS ? VTK_SCALAR_MODE_USE_POINT_DATA
                                                              : VTK_SCALAR_MODE_USE_CELL_DATA);
  SetLookupTableToMapper();
  m_Mapper->SetScalarRange(range);
  m_Mapper->Update();
  if (m_Actor)
  {
    m_Actor->Modified();
  }
  UpdateProperty(false);
  RenderViews();
}

void qorPipeWithScalar::CreateScalarsGui(qorGUI *gui)
{
  gui->Divider(2);
  gui->Bool(
    ID_SCALAR_MAP_ACTIVE, qorString(_("Enable scalar field mapping")), &m_ScalarMapEnabled, true);
  std::vector<wxString> choices;
  for (const qorString &label : m_ScalarLabels)
  {
    choices.push_back(label.ToWx());
  }
  // The combo writes the chosen entry into m_ScalarIndex; its choices are the labels, so entry i
  // matches m_ScalarNames[i].
  gui->Combo(ID_SCALARS, "", &m_ScalarIndex, GetScalarCount(), choices.data());
  gui->Lut(ID_LUT, "Lut", m_LookupTable);
  EnableScalarRows();
}

void qorPipeWithScalar::EnableScalarRows()
{
  if (qorGUI *gui = GetGui())
  {
    // With no array listed, the check box is disabled, but the combo and swatch follow only the
    // check box.
    gui->Enable(ID_SCALAR_MAP_ACTIVE, GetScalarCount() > 0);
    gui->Enable(ID_SCALARS, m_ScalarMapEnabled != 0);
    gui->Enable(ID_LUT, m_ScalarMapEnabled != 0);
  }
}

void qorPipeWithScalar::OnNodeEvent(int id)
{
  if (id == VME_TIME_SET)
  {
    UpdateActiveScalars();
    UpdateProperty(false);
  }
}

void qorPipeWithScalar::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_SCALARS:
      if (m_Mapper)
      {
        // The index decides the kind: with 3 point arrays, index 3 or above is a cell array.
        m_ActiveScalarKind = m_ScalarIndex >= m_PointArrayCount ? CELL_SCALARS : POINT_SCALARS;
        UpdateActiveScalars();
        RenderViews();
      }
      break;
    case ID_LUT:
      if (m_Mapper)
      {
        // A table edit in the panel may change its range; the mapper takes it over without
        // recomputing it from the data.
        m_Mapper->SetScalarRange(m_LookupTable->GetTableRange());
        RenderViews();
      }
      break;
    case ID_SCALAR_MAP_ACTIVE:
      if (m_Mapper)
      {
        m_Mapper->SetScalarVisibility(m_ScalarMapEnabled != 0);
        EnableScalarRows();
        if (qorGUI *gui = GetGui())
        {
          gui->Update();
        }
        UpdateActiveScalars();
        RenderViews();
      }
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}
