#ifndef qorPipeWithScalar_h
#define qorPipeWithScalar_h

#include "qorPipe.h"
#include "qorSmartPointer.h"
#include "qorString.h"

#include <vtkSmartPointer.h> // For the held mapper, actor and table

#include <vector>

class jyaMaterial;
class vtkActor;
class vtkDataSet;
class vtkLookupTable;
class vtkMapper;

/**
  The base of the pipes that draw polygonal data and can colour it by one of its arrays. It
  lists the node's named point arrays (all but "normals" and "scalars") and then its named
  cell arrays, offers them in the panel, makes the chosen one the active scalars of the node's
  data at every time stamp, and maps them through the lookup table of the node's material.
  The subclass makes `m_Mapper` and `m_Actor`, calls `SetupScalarMapping` while it builds its
  pipeline and `CreateScalarsGui` from its panel, and passes on the events it does not handle.
*/
class qorPipeWithScalar : public qorPipe
{
  qorAbstractTypeMacro(qorPipeWithScalar, qorPipe);

public:
  /** The panel's scalar rows; subclasses number their rows from ID_LAST on. */
  enum
  {
    ID_SCALARS = 13234,
    ID_LUT,
    ID_SCALAR_MAP_ACTIVE,
    ID_LAST
  };

  /** Which data the chosen array belongs to. */
  enum ScalarKind
  {
    POINT_SCALARS = 0,
    CELL_SCALARS = 1
  };


  /** @name The array list: "[POINT] " or "[CELL] " and the name, point arrays first */
  ///@{
  const std::vector<qorString> &GetScalarLabels() const { return m_ScalarLabels; }
  const std::vector<qorString> &GetScalarNames() const { return m_ScalarNames; }
  int GetScalarCount() const { return static_cast<int>(m_ScalarNames.size()); }
  int GetPointArrayCount() const { return m_PointArrayCount; }
  ///@}

  /** @name The colouring, as the panel sets it */
  ///@{
  int GetScalarIndex() const { return m_ScalarIndex; }
  int GetActiveScalarKind() const { return m_ActiveScalarKind; }
  bool GetScalarMapEnabled() const { return m_ScalarMapEnabled != 0; }
  ///@}

  /**
    The names of the data's named arrays and their labels ("[POINT] " or "[CELL] " and the
    name), point arrays first; with `skipGeometryArrays` the point arrays "normals" and
    "scalars" are left out. Answers the number of point arrays listed.
  */
  static int ListArrays(vtkDataSet *data,
                        bool skipGeometryArrays,
                        std::vector<qorString> &names,
                        std::vector<qorString> &labels);

  /**
    Makes the named array of the kind's attributes the data's active scalars; false, and
    nothing changed, when the data has no such array.
  */
  static bool ActivateArray(vtkDataSet *data, int kind, const char *name);
  /**
    The same in the data of every time stamp of a time-varying node; an item that lacks the
    array is logged and left as it is.
  */
  static void ActivateArrayOfItems(qorVME *node, int kind, const char *name);

  /** The table the data is coloured through; null before `Create`. */
  vtkLookupTable *GetLookupTable() const;
  vtkMapper *GetMapper() const;
  vtkActor *GetActor() const;

protected:
  qorPipeWithScalar();
  ~qorPipeWithScalar() override;

  /** The scalar rows of the panel; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** The node's time change makes the chosen array active at the new time. */
  void OnNodeEvent(int id) override;

  /**
    Lists the arrays of the node's data, takes the node's material, and gives the mapper the
    material's table with the range of the data's active point scalars (else cell scalars,
    else [0, 1]). Needs `m_Mapper`; a second call lists the arrays again.
  */
  void SetupScalarMapping(vtkDataSet *data);
  /** Gives the table to the mapper. */
  void SetLookupTableToMapper();
  /** Appends a line, the mapping check box, the array combo and the table swatch. */
  void CreateScalarsGui(qorGUI *gui);
  /**
    Makes the chosen array the active scalars of the node's data, item by item for a
    time-varying node (an item that lacks it is logged and left as it is), then colours the
    data through the table over the array's range.
  */
  void UpdateActiveScalars();

  /** The node's material, null when it has none. */
  qorSmartPointer<jyaMaterial> m_Material;
  /** Made by the subclass. */
  vtkSmartPointer<vtkMapper> m_Mapper;
  /** Made by the subclass. */
  vtkSmartPointer<vtkActor> m_Actor;
  /** The material's colour table, or the pipe's own for a node without material. */
  vtkSmartPointer<vtkLookupTable> m_LookupTable;
  int m_ScalarIndex = 0;
  int m_ActiveScalarKind = POINT_SCALARS;
  int m_ScalarMapEnabled = 0;

private:
  void BuildScalarList(vtkDataSet *data);
  /** The chosen array's name, null when the list has no entry of the chosen kind. */
  const char *GetChosenScalarName() const;
  /** The range of the chosen kind's active scalars; [0, 1] without. */
  void GetScalarRange(vtkDataSet *data, double range[2]) const;
  /** Table and mapper follow the active scalars' range, and the views render again. */
  void UpdateScalarVisualization();
  /** The rows' enabled states from the list and the check box. */
  void EnableScalarRows();

  std::vector<qorString> m_ScalarLabels;
  std::vector<qorString> m_ScalarNames;
  int m_PointArrayCount = 0;
};

#endif
