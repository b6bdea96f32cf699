#ifndef vtkQORDataPipe_h
#define vtkQORDataPipe_h

#include <vtkDataSetAlgorithm.h>

#include <vector>

class qorDataPipe;
class vtkPoints;

/**
  The VTK filter behind a data pipe: output i is a shallow copy of input i. When the VTK
  pipeline asks for information and data it tells the data pipe (and through it the node), so
  nodes that compute their data do it on demand; its modification time includes the data
  pipe's, so a downstream filter re-executes only when the node or what it depends on changed.
*/
class vtkQORDataPipe : public vtkDataSetAlgorithm
{
public:
  static vtkQORDataPipe *New();
  vtkTypeMacro(vtkQORDataPipe, vtkDataSetAlgorithm);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  /** Not held. */
  void SetDataPipe(qorDataPipe *pipe) { m_DataPipe = pipe; }
  qorDataPipe *GetDataPipe() const { return m_DataPipe; }

  /** Input `index`, adding ports as needed. */
  void SetNthInput(int index, vtkDataSet *data);

  vtkMTimeType GetMTime() override;
  /**
    Tells the data pipe VME_OUTPUT_DATA_PREUPDATE (and, for a custom pipe, the update that
    sets its inputs), then updates the information when there is an input.
  */
  void UpdateInformation() override;
  /** Runs the information pass when the output does not exist yet. */
  vtkDataSet *GetOutput() { return GetOutput(0); }
  vtkDataSet *GetOutput(int index);

  vtkTypeBool ProcessRequest(vtkInformation *request,
                             vtkInformationVector **inputVector,
                             vtkInformationVector *outputVector) override;

protected:
  vtkQORDataPipe();
  ~vtkQORDataPipe() override = default;

  int FillInputPortInformation(int port, vtkInformation *info) override;
  int RequestDataObject(vtkInformation *request,
                        vtkInformationVector **inputVector,
                        vtkInformationVector *outputVector) override;
  int RequestInformation(vtkInformation *request,
                         vtkInformationVector **inputVector,
                         vtkInformationVector *outputVector) override;
  int RequestData(vtkInformation *request,
                  vtkInformationVector **inputVector,
                  vtkInformationVector *outputVector) override;

  void Notify(int id);
  /** The notices that come before VTK looks at the inputs. */
  void Prepare();
  bool IsCustom() const;
  bool HasInput();
  vtkDataSet *GetInputDataSet(int index);

  qorDataPipe *m_DataPipe = nullptr;
  bool m_Prepared = false;

  /** Per output: the input's points at the last execution; compared, never used. */
  std::vector<vtkPoints *> m_LastInputPoints;

private:
  vtkQORDataPipe(const vtkQORDataPipe &) = delete;
  void operator=(const vtkQORDataPipe &) = delete;
};

#endif
