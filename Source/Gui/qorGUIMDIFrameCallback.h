#ifndef qorGUIMDIFrameCallback_h
#define qorGUIMDIFrameCallback_h

#include <vtkCommand.h>

class qorGUIMDIFrame;

/**
  Connects VTK objects to the main frame's progress gauge and status bar. It acts by its own
  mode, not by the event that called it: 0 progress, 1 start, 2 end.
*/
class qorGUIMDIFrameCallback : public vtkCommand
{
public:
  vtkTypeMacro(qorGUIMDIFrameCallback, vtkCommand);
  /** Mode 0 (progress) and no frame. */
  static qorGUIMDIFrameCallback *New() { return new qorGUIMDIFrameCallback; }

  void Execute(vtkObject *caller, unsigned long eventId, void *callData) override;

  void SetMode(int mode) { m_Mode = mode; }
  int GetMode() const { return m_Mode; }
  void SetFrame(qorGUIMDIFrame *frame) { m_Frame = frame; }

protected:
  qorGUIMDIFrameCallback() = default;
  ~qorGUIMDIFrameCallback() override = default;

  int m_Mode = 0;
  qorGUIMDIFrame *m_Frame = nullptr;
};

#endif
