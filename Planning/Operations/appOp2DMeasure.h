#ifndef appOp2DMeasure_h
#define appOp2DMeasure_h

#include "qorOp2DMeasure.h"

#include <memory>

class appViewSliceBlendCompound;
class qorGUIImageViewer;
class qorInteractor2DMeasure;
class qorVMEGroup;
class vtkRenderer;

/**
  The planning's 2-D measures: the anteversion angle, the resection, sinking and lateralization
  distances, and free measures of any framework type. The measures are drawn with Ctrl held.
  Each finished measure is kept as a picture of its view: an RGB image node in the hidden group
  "Measures" below the root, named after its value, unit and description ("12.35mm_Resection"),
  and listed in the panel, where it can be removed or viewed; the drawing then leaves the view.
  The pictures stay whichever way the run ends.
*/
class appOp2DMeasure : public qorOp2DMeasure
{
  qorTypeMacro(appOp2DMeasure, qorOp2DMeasure);

public:
  /** The panel's own widget ids. */
  enum
  {
    ID_CATEGORY = ID_MEASURE_TYPE,
    ID_VIEW = HISTORY_INDICATOR + 2,
    ID_OTHER_TYPE
  };
  /** The categories of the first radio box. */
  enum
  {
    ANTEVERSION = 0,
    RESECTION,
    SINKING,
    LATERALIZATION,
    OTHER_MEASURES
  };

  explicit appOp2DMeasure(const char *label = "2DMeasure");
  ~appOp2DMeasure() override;

  /** A finished measure is stored and taken off the view; other events as in the base. */
  void OnEvent(qorEventBase *event) override;
  std::unique_ptr<qorOp> Copy() override;
  /** Settles the volume, pushes the angle interactor, finds or makes "Measures", shows the panel.
   */
  void OpRun() override;
  /** A gray volume in the node's tree. */
  bool Accept(qorVME *node) override;
  /** Pops and releases the interactors and sends `result`; the pictures stay. */
  void OpStop(int result) override;

  ///@{
  /** The radio boxes' choices, as the panel sets them before it reports them. */
  void SetCategory(int category) { m_Category = category; }
  int GetCategory() const { return m_Category; }
  void SetOtherType(int type) { m_OtherType = type; }
  int GetOtherType() const { return m_OtherType; }
  ///@}
  qorVMEGroup *GetMeasuresGroup() const { return m_MeasuresGroup; }
  qorGUIImageViewer *GetViewer() const { return m_Viewer.get(); }

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  void OnMeasureTypeChosen() override;

private:
  void OnOtherTypeChosen();
  /** Keeps the measure just finished as a list entry and a picture. */
  void StoreMeasure();
  void RemoveEntry();
  /** The viewer on the stored measures, from the selected one. */
  void ShowMeasures();
  /** Selects the list entry as a click would; nothing out of range. */
  void SelectEntry(int index);
  /** The interactor of the current mode. */
  qorInteractor2DMeasure *CurrentInteractor() const;
  /** Whether the current mode measures distances. */
  bool ModeIsDistance() const;
  /** The description of the current category or other type. */
  const char *Description() const;
  /** A picture of the renderer's window as an image node named `name` below "Measures". */
  void StorePicture(vtkRenderer *renderer, const std::string &name);
  /** The slice blend of the selected view, when that view is a planning view. */
  appViewSliceBlendCompound *SelectedBlendCompound();

  bool m_StoreInProgress = false;
  int m_Category = ANTEVERSION;
  int m_OtherType = 0;
  qorVMEGroup *m_MeasuresGroup = nullptr;
  std::unique_ptr<qorGUIImageViewer> m_Viewer;
};

#endif
