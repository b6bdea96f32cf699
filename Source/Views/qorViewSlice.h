#ifndef qorViewSlice_h
#define qorViewSlice_h

#include "qorMatrix.h"
#include "qorViewVTK.h"

#include <vector>

class qorSceneNode;
class qorVolumeSlicePipeInterface;
class vtkActor2D;
class vtkLookupTable;
class vtkTextMapper;

/**
  A VTK view of one plane through a volume: the volume is drawn by an orthogonal or arbitrary
  volume-slice pipe (one volume at a time), surfaces, polylines, polyline graphs and meshes by
  their slice pipes cut by the same plane. The view keeps the plane (origin in the volume's
  frame, normal), moves every slicing pipe when it changes, writes the slice position in the
  corner, can draw a coloured border around itself and keeps its camera along the volume's
  axes when the volume moves. GUI thread only.
*/
class qorViewSlice : public qorViewVTK
{
  qorTypeMacro(qorViewSlice, qorViewVTK);

public:
  /** Module ids of the panel. */
  enum
  {
    ID_LUT_CHOOSER = MINID + 8,
    ID_INTERPOLATION
  };

  /** A template view; no windows until `Create`. */
  static qorViewSlice *New(const qorString &label,
                           int cameraPosition = CAMERA_CT,
                           bool showAxes = false,
                           bool showGrid = false,
                           int stereo = 0,
                           bool showVolumeTicks = false,
                           bool initialized = true);

  /**
    The colour table and interpolation controls go to the volume's slice pipe; every event
    then goes on to the VTK view.
  */
  void OnEvent(qorEventBase *event) override;
  /** A new view with this one's construction values, id and plug table, created. */
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** The unit (one layer for all three planes, two otherwise) and the slice text. */
  void Create() override;
  /** The base panel, the camera attachment and the interpolation check box. */
  qorGUI *CreateGui() override;

  /** Makes the node's pipe and puts it on the slice plane. */
  void VmeCreatePipe(qorVME *node) override;
  /** Deleting the volume's pipe leaves the view without volume and detaches the camera. */
  void VmeDeletePipe(qorVME *node) override;
  void VmeRemove(qorVME *node) override;
  /** Showing a volume attaches the camera to it, hiding it detaches and clears the text. */
  void VmeShow(qorVME *node, bool show) override;
  /** Volumes and slicers are exclusive here, images are never shown. */
  int GetNodeStatus(qorVME *node) override;
  /** Re-aligns the camera when the volume moved since the last alignment, then renders. */
  void CameraUpdate() override;
  /** The class, address and label, then the scene graph. */
  void Print(std::ostream &os, const int tabs = 0) const override;

  /**
    Moves the plane: the volume's slice pipe gets the origin in the volume's frame, the other
    slicing pipes the origin mapped through the volume's pose and the normal. A null pointer
    keeps that value.
  */
  virtual void SetSlice(const double origin[3], const double normal[3]);
  /** "X = ", "Y = " or "Z = " and the origin's coordinate across the view; empty to hide. */
  virtual void UpdateText(bool show = true);
  virtual void SetSliceOrigin(const double origin[3]) { SetSlice(origin, nullptr); }
  virtual void SetSliceNormal(const double normal[3]) { SetSlice(nullptr, normal); }

  /**
    Stores the origin, and the normal when given; without one the normal follows the camera
    position (x for `CAMERA_OS_X`, y for `CAMERA_OS_Y`, the camera's view-plane normal for
    the oblique position once the view has a camera, else z).
  */
  void InitializeSlice(const double origin[3], const double normal[3] = nullptr);
  /** Copies the plane; a null pointer skips that value. */
  void GetSlice(double origin[3], double normal[3]) const;
  /** Maps the point, in place, through the volume's pose; nothing without a volume. */
  void ApplyVolumePose(double point[3]);
  /** Forgets the node's scene node in every list of slicing pipes. */
  void RemoveFromSlicingLists(qorVME *node);

  /** @name Border around the view */
  ///@{
  /** Draws a border of the colour around the window, replacing any border. */
  void BorderCreate(const double color[3]);
  void BorderDelete();
  /** Draws the border again at the window's size; nothing without a border. */
  void BorderRefresh();
  bool HasBorder() const { return m_Border != nullptr; }
  ///@}

  /** The slice text's colour (default: red). */
  void SetTextColor(const double color[3]);
  const qorString &GetSliceText() const { return m_Text; }

  /** The volume camera alignment of the RX view on this view's volume. */
  void AlignCameraToVolume(int kind);
  /** Aligns the camera along the volume's axis across the view, re-cuts and fits it. */
  void CameraUpdateFromPosition();

  /** The scene node of the shown volume; null when none is shown. */
  qorSceneNode *GetCurrentVolume() const { return m_CurrentVolume; }
  ///@{
  /** Non-zero: the volume slice interpolates (default: 1). */
  int GetInterpolation() const { return m_Interpolation; }
  void SetInterpolation(int interpolation) { m_Interpolation = interpolation; }
  ///@}
  /** The colour table of arbitrary volume slices (default: none, set by subclasses). */
  void SetColorLookupTable(vtkLookupTable *lut);

protected:
  explicit qorViewSlice(const qorString &label = "Slice",
                        int cameraPosition = CAMERA_CT,
                        bool showAxes = false,
                        bool showGrid = false,
                        int stereo = 0,
                        bool showVolumeTicks = false,
                        bool initialized = true);

  /** The current volume's slice pipe; null when none is shown. */
  qorVolumeSlicePipeInterface *GetVolumeSlice();
  /** The same when it is an arbitrary slice, the one kind that takes the view's colour table. */
  qorVolumeSlicePipeInterface *GetArbitraryVolumeSlice();
  /** Gives the interpolation (and, to an arbitrary slice, the colour table) to the volume. */
  void ApplyVolumeSettings();

  qorSceneNode *m_CurrentVolume = nullptr;
  vtkSmartPointer<vtkActor2D> m_Border;
  double m_Origin[3] = { 0, 0, 0 };
  double m_Normal[3] = { 0, 0, 1 };
  bool m_SliceInitialized = false;
  bool m_ShowVolumeTicks;
  double m_BorderColor[3] = { 1, 1, 1 };
  vtkSmartPointer<vtkActor2D> m_TextActor;
  vtkSmartPointer<vtkTextMapper> m_TextMapper;
  qorString m_Text;
  double m_TextColor[3] = { 1, 0, 0 };
  std::vector<qorSceneNode *> m_CurrentSurface;
  std::vector<qorSceneNode *> m_CurrentPolyline;
  std::vector<qorSceneNode *> m_CurrentPolylineGraphEditor;
  std::vector<qorSceneNode *> m_CurrentMesh;
  qorMatrix m_LastVolumePose;
  qorMatrix m_CurrentVolumePose;
  double m_LastSliceOrigin[3] = { 0, 0, 0 };
  double m_LastSliceNormal[3] = { 0, 0, 1 };
  vtkSmartPointer<vtkLookupTable> m_ColorLUT;
  bool m_Initialized;
  int m_Interpolation = 1;
};

#endif
