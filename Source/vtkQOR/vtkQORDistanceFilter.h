#ifndef vtkQORDistanceFilter_h
#define vtkQORDistanceFilter_h

#include <vtkDataSetAlgorithm.h>

#include <vector>

class vtkLinearTransform;
class vtkMatrix4x4;

/**
  Probes a volume (input 1, the source: image data or a rectilinear grid with point scalars)
  from the points of a point set (input 0). In distance mode it measures, along each point's
  normal, how far the volume stays below the threshold; in density mode it reads the volume's
  interpolated value at the point. The output is the input's structure with one value per
  point (or, for distances, optionally the normal scaled by the distance).
*/
class vtkQORDistanceFilter : public vtkDataSetAlgorithm
{
public:
  static vtkQORDistanceFilter *New();
  vtkTypeMacro(vtkQORDistanceFilter, vtkDataSetAlgorithm);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  /** The volume probed (input 1). */
  void SetSourceData(vtkDataObject *source) { SetInputData(1, source); }
  void SetSourceConnection(vtkAlgorithmOutput *output) { SetInputConnection(1, output); }
  vtkDataObject *GetSource();

  ///@{
  /** Maps input coordinates into the source's (default: none). */
  virtual void SetInputMatrix(vtkMatrix4x4 *matrix);
  vtkGetObjectMacro(InputMatrix, vtkMatrix4x4);
  ///@}
  ///@{
  /** When set, its matrix becomes the input matrix before each point (default: none). */
  virtual void SetInputTransform(vtkLinearTransform *transform);
  vtkGetObjectMacro(InputTransform, vtkLinearTransform);
  ///@}
  ///@{
  /** Density that ends the search in distance mode (default: 0). */
  void SetThreshold(float value) { SetStoredValue(this->Threshold, value); }
  float GetThreshold() { return static_cast<float>(this->Threshold); }
  ///@}
  ///@{
  /** Longest distance searched, the answer when nothing is found (default: 10). */
  void SetMaxDistance(float value) { SetStoredValue(this->MaxDistance, value); }
  float GetMaxDistance() { return static_cast<float>(this->MaxDistance); }
  ///@}
  ///@{
  /** Density of points outside the volume (default: -1e38 in single precision). */
  void SetOutOfBoundsDensity(float value) { SetStoredValue(this->OutOfBoundsDensity, value); }
  float GetOutOfBoundsDensity() { return static_cast<float>(this->OutOfBoundsDensity); }
  ///@}
  ///@{
  /** 1 scalar distances, 2 distance vectors (default: 1). */
  vtkSetClampMacro(DistanceMode, int, 1, 2);
  vtkGetMacro(DistanceMode, int);
  ///@}
  ///@{
  /** 1 distance along the normal, 2 density at the point (default: 1). */
  vtkSetClampMacro(FilterMode, int, 1, 2);
  vtkGetMacro(FilterMode, int);
  ///@}

  vtkMTimeType GetMTime() override;

protected:
  vtkQORDistanceFilter();
  ~vtkQORDistanceFilter() override;

  int FillInputPortInformation(int port, vtkInformation *info) override;
  int RequestUpdateExtent(vtkInformation *request, vtkInformationVector **inputVector,
    vtkInformationVector *outputVector) override;
  int RequestData(vtkInformation *request, vtkInformationVector **inputVector,
    vtkInformationVector *outputVector) override;

  void SetStoredValue(double &member, float value);
  /** Rebuilds the coordinate-to-index tables when the source changed. */
  void BuildLookupTables(vtkDataSet *source);
  /** The bucket of a coordinate on an axis (truncated toward zero). */
  int Bucket(int axis, double x) const;
  /** Input point and normal in source coordinates. */
  void TransformPoint(double p[3], double n[3], bool withNormal);

  template <class T> double Density(const T *samples, const double p[3]);
  template <class T> double Distance(const T *samples, const double p[3], const double n[3], T threshold);

  double Threshold = 0;
  double MaxDistance = 10;
  double OutOfBoundsDensity = static_cast<double>(-1e38f);
  int DistanceMode = 1;
  int FilterMode = 1;
  vtkMatrix4x4 *InputMatrix = nullptr;
  vtkLinearTransform *InputTransform = nullptr;

  vtkTimeStamp BuildTime;
  vtkDataSet *BuiltSource = nullptr;
  float Bounds[3][2] = {};
  int Dimensions[3] = {};
  vtkIdType CornerOffsets[8] = {};
  std::vector<float> CellSize[3];
  std::vector<float> IndexLookup[3];
  int LookupSize[3] = {};
  float LookupScale[3] = {};

private:
  vtkQORDistanceFilter(const vtkQORDistanceFilter &) = delete;
  void operator=(const vtkQORDistanceFilter &) = delete;
};

#endif
