/*
 * Fills the compound page table for a volume node, with one entry each for scalar, vector and
 * tensor data. An entry is added only when the node's updated point data holds data of that kind
 * and at least one sub-pipe of that kind is registered. Each entry offers a copy of a fixed table,
 * filtered to registered classes and kept in a vector of this pipe. The entries point into those
 * vectors.
 */
#include "qorPipeCompoundVolume.h"

#include "qorObjectFactory.h"
#include "qorPipeFactory.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkPointData.h>

#include <cstring>
#include <functional>

namespace
{
using PipeItem = qorGUIDynamicVP::PipeItem;

// Each table ends with a null class name, where every loop over it stops.
const PipeItem ScalarPipes[] = { { "qorPipeIsosurface", "iso-surface" },
                                 { "qorPipeVolumeDRR", "DRR" },
                                 { "qorPipeVolumeMIP", "MIP" },
                                 { "qorPipeVolumeVR", "VR" },
                                 { nullptr, nullptr } };
const PipeItem VectorPipes[] = { { "qorPipeVectorFieldGlyphs", "glyphs" },
                                 { "qorPipeVectorFieldSurface", "surface" },
                                 { "qorPipeVectorFieldSlice", "slice" },
                                 { nullptr, nullptr } };
const PipeItem TensorPipes[] = { { "qorPipeTensorFieldGlyphs", "glyphs" },
                                 { "qorPipeTensorFieldSurface", "surface" },
                                 { "qorPipeTensorFieldSlice", "slice" },
                                 { nullptr, nullptr } };

/** The point data of the node's updated data; null when there is none. */
vtkPointData *PointDataOf(qorVME *node)
{
  // A null node or a node without output gives null point data, and no page is added.
  qorVMEOutput *output = node ? node->GetOutput() : nullptr;
  if (!output)
  {
    return nullptr;
  }
  // The output is updated before its data is read, so the arrays reflect the current node.
  output->Update();
  vtkDataSet *data = output->GetVTKData();
  return data ? data->GetPointData() : nullptr;
}

bool HasArray(vtkPointData *pointData, const std::function<bool(int)> &components)
{
  // The predicate tests each array's component count; the first array it accepts ends the search.
  for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
  {
    vtkDataArray *array = pointData->GetArray(i);
    if (array && components(array->GetNumberOfComponents()))
    {
      return true;
    }
  }
  return false;
}
} // namespace

qorPipeCompoundVolume::qorPipeCompoundVolume() = default;

qorPipeCompoundVolume::~qorPipeCompoundVolume() = default;

int qorPipeCompoundVolume::FindPipeIndex(const char *className, const PipeItem *table)
{
  if (!className || !table)
  {
    return -1;
  }
  // Linear search that returns the first match, as an index into the table passed in, which may be
  // a filtered one.
  for (int i = 0; table[i].m_PipeClassName; ++i)
  {
    if (strcmp(table[i].m_PipeClassName, className) == 0)
    {
      return i;
    }
  }
  return -1;
}

const PipeItem *qorPipeCompoundVolume::Offered(const PipeItem *table, std::vector<PipeItem> &kept)
{
  kept.clear();
  qorPipeFactory::GetInstance();
  for (const PipeItem *item = table; item->m_PipeClassName; ++item)
  {
    if (qorObjectFactory::IsRegistered(item->m_PipeClassName))
    {
      kept.push_back(*item);
    }
  }
  // With no registered class the result is null, and AddPage then adds no entry.
  if (kept.empty())
  {
    return nullptr;
  }
  // Re-adds the terminator; with only DRR and VR registered the kept table is [DRR, VR, end], so
  // VR has index 1, not 3.
  kept.push_back({ nullptr, nullptr });
  return kept.data();
}

const PipeItem *qorPipeCompoundVolume::GetScalarsVisualPipes()
{
  return Offered(ScalarPipes, m_ScalarPipes);
}

const PipeItem *qorPipeCompoundVolume::GetVectorsVisualPipes()
{
  return Offered(VectorPipes, m_VectorPipes);
}

const PipeItem *qorPipeCompoundVolume::GetTensorsVisualPipes()
{
  return Offered(TensorPipes, m_TensorPipes);
}

// The calls' order gives the tab order: scalars, vectors, tensors.
void qorPipeCompoundVolume::CreatePageTable()
{
  AddScalarsPage();
  AddVectorsPage();
  AddTensorsPage();
}

bool qorPipeCompoundVolume::AddPage(const char *name, const PipeItem *table)
{
  if (!table)
  {
    return false;
  }
  PageEntry entry;
  entry.m_MatchOutputType = true;
  // Compared with strcmp on the class name, so only outputs of exactly this class match.
  entry.m_RequiredType = "qorVMEOutputVolume";
  entry.m_PipeTable = table;
  // Without a default the page starts with the chooser and no Close.
  entry.m_DefaultPipe = -1;
  entry.m_Name = name;
  m_Pages.push_back(entry);
  return true;
}

bool qorPipeCompoundVolume::AddScalarsPage()
{
  vtkPointData *pointData = PointDataOf(m_Vme);
  if (!pointData || !pointData->GetScalars())
  {
    return false;
  }
  return AddPage("Scalars", GetScalarsVisualPipes());
}

bool qorPipeCompoundVolume::AddVectorsPage()
{
  vtkPointData *pointData = PointDataOf(m_Vme);
  // Vectors count when the point data has active vectors, normals or any array with three
  // components.
  if (!pointData || !(pointData->GetVectors() || pointData->GetNormals() ||
                      HasArray(pointData, [](int components) { return components == 3; })))
  {
    return false;
  }
  return AddPage("Vectors", GetVectorsVisualPipes());
}

bool qorPipeCompoundVolume::AddTensorsPage()
{
  vtkPointData *pointData = PointDataOf(m_Vme);
  // Tensors count when there are active tensors or any array of more than three components, such
  // as six or nine.
  if (!pointData || !(pointData->GetTensors() ||
                      HasArray(pointData, [](int components) { return components > 3; })))
  {
    return false;
  }
  return AddPage("Tensors", GetTensorsVisualPipes());
}
