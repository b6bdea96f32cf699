#ifndef KavorCTLogic_h
#define KavorCTLogic_h

#include "qorIdFactory.h"
#include "qorLogicWithManagers.h"
#include "qorSmartPointer.h"

class appInteractorMouseCursors;
class appInteractorPickerOnly;
class appPlanningViewInterface;
class appVMEProsthesis;
class appVMESlicerTransform;

/**
  The planning program's logic: the framework logic with the planning menu bar and tool bar
  (one tool per planning step, each running its operation by type name and enabled when that
  operation accepts the selected node), the planning events, the automatic showing of the
  planning nodes after a project is opened, the hot-key actions on the planning view, the
  picker-only mode and the first-run set-up of the user's data folder. Projects are ".hip"
  documents (".zhip" compressed).
*/
class KavorCTLogic : public qorLogicWithManagers
{
public:
  /** Tool commands. */
  enum ToolId
  {
    TOOL_IMPORT_DICOM = 10025,
    TOOL_2D_MEASURE = 10026,
    TOOL_SELECT_SIDE = 10027,
    TOOL_ACETABULAR = 10028,
    TOOL_FEMORAL = 10029,
    TOOL_RESTART_PLANNING = 10030,
    TOOL_GENERATE_REPORT = 10031,
    TOOL_VIEW_ARBITRARY_SLICE = 10032,
    TOOL_VIEW_BLENDCT_ARBITRARY = 10033,
    TOOL_VIEW_BLENDCT = 10034,
    TOOL_VIEW_SLICES = 10035
  };

  /** @name Planning events, taken by name */
  ///@{
  /** Request: the event's text becomes the project's images folder followed by "/". */
  qorIdFactoryDeclareIdAccessor(GetImagesFolderId)
  ///@}

  /** The view template the program opens first ("Blend CT + Arbitrary Slice"). */
  static constexpr int PLANNING_VIEW_TEMPLATE = 12393;
  /** The folder of the prosthesis database in the user's data and in the shipped files. */
  static constexpr char DATABASE_FOLDER[] = "DataBase";

  KavorCTLogic();
  ~KavorCTLogic() override;

  /**
    Opens the start-up project, hides the log bar, makes the user's data folder, runs the
    first-run set-up and opens the planning view.
  */
  void Init(int argc, char **argv) override;

  /**
    Once per user: copies the shipped prosthesis database into the user's data folder (an
    existing one is kept) and leaves the marker "firstRun" there once that worked. True when
    the set-up is done, now or earlier.
  */
  bool FirstRunSetUp();
  /** The shipped files' folder (default: `qorGetConfigDirectory`). */
  void SetConfigDirectory(const std::string &folder) { m_ConfigDirectory = folder; }

  /**
    The folder for the project's pictures: "images" beside the project document, made when
    missing. A project without a name is first saved through the save dialog; the empty text
    when it still has none.
  */
  qorString GetImagesFolder();

  /** @name Hot-key actions on the planning view; nothing with another view selected */
  ///@{
  void FitViewsToSelection(bool force);
  void ToggleFollowSelection();
  void ResetBlendSlices();
  /** While on, a pick in the planning view moves the selected prosthesis's rotation centre. */
  void SetPickerOnlyMode(bool on);
  bool GetPickerOnlyMode() const { return m_PickerOnlyMode; }
  ///@}

  /** Shows the last volume, the slicer and every prosthesis, selecting the last one. */
  void ShowPlanningNodes();
  /** The tree's slicer-transform node (the last one); null without one. */
  appVMESlicerTransform *GetSlicer();
  /**
    The tree's slicer-transform node; without one, a new hidden one named "slicer" under the
    last grey volume. Null without a volume. Called after an import or an open, never while a
    node is being added, since adding the slicer notifies the logic again.
  */
  appVMESlicerTransform *EnsureSlicer();
  /** The router showing hover cursors, pushed by `Init`; null before. */
  appInteractorMouseCursors *GetMouseCursors() const { return m_MouseCursors; }
  /** The side tag's projection: 1 for "Left", 2 for "Right", 0 otherwise (quotes removed). */
  static int LateralProjection(const char *side);
  /** The planning view follows the root's side tag. */
  void UpdateSide();
  /** Selects in turn every prosthesis of the type but the selected node. */
  void SelectProsthesisByType(int type);

  /** The operation type each planning tool runs; null for other ids. */
  static const char *ToolOperation(int toolId);

  /** @name qorAbsLogicManager */
  ///@{
  /** A component selects its prosthesis; only prostheses and the root are selected. */
  void VmeSelect(qorVME *node) override;
  /** Adds the node; a grey volume added while no operation runs gets its slicer at once. */
  void VmeAdd(qorVME *node) override;
  /** A prosthesis shows its components by their own show flags. */
  void VmeShow(qorVME *node, bool show) override;
  void EnableMenuAndToolbar() override;
  ///@}

protected:
  /** The planning side bar: the prostheses and their panels in place of the data tree. */
  void CreateSideBar() override;
  /**
    A grey volume added outside an open is shown and its slices reset; its slicer is made once
    the add is over, since adding it here would notify the logic again.
  */
  void VmeAdded(qorVME *node) override;
  void OpRunTerminated() override;
  /** No context menu in the planning views: its "Delete" would cut a prosthesis from the plan. */
  void ViewContextualMenu(bool) override {}
  /** A view tool picks a layout of the planning view, opening it when no view is there. */
  void ViewCreate(int templateId) override;

  /** The selected view when it is the planning view, else null. */
  appPlanningViewInterface *GetPlanningView() const;
  /** The plugged operation of that type, null when none is. */
  qorOp *GetOperation(const char *typeName) const;

private:
  /** @name What the planning rows do */
  ///@{
  void OpenRecent(qorEvent &event);
  /** Runs the operation of the planning tool. */
  void RunTool(qorEvent &event);
  /** The layout of the planning view that the view tool asks for. */
  void ViewTool(qorEvent &event);
  /** Selects the prostheses whose type is the event's argument. */
  void OnProsthesisListSelect(qorEvent &event);
  /** A pick of the picker-only router moves the selected prosthesis's rotation centre. */
  void MoveRotationCenter(qorEvent &event);
  void SlicerMoved();
  void ProsthesisReset();
  void ProsthesisChanged();
  /** The event's text is set to the project's images folder. */
  void AnswerImagesFolder(qorEvent &event);
  ///@}

  /** Runs the open with the volume-added actions held back, then shows the planning nodes. */
  template<class Open>
  void OpenProjectFile(Open open);
  /** The slicer made and shown on the grey volume added last, once nothing runs. */
  void SliceAddedVolume();

  bool m_OpeningFile = false;
  bool m_PickerOnlyMode = false;
  bool m_PickerPushed = false;
  qorSmartPointer<appInteractorMouseCursors> m_MouseCursors;
  qorSmartPointer<appInteractorPickerOnly> m_PickerOnly;
  /** The grey volume added last, until its slicer is made. */
  qorSmartPointer<qorVME> m_AddedVolume;
  std::string m_ConfigDirectory;
};

#endif
