#ifndef appGUITransformButtons_h
#define appGUITransformButtons_h

#include "qorGUITransformInterface.h"
#include "qorIds.h"
#include "qorServiceClient.h"
#include "qorSmartPointer.h"

class qorMatrix;

/**
  The panel that places the arbitrary slice: the slicer-transform node is moved and turned in
  the frame of the grey volume it cuts ("SlicedVME"), by typed values, by step buttons, or
  onto the CT frontal plane, the implant's frontal plane or the resection plane. Every write
  tells the listener (the view that owns the panel) with `appVMESlicerTransform::GetSlicerMovedId` and
  the new absolute pose. While the slice follows the implant's frontal plane the slicer
  ignores mouse drags and the numeric controls are off. The prostheses are plain nodes: only
  their poses, their bending angle tag and their component nodes are read.
*/
class appGUITransformButtons
  : public qorGUITransformInterface
  , public qorServiceClient
{
public:
  /** Module ids of the panel's controls. */
  enum
  {
    ID_MED_LAT = MINID,
    ID_MED_LAT_MINUS,
    ID_MED_LAT_PLUS,
    ID_ANT_POST,
    ID_ANT_POST_MINUS,
    ID_ANT_POST_PLUS,
    ID_PROX_DIST,
    ID_PROX_DIST_MINUS,
    ID_PROX_DIST_PLUS,
    ID_SAGITTAL,
    ID_SAGITTAL_MINUS,
    ID_SAGITTAL_PLUS,
    ID_FRONTAL,
    ID_FRONTAL_MINUS,
    ID_FRONTAL_PLUS,
    ID_TRANSVERSE,
    ID_TRANSVERSE_MINUS,
    ID_TRANSVERSE_PLUS,
    ID_SCALE_X,
    ID_SCALE_Y,
    ID_SCALE_Z,
    ID_RESECTION_PLANE,
    ID_CT_FRONTAL_PLANE,
    ID_FOLLOW_FRONTAL_PLANE,
    /** Fits the panel and the two windows holding it again. */
    ID_FIT_PANELS,
    ID_IMPLANT_FRONTAL_PLANE
  };

  /** Builds the panel, all of it disabled; the scale rows only with `scaleRows`. */
  explicit appGUITransformButtons(qorObserver *view, bool scaleRows = false);
  ~appGUITransformButtons() override;

  /**
    The slicer to place; its "SlicedVME" grey volume becomes the frame. The slice goes to the
    implant's frontal plane when a resection prosthesis is known, else to the CT frontal
    plane. The panel is enabled only with both the slicer and the volume. Null clears both.
  */
  void SetInput(qorVME *node);

  ///@{
  /** The prostheses the plane buttons align to (default: none). */
  void SetResectionProsthesis(qorVME *node);
  qorVME *GetResectionProsthesis() const { return m_ResectionProsthesis; }
  void SetImplant(qorVME *node);
  qorVME *GetImplant() const { return m_Implant; }
  ///@}

  /** The values from the slicer's absolute pose, or zero without a slicer. */
  void RefreshFromVME();
  /** The values from an absolute pose, expressed in the volume's frame. */
  void SetFromMatrix(const qorMatrix &matrix);
  /** Writes the values as the slicer's absolute pose and tells the listener. */
  void UpdateTransform();

  /** Orientation (-90, 0, 0) through the centre of the volume's data; stops following. */
  void ResetToCTFrontalPlane();
  /** The implant's pose turned onto its frontal plane, by its bending angle. */
  void AlignToImplantFrontalPlane();
  /**
    Through the resection prosthesis's first component, turned as its second one; stops
    following.
  */
  void AlignToResectionPlane();

  /** Enables the controls that make sense with the slicer, the volume and the prostheses. */
  void EnableWidgets(bool enable) override;

  /** The panel's controls; ids outside them go to the listener. */
  void OnEvent(qorEventBase *event) override;

  ///@{
  /** The values as the panel shows them, in the volume's frame. */
  const double *GetPosition() const { return m_Position; }
  const double *GetOrientation() const { return m_Orientation; }
  const double *GetScale() const { return m_Scale; }
  ///@}
  /** The volume's data bounds; (0, 1, 0, 1, 0, 1) without a volume. */
  const double *GetBounds() const { return m_Bounds; }
  /** Whether the slice follows the implant's frontal plane (default: no). */
  bool GetFollow() const { return m_Follow != 0; }
  /** Whether the slicer and its volume are set (the panel's enabled state). */
  bool GetEnabled() const { return m_Enabled; }

protected:
  void CreateGui() override;

private:
  /** The value of a numeric row: 0 to 2 position x, y, z, 3 to 5 orientation x, y, z. */
  double *RowValue(int row);
  /** Applies a step button; false for other ids. */
  bool Step(int id);
  /** The slicer's interaction lock follows the follow flag. */
  void LockSlicer();
  /** Fits the panel and the two windows holding it, and refreshes them. */
  void FitPanels();
  /** Sets the values as an absolute pose gives them, then writes them. */
  void MoveTo(const qorMatrix &matrix);

  double m_Position[3] = { 0, 0, 0 };
  double m_Orientation[3] = { 0, 0, 0 };
  double m_Scale[3] = { 1, 1, 1 };
  double m_Bounds[6] = { 0, 1, 0, 1, 0, 1 };
  /** Time at which poses are written. */
  double m_TimeStamp = 0.0;
  bool m_ScaleRows;
  bool m_Enabled = false;
  int m_Follow = 0;
  qorSmartPointer<qorVME> m_ResectionProsthesis;
  qorSmartPointer<qorVME> m_Implant;
};

#endif
