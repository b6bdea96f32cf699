#ifndef qorPipeVectorField_h
#define qorPipeVectorField_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkAlgorithm;
class vtkAlgorithmOutput;
class vtkDataArray;
class vtkDataSet;
class vtkDataSetAttributes;
class vtkLookupTable;
class vtkMapper;
class vtkPolyDataMapper;
class vtkScalarBarActor;
class wxComboBox;

/**
  The base of the pipes that draw a vector field of a node's data. A vector field is a data
  array of 3 components, a scalar field one of 1 component; fields are counted by kind, in the
  order the data holds its arrays, and every other array is never listed. `Create` brings the
  data up to date, picks the active fields (or the first ones) and builds the subclass's
  pipeline only when the data has a vector field, unless the subclass asks for it always.
*/
class qorPipeVectorField : public qorPipe
{
  qorAbstractTypeMacro(qorPipeVectorField, qorPipe);

public:
  /** The text of a panel with nothing to draw. */
  static const char *NoVectorFieldText() { return "No vector field to visualize."; }

  void Create(qorSceneNode *sceneNode) override;

  /**
    @name Fields of the node's point data, taken afresh at each call
    `vectors` chooses the 3-component arrays, else the 1-component ones.
  */
  ///@{
  /** The name of the index-th field; null when unnamed, missing or without point data. */
  virtual const char *GetFieldName(int index, bool vectors);
  /**
    The position of the field of that name, or of the active one when no field carries the
    name (null included); -1 when there is none or no point data.
  */
  virtual int GetFieldIndex(const char *name, bool vectors);
  /** The number of fields; -1 without point data. */
  virtual int GetNumberOfFields(bool vectors);
  /** Appends the fields' names to the combo box, in array order. */
  virtual void PopulateCombo(wxComboBox *combo, bool vectors);
  ///@}

  int GetVectorFieldIndex() const { return m_VectorFieldIndex; }
  int GetScalarFieldIndex() const { return m_ScalarFieldIndex; }
  /** True once `Create` built the pipeline. */
  bool HasPipeline() const { return m_HasPipeline; }

protected:
  qorPipeVectorField() = default;
  ~qorPipeVectorField() override = default;

  /** Brings the node's data up to date. */
  virtual void UpdateVTKData();
  /** Builds the pipe's VTK objects and adds its props. */
  virtual void CreateVTKPipe() = 0;
  /** Applies the current settings to the pipeline. */
  virtual void UpdateVTKPipe() = 0;

  /** The node's data at its current time; null without a node or data. */
  vtkDataSet *GetVTKData() const;
  /** Fields of `attributes`, as the field operations count them. */
  static int CountFields(vtkDataSetAttributes *attributes, bool vectors);
  static const char *FieldName(vtkDataSetAttributes *attributes, int index, bool vectors);
  static int FieldIndex(vtkDataSetAttributes *attributes, const char *name, bool vectors);
  static void AppendFieldNames(vtkDataSetAttributes *attributes, wxComboBox *combo, bool vectors);
  /**
    The array of that name in `attributes` when it is a field of the kind, else the active
    vectors or scalars; null when neither.
  */
  static vtkDataArray *FindField(vtkDataSetAttributes *attributes, const char *name, bool vectors);

  /**
    Has the algorithm's input array `index` be the point array `field` by its name, or the
    point attribute of that type (vtkDataSetAttributes) for an unnamed or missing field.
  */
  static void SelectPointField(vtkAlgorithm *algorithm, int index, vtkDataArray *field, int type);

  /** A new table filled with the "sar" preset. */
  static vtkSmartPointer<vtkLookupTable> NewFieldLut();
  /**
    The colour bar of the mapper's table, along the bottom of the view, put into the front
    renderer.
  */
  vtkSmartPointer<vtkScalarBarActor> AddColorBar(vtkMapper *mapper);
  /** A mapper of the output that maps its scalars through the table. */
  static vtkSmartPointer<vtkPolyDataMapper> NewFieldMapper(vtkAlgorithmOutput *input,
                                                           vtkLookupTable *lut);
  /** An actor of the mapper, not pickable, put into the front assembly. */
  vtkSmartPointer<vtkActor> AddFieldActor(vtkMapper *mapper);
  /**
    Has the table map the field's component, or its vectors' lengths for component -1, and
    answers that quantity's range.
  */
  static void MapFieldComponent(vtkDataArray *field,
                                int component,
                                vtkLookupTable *lut,
                                double range[2]);

  /**
    The panel's field rows: the text that there is nothing to draw, and false, when the data
    has no vector field or the pipe no pipeline; else the field choice `id`, bound to `index`,
    when there is more than one field of the kind, and true.
  */
  bool AddFieldRows(qorGUI *gui, int id, int *index, bool vectors, const char *tooltip);
  /** A field choice of the kind, bound to `index`. */
  void AddFieldCombo(qorGUI *gui, int id, int *index, bool vectors, const char *tooltip);
  /** The check box that shows the colour bar. */
  static void AddShowMappingRow(qorGUI *gui, int id, int *show, const char *label);

  /** Set by subclasses that build their pipeline also without vector fields. */
  bool m_CreateVTKPipeAlways = false;
  int m_VectorFieldIndex = 0;
  int m_ScalarFieldIndex = 0;
  bool m_HasPipeline = false;
};

#endif
