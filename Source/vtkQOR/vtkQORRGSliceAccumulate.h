#ifndef vtkQORRGSliceAccumulate_h
#define vtkQORRGSliceAccumulate_h

#include <vtkRectilinearGridAlgorithm.h>
#include <vtkSmartPointer.h>

class vtkDataArray;
class vtkImageData;
class vtkRectilinearGrid;

/**
  Stacks 2-D slices, one call at a time, into one rectilinear grid. The x and y coordinates
  come from the first accepted slice's extent, spacing and origin; every slice brings its own
  z, so unevenly spaced slices keep their true positions. The volume is allocated once, at the
  first slice, and each slice is one block copy into its slot. All the work happens in
  AddSlice: the pipeline output is not used and Update does nothing.
*/
class vtkQORRGSliceAccumulate : public vtkRectilinearGridAlgorithm
{
public:
  static vtkQORRGSliceAccumulate *New();
  vtkTypeMacro(vtkQORRGSliceAccumulate, vtkRectilinearGridAlgorithm);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  ///@{
  /** Number of slots of the grid; set before the first slice (default: 0). */
  vtkSetMacro(NumberOfSlices, int);
  vtkGetMacro(NumberOfSlices, int);
  ///@}

  /**
    Copies the slice's values into slot `index` and sets that slot's z to position[2]. The
    first accepted slice sets the geometry (its extent, x and y spacing, `position` as the
    origin) and the scalar type; later slices must match it in x and y size, scalar type and
    component count, or they are refused with an error and nothing is written.
  */
  void AddSlice(int index, vtkImageData *slice, const double position[3]);

  /**
    Takes `scalars` as the grid's values instead of new memory: NumberOfSlices slices of the
    first slice's size and scalar type, one component; otherwise the first slice is refused. A
    slice whose values already lie in its slot is not copied, so slices read straight into the
    volume's memory are written once. Set before the first slice (default: none).
  */
  void UseScalars(vtkDataArray *scalars);

  ///@{
  /** The accumulated grid (default: a new empty grid). */
  virtual void SetSlices(vtkRectilinearGrid *grid);
  vtkGetObjectMacro(Slices, vtkRectilinearGrid);
  ///@}

  ///@{
  /** Sample counts of every slice; the third becomes NumberOfSlices (default: 1, 1, 1). */
  vtkSetVector3Macro(Dimensions, int);
  vtkGetVector3Macro(Dimensions, int);
  ///@}
  ///@{
  /** Spacing of the slices; the third is 1 once a slice was added (default: 1, 1, 1). */
  vtkSetVector3Macro(Spacing, double);
  vtkGetVector3Macro(Spacing, double);
  ///@}
  ///@{
  /** Position of the first slice (default: 0, 0, 0). */
  vtkSetVector3Macro(Origin, double);
  vtkGetVector3Macro(Origin, double);
  ///@}
  ///@{
  /** Extent of the first slice (default: 0, 0, 0, 0, 0, 0). */
  vtkSetVector6Macro(InputExtent, int);
  vtkGetVector6Macro(InputExtent, int);
  ///@}
  ///@{
  /** VTK scalar type of the grid, taken from the first slice (default: unsigned char). */
  vtkSetMacro(DataType, int);
  vtkGetMacro(DataType, int);
  ///@}

protected:
  vtkQORRGSliceAccumulate();
  ~vtkQORRGSliceAccumulate() override;

  int RequestData(vtkInformation *request,
                  vtkInformationVector **inputVector,
                  vtkInformationVector *outputVector) override;

  /** Makes the coordinates and the scalar array of the whole volume; false without memory. */
  bool Allocate();
  /** The slot count of the allocated grid, or -1 when its arrays do not match the slices. */
  vtkIdType AllocatedSlots();

  bool Allocated = false;
  int NumberOfSlices = 0;
  int Dimensions[3] = { 1, 1, 1 };
  double Spacing[3] = { 1, 1, 1 };
  double Origin[3] = { 0, 0, 0 };
  int InputExtent[6] = { 0, 0, 0, 0, 0, 0 };
  int DataType = VTK_UNSIGNED_CHAR;
  vtkRectilinearGrid *Slices = nullptr;
  vtkSmartPointer<vtkDataArray> GivenScalars;

private:
  vtkQORRGSliceAccumulate(const vtkQORRGSliceAccumulate &) = delete;
  void operator=(const vtkQORRGSliceAccumulate &) = delete;
};

#endif
