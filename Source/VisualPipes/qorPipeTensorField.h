#ifndef qorPipeTensorField_h
#define qorPipeTensorField_h

#include "qorPipe.h"

#include <vtkSmartPointer.h> // For the colour bar handed out
#include <vtkType.h>         // For vtkIdType

class qorGUI;
class vtkDataArray;
class vtkDataSet;
class vtkLookupTable;
class vtkPointData;
class vtkScalarBarActor;
class vtkScalarsToColors;
class wxComboBox;
class wxString;

/**
  The base of the pipes that show a tensor field held in the point data of a node's data
  set. It sorts the point arrays into tensor arrays (more than three components) and scalar
  arrays (one component), remembers which of each the pipe shows, by position within its
  kind, and fixes the order of `Create`: bring the data up to date, choose the arrays, build
  the pipeline, apply the settings. A node without tensor arrays gets no pipeline.
*/
class qorPipeTensorField : public qorPipe
{
  qorAbstractTypeMacro(qorPipeTensorField, qorPipe);

public:
  /** Brings the data up to date, picks the active arrays and builds the pipeline. */
  void Create(qorSceneNode *sceneNode) override;

  /** The number of tensor or scalar arrays; -1 without point data. */
  int GetNumberOfFields(bool tensors) const;
  /** The name of the index-th array of the kind; null when there is none or it has none. */
  const char *GetFieldName(int index, bool tensors) const;
  /** The index-th array of the kind; null when there is none. */
  vtkDataArray *GetFieldArray(int index, bool tensors) const;
  /** The active tensors' (scalars') position among the arrays of its kind; -1 when none. */
  int GetActiveTensorFieldIndex() const;
  int GetActiveScalarFieldIndex() const;
  /** Appends the name of every array of the kind, an empty entry for an unnamed one. */
  void PopulateCombo(wxComboBox *combo, bool tensors) const;

  int GetTensorFieldIndex() const { return m_TensorFieldIndex; }
  int GetScalarFieldIndex() const { return m_ScalarFieldIndex; }

protected:
  qorPipeTensorField();
  ~qorPipeTensorField() override;

  /** Brings the node's data up to date. */
  virtual void UpdateVTKData();
  /** Makes the pipeline's objects and puts the props into the scene. */
  virtual void CreateVTKPipe() = 0;
  /** Applies the current settings to the pipeline. */
  virtual void UpdateVTKPipe() = 0;

  /** The node's current data set; null without node or data. */
  vtkDataSet *GetData() const;
  /** The point data of the node's current data set; null when there is none. */
  vtkPointData *GetPointData() const;
  /**
    Tuple p of a tensor array as a 3 x 3 tensor, row after row: six values are a symmetric
    tensor (xx, yy, zz, xy, yz, xz); other counts fill the first values and leave 0.
  */
  static void GetTensor(vtkDataArray *tensors, vtkIdType p, double tensor[9]);
  /** The panel of a node without tensor arrays: the one line that says so. */
  qorGUI *NewGuiWithoutField();
  /** A horizontal colour bar along the view's bottom for the table, put into the view. */
  vtkSmartPointer<vtkScalarBarActor> AddColourBar(vtkScalarsToColors *table);
  /** The settings reached the pipeline: apply them and render the views again. */
  void ApplySettings();
  /** The "Tensor Field:" row, bound to the tensor array's position; only for two or more. */
  void AddTensorFieldRow(qorGUI *gui, int id);
  /** The "LUT:" row showing the table and the check box that shows the colour bar. */
  void AddMappingRows(qorGUI *gui,
                      int lutId,
                      vtkLookupTable *lut,
                      int showId,
                      const wxString &showLabel,
                      int *show);

  /** Build the pipeline even without tensor arrays (default: off). */
  bool m_CreateVTKPipeAlways = false;
  int m_TensorFieldIndex = 0;
  int m_ScalarFieldIndex = 0;
};

#endif
