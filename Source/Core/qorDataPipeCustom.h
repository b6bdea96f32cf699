#ifndef qorDataPipeCustom_h
#define qorDataPipeCustom_h

#include "qorDataPipe.h"

class vtkQORDataPipe;

/**
  The data pipe of nodes that compute their data themselves: the node feeds the inputs of the
  owned VTK filter (in its pre-update and update steps) and the filter's outputs are its data.
*/
class qorDataPipeCustom : public qorDataPipe
{
  qorTypeMacro(qorDataPipeCustom, qorDataPipe);

public:
  ~qorDataPipeCustom() override;

  vtkQORDataPipe *GetVTKDataPipe() const { return m_Filter; }
  void SetInput(vtkDataSet *data) { SetNthInput(0, data); }
  void SetNthInput(int index, vtkDataSet *data);

  /** The filter's first output after the information pass; null while there is none. */
  vtkDataSet *GetVTKData() override;
  void Update() override;
  /** The bounds of the filter's first output. */
  void UpdateBounds() override;

protected:
  qorDataPipeCustom();

  vtkQORDataPipe *m_Filter = nullptr;
};

#endif
