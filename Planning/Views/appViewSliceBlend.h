#ifndef appViewSliceBlend_h
#define appViewSliceBlend_h

#include "qorGUILutSlider.h"
#include "qorViewVTK.h"

#include <vtkSmartPointer.h> // For the border actor
#include <wx/weakref.h>

class qorPipeVolumeSliceBlend;
class vtkActor2D;
class vtkLookupTable;

/**
  Two parallel slices of the shown volume blended by opacity, placed by the two handles of the
  panel's "Blend" slider between the volume's lowest and highest z. One volume at a time;
  slicers and images are not shown. A coloured frame marks the view.
*/
class appViewSliceBlend : public qorViewVTK
{
  qorTypeMacro(appViewSliceBlend, qorViewVTK);

public:
  /** Module id of the panel's range slider. */
  static constexpr int ID_RANGE_SLIDER = 13243;
  /** The range slider's moves ("qorGUILutSlider" sends this id). */
  static constexpr int ID_LUT_SLIDER_MOVED = 12600;

  /** A template view; no windows until `Create`. */
  static appViewSliceBlend *New(const qorString &label, int cameraPosition = CAMERA_OS_Z);

  /** The range slider places the two slices; the rest goes to the listener. */
  void OnEvent(qorEventBase *event) override;
  qorView *Copy(qorObserver *listener, bool lightCopyEnabled = false) override;
  /** The render unit, the scene graph and the pickers, as a slice view has them. */
  void Create() override;
  /** A blend pipe starts at the origins given before, else at the volume's bounds. */
  void VmeCreatePipe(qorVME *node) override;
  void VmeDeletePipe(qorVME *node) override;
  /** A volume shown spans the slices and the slider over its z range. */
  void VmeShow(qorVME *node, bool show) override;
  /** Volumes are exclusive, slicers and images never shown. */
  int GetNodeStatus(qorVME *node) override;
  /** The camera attachment and the "Blend" range slider. */
  qorGUI *CreateGui() override;

  /** @name The two slices */
  ///@{
  /** Moves slice 0 or 1 to the origin. */
  void SetSlice(int index, const double origin[3]);
  void SetSliceOrigins(const double origin0[3], const double origin1[3]);
  /** Where the next blend pipe starts. */
  void SetInitialOrigins(const double origin0[3], const double origin1[3]);
  void GetSliceOrigin(int index, double origin[3]) const;
  double GetLowHeight() const { return m_LowHeight; }
  double GetHighHeight() const { return m_HighHeight; }
  ///@}

  /** The blend's opacity, re-rendered (default: 0.5). */
  void SetOpacity(double opacity);
  void SetLutRange(double low, double high);
  void SetColorLookupTable(vtkLookupTable *lut);
  /** Replaces the coloured frame around the view. */
  void SetBorderColor(const double color[3]);
  /** Takes the frame away. */
  void RemoveBorder();
  bool HasBorder() const { return m_Border != nullptr; }

  /** The panel's range slider; null until the panel is made and once it is gone. */
  qorGUILutSlider *GetRangeSlider() const { return m_RangeSlider; }
  /** The blend pipe of the shown volume; null without one. */
  qorPipeVolumeSliceBlend *GetBlendPipe();

protected:
  explicit appViewSliceBlend(const qorString &label = "Slice Blend",
                             int cameraPosition = CAMERA_OS_Z);

  /** The slider over the low and high heights, enabled while a volume is shown. */
  void UpdateRangeSlider();

  qorSceneNode *m_CurrentVolume = nullptr;
  vtkSmartPointer<vtkActor2D> m_Border;
  double m_SliceOrigin[2][3] = { { 0, 0, 0 }, { 0, 0, 0 } };
  double m_LowHeight = 0;
  double m_HighHeight = 1;
  bool m_OriginsGiven = false;
  double m_Opacity = 0.5;
  wxWeakRef<qorGUILutSlider> m_RangeSlider;
};

#endif
