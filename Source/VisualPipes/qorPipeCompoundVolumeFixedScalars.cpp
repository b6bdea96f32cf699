/*
 * Narrows each entry that the volume base adds, right after it is added. Each override first runs
 * the base add, and only on success edits m_Pages.back(), the entry just pushed. The scalar entry
 * also loses its chooser, so its page shows only the fixed sub-pipe.
 */
#include "qorPipeCompoundVolumeFixedScalars.h"

#include <wx/notebook.h>

#include <cstring>

qorPipeCompoundVolumeFixedScalars::qorPipeCompoundVolumeFixedScalars() = default;

qorPipeCompoundVolumeFixedScalars::~qorPipeCompoundVolumeFixedScalars() = default;

void qorPipeCompoundVolumeFixedScalars::FixLastPage(const char *className)
{
  PageEntry &entry = m_Pages.back();
  entry.m_Closable = false;
  entry.m_AddPageAfterChoice = false;
  entry.m_ShowName = false;
  // The index is searched in the entry's filtered table; an unregistered class or a null name
  // (tensors by default) gives -1, so that page starts empty.
  entry.m_DefaultPipe = FindPipeIndex(className, entry.m_PipeTable);
}

bool qorPipeCompoundVolumeFixedScalars::AddScalarsPage()
{
  if (!qorPipeCompoundVolume::AddScalarsPage())
  {
    return false;
  }
  FixLastPage(GetScalarPipeName());
  m_Pages.back().m_ShowChoice = false;
  return true;
}

bool qorPipeCompoundVolumeFixedScalars::AddVectorsPage()
{
  if (!qorPipeCompoundVolume::AddVectorsPage())
  {
    return false;
  }
  FixLastPage(GetVectorPipeName());
  return true;
}

bool qorPipeCompoundVolumeFixedScalars::AddTensorsPage()
{
  if (!qorPipeCompoundVolume::AddTensorsPage())
  {
    return false;
  }
  FixLastPage(GetTensorPipeName());
  return true;
}

qorPipe *qorPipeCompoundVolumeFixedScalars::GetScalarPipe()
{
  const char *name = GetScalarPipeName();
  // Tab 0 is the scalar page when a scalar entry was added, since scalars come first in the table.
  qorGUIDynamicVP *page = GetPage(0);
  qorPipe *pipe = page ? page->GetCurrentVisualPipe() : nullptr;
  // Null also when tab 0 holds a sub-pipe of another class or no sub-pipe.
  return name && pipe && strcmp(pipe->GetTypeName(), name) == 0 ? pipe : nullptr;
}
