#ifndef qorPipeVolumeSliceBase_h
#define qorPipeVolumeSliceBase_h

#include "qorPipeSlice.h"
#include "qorVolumeSlicePipeInterface.h"

#include <vtkSmartPointer.h>

class jyaVolumeMaterial;
class qorLODActor;
class qorVMEOutputVolume;
class vtkActor;
class vtkDataSet;
class vtkLookupTable;
class vtkMapper;

/**
  What the volume slice pipes share around their slices: the volume's material and its
  lookup table, the corners of the volume's box (shown while the node is selected), the
  outline of the node's bounds, red ticks at the heights of the volume's z planes and, in
  views with a back renderer, an invisible copy of the slice in the front assembly. Slices,
  ticks and bounds go to the back assembly when there is one, else to the front one. A change
  of the node's data re-runs the slicers. A subclass's `Create` runs `CreateVolume`, adds its
  own slices with `AddProp` and ends with `CreateDecorations`; its `CreateGui` starts from
  `NewGui` and the rows below.
*/
class qorPipeVolumeSliceBase
  : public qorPipeSlice
  , public qorVolumeSlicePipeInterface
{
  qorAbstractTypeMacro(qorPipeVolumeSliceBase, qorPipeSlice);

public:
  /** The panel's lookup-table row; each pipe numbers its further rows after it. */
  enum
  {
    ID_LUT = 13234
  };

  /** Shows the corners of the volume's box while selected. */
  void Select(bool select) override;

  ///@{
  /** Tick marks at the volume's z planes (default: off). */
  void SetShowTicks(bool show) override;
  void ShowTicksOn() { SetShowTicks(true); }
  void ShowTicksOff() { SetShowTicks(false); }
  bool GetShowTicks() const { return m_ShowTicks; }
  ///@}

  /**
    A table for the slices in place of the material's, applied at once and re-rendered; null
    gives the slices the material's table back without re-rendering. Not used by `Create`.
  */
  void SetColorLookupTable(vtkLookupTable *lut) override;
  /** The material's table, null before `Create`. */
  vtkLookupTable *GetColorLookupTable() const { return m_ColorLUT; }
  /** The last table given to `SetColorLookupTable`, null or not. */
  vtkLookupTable *GetCustomColorLookupTable() const { return m_CustomColorLUT; }

  double GetSliceOpacity() const { return m_SliceOpacity; }
  bool GetShowVolumeBox() const { return m_ShowVolumeBox; }
  bool GetShowBounds() const { return m_ShowBounds; }
  bool GetSliceParametersInitialized() const { return m_SliceParametersInitialized; }

  /** The assembly of slices, ticks and bounds; null before `Create`. */
  vtkQORAssembly *GetAssemblyUsed() const { return m_AssemblyUsed; }
  vtkActor *GetVolumeBoxActor() const;
  vtkActor *GetTickActor() const;
  /** Null without a back renderer. */
  vtkActor *GetGhostActor() const;
  /** Null unless the bounds were asked for. */
  qorLODActor *GetBoundsActor() const;

protected:
  qorPipeVolumeSliceBase();

  /**
    The first steps of `Create`: binds the pipe to the scene node and its node, updates the
    volume, gives an unset material range the data's scalar range, and starts the slices at
    the centre of the node's bounds unless an origin was given. Returns the volume data, null
    when the node has none (the pipe then draws nothing).
  */
  vtkDataSet *CreateVolume(qorSceneNode *sceneNode);
  /** The last steps of `Create`: ticks, volume box, bounds outline and ghost of `sliceMapper`. */
  void CreateDecorations(vtkDataSet *data, vtkMapper *sliceMapper);
  /** The ghost follows another slice. */
  void SetGhostMapper(vtkMapper *sliceMapper);

  /** The lookup-table and opacity rows of the panel that `NewGui` made. */
  void AddLutAndOpacityRows(int opacityId);
  /** The gap and the interpolation check box. */
  void AddInterpolationRow(int id, int *interpolation);
  /** The volume's material, null before `Create` or when the output has none. */
  jyaVolumeMaterial *GetMaterial() const;

  /** Gives the table to every existing texture. */
  virtual void SetTexturesLookupTable(vtkLookupTable *lut) = 0;
  /**
    The lookup-table row makes the material read the edited table back; other rows do
    nothing. Subclasses handle their own rows and leave the rest to this.
  */
  void OnPanelEvent(int id) override;
  /** A change of the node's output data re-runs the slicers. */
  void OnNodeEvent(int id) override;
  /** The node's data changed: the slicers run again. */
  virtual void OnDataUpdate() = 0;

  double m_SliceOpacity = 1.0;
  vtkQORAssembly *m_AssemblyUsed = nullptr;
  qorVMEOutputVolume *m_VolumeOutput = nullptr;
  vtkLookupTable *m_ColorLUT = nullptr;
  vtkLookupTable *m_CustomColorLUT = nullptr;
  vtkSmartPointer<vtkActor> m_VolumeBoxActor;
  vtkSmartPointer<vtkActor> m_TickActor;
  vtkSmartPointer<vtkActor> m_GhostActor;
  vtkSmartPointer<qorLODActor> m_BoundsActor;
  bool m_SliceParametersInitialized = false;
  bool m_ShowVolumeBox = false;
  bool m_ShowBounds = false;
  bool m_ShowTicks = false;
};

#endif
