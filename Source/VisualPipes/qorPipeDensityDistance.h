#ifndef qorPipeDensityDistance_h
#define qorPipeDensityDistance_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>
#include <wx/colour.h>

class vtkActor;
class vtkColorTransferFunction;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyDataNormals;
class vtkQORDistanceFilter;
class vtkScalarBarActor;

/**
  Colours a surface node by what lies in a volume the user chooses: by each point's distance,
  along its normal, to where the volume reaches a threshold (distance map), or by the volume's
  value at the point (density map). A colour bar shows the mapping and the panel the share of
  the surface's area in the low, middle and high band. The map follows the surface's pose; a
  chosen volume that leaves the tree is let go.
*/
class qorPipeDensityDistance : public qorPipe
{
  qorTypeMacro(qorPipeDensityDistance, qorPipe);

public:
  /** Panel rows. */
  enum
  {
    ID_MAP_MODE = 13234,
    ID_FIRST_THRESHOLD,
    ID_SECOND_THRESHOLD,
    ID_MAX_DISTANCE,
    ID_SELECT_VOLUME,
    ID_BAR_TYPOLOGY = 13240,
    ID_DENSITY_AREAS,
    ID_DISTANCE_AREAS
  };
  /** Map modes. */
  enum
  {
    DISTANCE_MAP = 0,
    DENSITY_MAP
  };

  /** Draws the surface and puts the colour bar up; nothing for a node without a surface. */
  void Create(qorSceneNode *sceneNode) override;
  void Select(bool select) override { m_Selected = select; }
  qorGUI *CreateGui() override;

  /** Uses the volume for the map, or none for null, and recomputes it. */
  void SetVolume(qorVME *volume);
  qorVME *GetVolume() const { return m_Volume; }
  /** Recomputes the map, the colour bar and the area shares, then re-renders the views. */
  void UpdatePipeline();

  void SetMapMode(int mode) { m_MapMode = mode; }
  int GetMapMode() const { return m_MapMode; }
  void SetThresholds(int first, int second);
  int GetFirstThreshold() const { return m_FirstThreshold; }
  int GetSecondThreshold() const { return m_SecondThreshold; }
  void SetMaxDistance(int distance) { m_MaxDistance = distance; }
  void SetBarTypology(int typology) { m_BarTypology = typology; }
  /** Percent of the area below, between and above the density thresholds. */
  const double *GetDensityAreas() const { return m_DensityAreas; }
  /** Percent of the area below, inside and above the middle distance band. */
  const double *GetDistanceAreas() const { return m_DistanceAreas; }

  vtkPolyDataMapper *GetMapper() const;
  vtkActor *GetActor() const;
  vtkColorTransferFunction *GetColorTransferFunction() const;
  vtkScalarBarActor *GetScalarBar() const;

protected:
  qorPipeDensityDistance();
  ~qorPipeDensityDistance() override;

  /**
    Panel rows change the map; "Select Volume" asks the listener for the volume. Other rows go
    to the listener.
  */
  void OnPanelEvent(int id) override;
  /** A pose change of the surface recomputes the map. */
  void OnNodeEvent(int id) override;
  /** A chosen volume leaving the tree is let go. */
  void OnOtherEvent(qorEventBase *event) override;

  /** Enables the rows the mode and the chosen volume allow. */
  void EnableRows();
  /** A panel row changed: the mode, a threshold, the distance or the bar typology. */
  void OnRowChanged(int id);
  /** Asks the listener for a volume; null when none came back. */
  qorVME *ChooseVolume();
  /** Colours the surface by the chosen volume in the current mode, and measures the bands. */
  void MapVolume();
  /** The scalar range of the chosen volume. */
  void GetVolumeRange(double range[2]);

  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkPolyDataNormals> m_Normals;
  vtkSmartPointer<vtkQORDistanceFilter> m_DistanceFilter;
  vtkSmartPointer<vtkColorTransferFunction> m_ColorTransferFunction;
  vtkSmartPointer<vtkScalarBarActor> m_ScalarBar;
  /** The chosen volume; the pipe hears when it leaves the tree. */
  qorVME *m_Volume = nullptr;
  int m_MapMode = DISTANCE_MAP;
  int m_FirstThreshold = 700;
  int m_SecondThreshold = 300;
  /** The thresholds of the map shown, given back when the user orders them wrongly. */
  int m_MappedThresholds[2] = { 700, 300 };
  int m_MaxDistance = 2;
  int m_BarTypology = 0;
  double m_DensityAreas[3] = { 0, 0, 0 };
  double m_DistanceAreas[3] = { 0, 0, 0 };
  wxColour m_LowColor = wxColour(255, 0, 0);
  wxColour m_DensityMidColor = wxColour(0, 255, 0);
  wxColour m_DistanceMidColor = wxColour(255, 255, 255);
  wxColour m_LowMidColor = wxColour(255, 255, 0);
  wxColour m_HighMidColor = wxColour(0, 255, 255);
  wxColour m_HighColor = wxColour(0, 0, 255);
  /** Set while the map is computed. */
  bool m_Updating = false;
};

#endif
