#ifndef qorPipeVolumeProjected_h
#define qorPipeVolumeProjected_h

#include "qorIds.h"
#include "qorPipe.h"
#include "qorProjectedVolumePipeInterface.h"

#include <vtkSmartPointer.h> // For the owned VTK objects

class vtkActor;
class vtkDataSet;
class vtkQORProjectVolume;
class vtkWindowLevelLookupTable;

/**
  Draws a volume (image data or rectilinear grid) as a radiograph: its scalars averaged along
  one axis, shown as a window/level texture on the face of its box that the camera looks at.
  Red ticks mark the volume's Z planes and the box's corners light up while the node is
  selected. In a view with a back renderer everything goes there, with a faint ghost of the
  picture in front. The radiograph views choose the side before `Create` and drive the table.
*/
class qorPipeVolumeProjected
  : public qorPipe
  , public qorProjectedVolumePipeInterface
{
  qorTypeMacro(qorPipeVolumeProjected, qorPipe);

public:
  void Create(qorSceneNode *sceneNode) override;
  /** Shows the box corners while selected. */
  void Select(bool select) override;

  ///@{
  /**
    The side the volume is seen from, fixed at `Create`: CAMERA_RX_LEFT or CAMERA_RX_RIGHT
    project along x, anything else is taken as CAMERA_RX_FRONT and projects along y (default:
    CAMERA_RX_FRONT).
  */
  void SetCameraPosition(int cameraPosition) override;
  int GetCameraPosition() const { return m_CameraPositionId; }
  ///@}

  ///@{
  /** Project only the planes of the projection range; a change re-renders (default: off). */
  void EnableRangeProjection(bool enable);
  bool GetRangeProjectionEnabled() const { return m_RangeProjectionEnabled; }
  ///@}
  ///@{
  /**
    First plane (inclusive) and end plane (exclusive) along the projection axis; re-renders
    while range projection is on (default: 0, 0).
  */
  void SetProjectionRange(const int range[2]);
  void GetProjectionRange(int range[2]) const;
  ///@}

  ///@{
  /**
    The picture's window/level range: the window is at least 1e-5 (in single precision) and
    centred on the middle of the range. Does not render; nothing before `Create`.
  */
  void SetLutRange(double low, double high) override;
  /** False, writing nothing, before `Create`. */
  bool GetLutRange(double range[2]) const override;
  ///@}

  /** Whether the picture can be picked; re-renders. */
  void SetActorPicking(int pickable);

  /** @name The props and filters, null before `Create` */
  ///@{
  vtkActor *GetActor() const;
  vtkActor *GetTickActor() const;
  vtkActor *GetGhostActor() const;
  vtkActor *GetVolumeBoxActor() const;
  vtkQORProjectVolume *GetProjectionFilter() const;
  vtkWindowLevelLookupTable *GetLut() const;
  ///@}

protected:
  qorPipeVolumeProjected();

  int m_CameraPositionId = CAMERA_RX_FRONT;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkActor> m_TickActor;
  vtkSmartPointer<vtkActor> m_GhostActor;
  vtkSmartPointer<vtkActor> m_VolumeBoxActor;
  vtkSmartPointer<vtkQORProjectVolume> m_ProjectionFilter;
  bool m_RangeProjectionEnabled = false;
  int m_ProjectionRange[2] = { 0, 0 };
  vtkSmartPointer<vtkWindowLevelLookupTable> m_Lut;
  /** The back assembly when the view has one, else the front one. */
  vtkQORAssembly *m_AssemblyUsed = nullptr;
};

#endif
