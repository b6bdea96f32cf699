#ifndef qorPipeIsosurfaceGPU_h
#define qorPipeIsosurfaceGPU_h

#include "qorPipeIsosurfaceBase.h"

/**
  Draws a volume as an iso-surface made on the graphics card where it can be; the mapper falls
  back to the CPU by itself. The panel adds a switch of the GPU way, which the mapper keeps on
  until the switch is used.
*/
class qorPipeIsosurfaceGPU : public qorPipeIsosurfaceBase
{
  qorTypeMacro(qorPipeIsosurfaceGPU, qorPipeIsosurfaceBase);

public:
  /** The panel's GPU switch. */
  enum
  {
    ID_ENABLE_GPU = MINID + 10
  };

  /** The state of the panel's switch (default: 1). */
  int GetGPUEnabled() const { return m_GPUEnabled; }

protected:
  qorPipeIsosurfaceGPU();

  vtkSmartPointer<vtkQORContourVolumeMapper> NewMapper() override;
  /** A gap and the "Enable GPU" check box. */
  void AddRows(qorGUI *gui) override;
  void OnPanelEvent(int id) override;

  int m_GPUEnabled = 1;
};

#endif
