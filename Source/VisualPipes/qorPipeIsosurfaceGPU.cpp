/*
 * Gives the iso-surface base a GPU contour mapper and one more panel row, a check box whose state
 * is passed to the mapper before the views re-render; every other panel id goes to the base's
 * handler.
 */
#include "qorPipeIsosurfaceGPU.h"

#include "qorGUI.h"
#include "vtkQORContourVolumeMapperGPU.h"

#include <wx/intl.h>

qorPipeIsosurfaceGPU::qorPipeIsosurfaceGPU() = default;

vtkSmartPointer<vtkQORContourVolumeMapper> qorPipeIsosurfaceGPU::NewMapper()
{
  return vtkSmartPointer<vtkQORContourVolumeMapperGPU>::New();
}

void qorPipeIsosurfaceGPU::AddRows(qorGUI *gui)
{
  gui->Divider(0);
  gui->Bool(ID_ENABLE_GPU,
            "Enable GPU",
            &m_GPUEnabled,
            true,
            qorString(_("Enables / disables GPU support for iso-surfacing. GPU iso-surfacing is "
                        "faster but may produce unexpected results on some hardware.")));
}

void qorPipeIsosurfaceGPU::OnPanelEvent(int id)
{
  if (id != ID_ENABLE_GPU)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  // The cast gives null before `Create` has made the mapper, and the switch then only re-renders.
  if (auto *mapper = vtkQORContourVolumeMapperGPU::SafeDownCast(m_Mapper))
  {
    mapper->SetGPUEnabled(m_GPUEnabled);
  }
  RenderViews();
}
