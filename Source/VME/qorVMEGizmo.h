#ifndef qorVMEGizmo_h
#define qorVMEGizmo_h

#include "qorSmartPointer.h"
#include "qorVME.h"

#include <vtkPolyData.h>     // For the inline geometry accessor
#include <vtkSmartPointer.h> // For the held geometry

class jyaMaterial;
class qorGizmoInterface;
class qorTransform;

/**
  An auxiliary node that puts an interaction gizmo into the scene: polygonal geometry with its
  own pose, drawn with the node's material, and an optional text label. It stays out of the
  data tree view (tag "VISIBLE_IN_THE_TREE" 0) and out of traversal, so a project is never
  stored with it; it has no times of its own.
*/
class qorVMEGizmo : public qorVME
{
  qorTypeMacro(qorVMEGizmo, qorVME);

public:
  ~qorVMEGizmo() override;

  /** Refuses nodes other than gizmos. */
  bool CanCopy(qorVME *node) override;
  /** The base copy, then the other gizmo's pose and geometry. */
  qorResult DeepCopy(qorVME *source) override;
  /** The base test and equal poses. */
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: a gizmo has no times of its own. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  qorString GetVisualPipe() override { return qorString("qorPipeGizmo"); }

  /** Takes the geometry (one reference) as the pipe's input; the same geometry again does nothing.
   */
  void SetData(vtkPolyData *geometry);
  vtkPolyData *GetData() const { return m_Geometry; }

  /** The "MaterialAttributes" material, made when missing. */
  jyaMaterial *GetMaterial();

  ///@{
  /** The label's text (default: empty). */
  void SetTextValue(const char *text) { m_TextValue = text; }
  const char *GetTextValue() const { return m_TextValue.GetCStr(); }
  ///@}
  ///@{
  /** The label's attachment point (default: the origin). */
  void SetTextPosition(const double position[3]);
  const double *GetTextPosition() const { return m_TextPosition; }
  ///@}
  ///@{
  /** The label's colour (default: white). */
  void SetTextColour(const double colour[3]);
  const double *GetTextColour() const { return m_TextColour; }
  ///@}
  ///@{
  /** Whether the visual pipe shows the label (default: 0, hidden). */
  void SetTextVisibility(int visible) { m_TextVisibility = visible; }
  int GetTextVisibility() const { return m_TextVisibility; }
  ///@}
  ///@{
  /** The gizmo that made the node, read by its visual pipe; not held (default: none). */
  void SetGizmo(qorGizmoInterface *gizmo) { m_Gizmo = gizmo; }
  qorGizmoInterface *GetGizmo() const { return m_Gizmo; }
  ///@}

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEGizmo();

  /** Makes the geometry the custom data pipe's input. */
  void FeedDataPipe();

  /** The local pose, also the output's transform. */
  qorSmartPointer<qorTransform> m_Transform;
  vtkSmartPointer<vtkPolyData> m_Geometry;
  qorString m_TextValue;
  double m_TextPosition[3] = { 0, 0, 0 };
  double m_TextColour[3] = { 1, 1, 1 };
  int m_TextVisibility = 0;
  qorGizmoInterface *m_Gizmo = nullptr;
};

#endif
