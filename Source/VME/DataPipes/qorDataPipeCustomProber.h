#ifndef qorDataPipeCustomProber_h
#define qorDataPipeCustomProber_h

#include "qorDataPipeCustom.h"

class vtkPolyDataNormals;
class vtkQORDistanceFilter;

/**
  The data pipe of the prober node: samples a volume along the normals of a surface and gives
  the surface coloured by the densities found there or by the distances to a density
  threshold. Surface and volume are nodes; their data is taken at each update, with the
  surface's pose expressed in the volume's frame.
*/
class qorDataPipeCustomProber : public qorDataPipeCustom
{
  qorTypeMacro(qorDataPipeCustomProber, qorDataPipeCustom);

public:
  enum MapMode
  {
    DENSITY_MODE = 0,
    DISTANCE_MODE = 1
  };
  enum DistanceMapMode
  {
    DISTANCE_MODE_SCALAR = 0,
    DISTANCE_MODE_VECTOR = 1
  };

  ~qorDataPipeCustomProber() override;

  ///@{
  /** The node whose surface is sampled (not held; default: none). */
  void SetSurface(qorVME *node);
  qorVME *GetSurface() const { return m_Surface; }
  ///@}
  ///@{
  /** The node whose volume is sampled (not held; default: none). */
  void SetVolume(qorVME *node);
  qorVME *GetVolume() const { return m_Volume; }
  ///@}
  ///@{
  /** DENSITY_MODE or DISTANCE_MODE; other values are refused (default: -1, unset). */
  void SetMode(int mode);
  int GetMode() const { return m_Mode; }
  ///@}
  ///@{
  /** DISTANCE_MODE_SCALAR or DISTANCE_MODE_VECTOR; others are refused (default: -1, unset). */
  void SetDistanceMode(int mode);
  int GetDistanceMode() const { return m_DistanceMode; }
  ///@}
  ///@{
  /** The distance beyond which sampling stops; negative values are refused (default: -1). */
  void SetMaxDistance(float value);
  float GetMaxDistance() const { return m_MaxDistance; }
  ///@}
  ///@{
  /** The density at which distances are measured (default: -1). */
  void SetDistanceThreshold(float value);
  float GetDistanceThreshold() const { return m_DistanceThreshold; }
  ///@}
  ///@{
  /** Kept and copied for the prober's colouring; not used here (default: -1). */
  void SetHighDensity(float value);
  float GetHighDensity() const { return m_HighDensity; }
  void SetLowDensity(float value);
  float GetLowDensity() const { return m_LowDensity; }
  ///@}

  vtkPolyDataNormals *GetNormalsFilter() const { return m_NormalsFilter; }
  vtkQORDistanceFilter *GetDistanceFilter() const { return m_DistanceFilter; }

  /** The nodes and the six settings of another prober pipe; 1 for other pipes. */
  qorResult DeepCopy(qorDataPipe *pipe) override;

protected:
  qorDataPipeCustomProber();

  /** Feeds the chain with the nodes' data and the settings, then runs it. */
  void PreExecute() override;

  qorVME *m_Surface = nullptr;
  qorVME *m_Volume = nullptr;
  vtkPolyDataNormals *m_NormalsFilter;
  vtkQORDistanceFilter *m_DistanceFilter;
  float m_DistanceThreshold = -1;
  float m_MaxDistance = -1;
  int m_DistanceMode = -1;
  int m_Mode = -1;
  float m_HighDensity = -1;
  float m_LowDensity = -1;
};

#endif
