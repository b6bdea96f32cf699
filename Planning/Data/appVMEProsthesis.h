#ifndef appVMEProsthesis_h
#define appVMEProsthesis_h

#include "appProsthesisDB.h"
#include "appProsthesisMover.h"
#include "appProsthesisPose.h"
#include "qorIdFactory.h"
#include "qorSmartPointer.h"
#include "qorVMEGeneric.h"

#include <vtkSmartPointer.h> // For the outline members
#include <wx/weakref.h>      // For the panel's components part

#include <memory>
#include <vector>

class appGUITransformMouse;
class appInteractorGenericMouse;
class appProsthesisChooser;
class appVMEProsthesisComponent;
class qorGUIDialog;
class qorMatrix;
class qorVMEGroup;
class wxListBox;
class vtkOutlineCornerFilter;
class vtkOutlineSource;

/**
  A planned implant: an acetabular prosthesis (the cup) or a femoral one (stem, neck, head),
  built from a model of the prosthesis database. The node keeps a copy of the model's
  document ("Prosthesis Model") and one component node per component of the model, each a
  child of the one before, the first a child of this node, so that moving the prosthesis
  moves them all. Its own data is the outline of its components. Everything it knows is in
  its tags, links and children, so a saved project brings it back without the database.
*/
class appVMEProsthesis : public qorVMEGeneric
{
  qorTypeMacro(appVMEProsthesis, qorVMEGeneric);
  // The placement and move helpers pose the node as the node's own moves do.
  friend class appProsthesisPose;
  friend class appProsthesisMover;

public:
  /** Sent up the tree whenever the prosthesis changed (model, size or pose). */
  qorIdFactoryDeclareIdAccessor(GetProsthesisChangedId)
  /** Sent up the tree once a chosen model is loaded: the prosthesis was built or reset. */
  qorIdFactoryDeclareIdAccessor(GetProsthesisResetId)

  /** The module ids of the chooser pages. */
  enum
  {
    ID_CHOOSER_LIST = MINID + 5,
    ID_NEXT = MINID + 6,
    ID_BACK = MINID + 7,
    ID_FINISH = MINID + 8,
    ID_CANCEL = MINID + 28
  };

  ~appVMEProsthesis() override;

  /** A prosthesis output, made on first use. */
  qorVMEOutput *GetOutput() override;
  /**
    Sets the pose; a move made from outside the node (undo, redo, another operation) reloads
    the pose rows and sends the changed notice, as the node's own moves do.
  */
  void SetMatrix(const qorMatrix &matrix) override;
  qorString GetVisualPipe() override { return qorString("appPipeProsthesis"); }

  ///@{
  /** The prosthesis type (appProsthesisDB::ACETABULAR or FEMORAL), kept in "PROSTHESIS_TYPE";
      a node without the tag is femoral. */
  void SetProsthesisType(int type);
  int GetProsthesisType();
  ///@}

  ///@{
  /** The CT volume the prosthesis is planned on (link "VOLUME"). */
  void SetVolume(qorVME *volume);
  qorVME *GetVolume();
  ///@}

  ///@{
  /** The manufacturer and the model (as the database lists it) that `LoadModel` builds. */
  void SetManufacturerName(const char *name) { m_ManufacturerName = name; }
  const char *GetManufacturerName() const { return m_ManufacturerName.GetCStr(); }
  void SetModelName(const char *name) { m_ModelName = name; }
  const char *GetModelName() const { return m_ModelName.GetCStr(); }
  ///@}

  /** The node's own database, loaded by `CheckDB`. */
  appProsthesisDB *GetProsthesisDB() const { return m_DB; }
  /**
    Loads the database; QOR_ERROR, after telling the user, when it cannot be loaded or lists
    no manufacturer of the node's type.
  */
  [[nodiscard]] qorResult CheckDB();

  /**
    Lets the user pick the model: checks the database, then opens the manufacturer page, whose
    "Next" opens the model page, whose "Finish" loads the chosen model. QOR_OK when a model is
    in place afterwards.
  */
  [[nodiscard]] qorResult ChooseModel();
  /**
    @name The chooser pages, each shown modally until "Next", "Back", "Finish", "Cancel" or
    closed; "Cancel" and the close box leave the prosthesis as it was
  */
  ///@{
  /** The manufacturers of the node's type, the stored one selected. */
  void ShowManufacturerPage();
  /**
    The models of the chosen manufacturer; a femoral node lists only those of the operated side,
    without their side suffix.
  */
  void ShowModelPage();
  /** The page's dialog and its list while a page is open; null otherwise. */
  qorGUIDialog *GetChooserDialog() const;
  wxListBox *GetChooserList() const;
  ///@}

  /** @name The settings panel */
  ///@{
  /** The module ids of the panel: "Modify", the six pose rows (entry, minus, plus), "Reset". */
  enum
  {
    ID_MODIFY = MINID + 3,
    ID_POSE_FIRST = MINID + 9,
    ID_POSE_LAST = MINID + 26,
    ID_RESET = MINID + 27
  };
  /** The entry id of a pose row: 0..2 position x y z, 3..5 rotation about x y z. */
  static constexpr int GetPoseEntryId(int row) { return ID_POSE_FIRST + 3 * row; }
  /**
    "Modify" (the model page of the chosen manufacturer), the components' panels, the six pose
    rows and "Reset"; the controls are disabled while the prosthesis is locked.
  */
  qorGUI *CreateGui() override;
  /**
    Enables or disables "Modify", the pose rows, "Reset" and the first component's size list;
    the other components' sizes stay free to change.
  */
  void EnableGui(bool enable);
  /** Moves every component's panel, in chain order, into the panel's components part. */
  void AddComponentGuis();
  ///@}

  /**
    Builds the components of the chosen model from its document in the database folder,
    each with the geometry of its first size. The new model replaces the current one only
    when every step succeeded; otherwise the user is told and the node keeps its components
    and model copy. QOR_OK when the new model is in place.
  */
  [[nodiscard]] qorResult LoadModel();
  /** Whether a model is in place (loaded, or rebuilt after a project was opened). */
  bool GetModelLoaded() const { return m_ModelLoaded; }

  /**
    Loads the size selected in the component's list; the next component moves to the size's
    attach frame, or to the identity when the model does not list the size.
  */
  void ChangeComponentSize(appVMEProsthesisComponent *component);

  /**
    The number of components. A prosthesis opened from a project and not rebuilt yet counts
    those its subtree holds.
  */
  int GetNumberOfComponents();
  /** The component at `index` in chain order; null outside 0..GetNumberOfComponents()-1. */
  appVMEProsthesisComponent *GetComponent(int index);

  /** The model's bending angle ("PROSTESIS_BENDING_ANGLE"); 0 when the model has none. */
  double GetBendingAngle();
  /** Whether the model turns its first component by 180 degrees about z. */
  bool GetMirror() const { return m_Mirror; }
  /** Whether the prosthesis is locked ("PROSTHESIS_LOCKED"). */
  bool GetLocked() const { return m_Locked; }
  /** Locks or unlocks the prosthesis, kept in "PROSTHESIS_LOCKED" ("true" or "false"). */
  void SetLocked(bool locked);

  /**
    The placement after a model load and on "Reset": the initial pose (while placing on reset
    is on), the pose values reloaded, the rotation centre moved to the node's origin.
  */
  void ResetPose();
  /**
    An acetabular prosthesis goes into the volume's upper lateral quarter of the side, turned
    45 degrees about y towards it; a femoral one brings the centre of its last component (the
    head) onto the acetabular prosthesis's origin. Without its volume, or for a femoral one
    without cup or components, the pose stays.
  */
  void PlaceInitialPose(bool rightSide) { m_Pose->PlaceInitial(rightSide); }
  ///@{
  /**
    The six pose values (position, and rotation about x, y and z in degrees) as the panel
    shows them: reloaded from the node's absolute pose after every move.
  */
  void SetPoseEntries(const double position[3], const double orientation[3])
  {
    m_Pose->SetEntries(position, orientation);
  }
  const double *GetPosition() const { return m_Pose->GetPosition(); }
  const double *GetOrientation() const { return m_Pose->GetOrientation(); }
  ///@}
  /**
    Poses the node by the six values: its orientation becomes the three angles (about y, then
    x, then z) turned about the rotation centre, which moves with the position's change.
  */
  void ApplyPoseEntries() { m_Pose->ApplyEntries(); }
  /**
    Applies the event's matrix after the node's absolute pose; the pose is set when the event's
    argument is 1 (a drag step). The changed notice goes up the tree in every case.
  */
  virtual void ApplyTransformEvent(qorEventBase *event) { m_Mover->ApplyStep(event); }
  /** Moves the rotation reference's origin to the point, keeping its orientation. */
  void SetRotationCenter(const double point[3]) { m_Pose->SetRotationCenter(point); }
  /** The rotation reference ("ROT_REFSYS"); null when the node has none. */
  qorVME *GetRotationRefSys() { return m_Pose->GetRotationRefSys(); }
  /** Makes the rotation reference, a small hidden sphere at the node's origin, unless linked. */
  void CreateRotationRefSys() { m_Pose->CreateRotationRefSys(); }

  /** @name Mouse moves of the components */
  ///@{
  /**
    One mouse-transform panel per component, the prosthesis its listener, and a Shift + left
    behaviour per component; dragging a component moves the whole prosthesis, each drag one
    undoable `appOpProsthesisTransform`.
  */
  void CreateTransformGuis() { m_Mover->CreatePanels(); }
  /** Deletes the panels; every component gets its previous behaviour back. */
  void RemoveTransformGuis() { m_Mover->RemovePanels(); }
  /** Whether the components follow the mouse (their panels' compositors are attached). */
  void SetTransformEnabled(bool enabled) { m_Mover->SetEnabled(enabled); }
  int GetNumberOfTransformGuis() const { return m_Mover->GetNumberOfPanels(); }
  /** The panel of the component at `index`; null outside the range. */
  appGUITransformMouse *GetTransformGui(int index) const { return m_Mover->GetPanel(index); }
  /** The Shift + left behaviour of the component at `index`; null outside the range. */
  appInteractorGenericMouse *GetShiftBehavior(int index) const
  {
    return m_Mover->GetShiftBehavior(index);
  }
  ///@}

  ///@{
  /** Whether `ResetPose` places the node anew (default: on). */
  void SetPlaceOnReset(bool place) { m_PlaceOnReset = place; }
  bool GetPlaceOnReset() const { return m_PlaceOnReset; }
  ///@}

  /** Highlights every component on or off and has the views drawn again. */
  void SetComponentsHighlight(bool on);
  /**
    The least and greatest world z of the shown components' points; `min` and `max` stay
    as they are when no component is shown.
  */
  void GetComponentsZRange(double &min, double &max);
  /** The node's data becomes the corner outline of its components' bounds. */
  void UpdateOutline();

  ///@{
  /** The first component of a tag; empty when the node has no such tag. */
  qorString GetTagString(const char *name);
  /** Sets the first component of the tag, adding a string tag when there is none. */
  void SetTagString(const char *name, const char *value);
  ///@}
  /** The node's name becomes model + " -- " + manufacturer. */
  void UpdateName();

  /**
    The panel's controls; a size picked in a component's list loads that size; the chooser
    pages' buttons, a double-clicked entry acting as "Next" on the manufacturer page and as
    "Finish" on the model page.
  */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  appVMEProsthesis();

  /**
    The rebuild after a project was opened: the components, their sizes and the names are
    taken back from the node's subtree, tags and links, without reading the database.
  */
  void InternalPreUpdate() override;

private:
  /** What `LoadModel` does, without a progress of its own. */
  [[nodiscard]] qorResult BuildModel();
  /** Detaches the components and forgets them. */
  void TakeDownComponents();
  /** The component nodes of the subtree in chain order, as an opened project brings them. */
  std::vector<qorSmartPointer<appVMEProsthesisComponent>> FindComponents();
  /** Sends the changed notice up the tree. */
  void SendChanged();
  /** What "Finish" does: the chosen model loaded and shown. */
  void FinishChooser();
  /** Whether the operated side is the right one (the root's side tag). */
  bool IsRightSide();
  /** Sets the absolute pose at the node's current time, as one of the node's own moves. */
  void SetAbsPose(const qorMatrix &pose);
  /** Makes sure the panel exists (GUI programs only) and holds the components' panels. */
  void PutComponentGuis();
  /** Moves the components' panels out of the panel, back to the main frame, hidden. */
  void TakeOutComponentGuis();
  /** What a control of the panel asks for; false for ids that are not the panel's. */
  bool OnPanelEvent(int id);
  /** The rotation reference becomes the frame of every component's panel. */
  void ShareRotationRefSys() { m_Mover->ShareRotationRefSys(); }

  vtkSmartPointer<vtkOutlineSource> m_OutlineSource;
  vtkSmartPointer<vtkOutlineCornerFilter> m_OutlineCorner;
  bool m_ModelLoaded = false;
  /** Set while `LoadModel` builds, so that no rebuild runs meanwhile. */
  bool m_Loading = false;
  /** Set while the node moves itself. */
  bool m_Posing = false;
  std::vector<qorSmartPointer<appVMEProsthesisComponent>> m_Components;
  qorString m_ManufacturerName;
  qorString m_ModelName;
  int m_ProsthesisType = appProsthesisDB::FEMORAL;
  std::unique_ptr<appProsthesisPose> m_Pose;
  std::unique_ptr<appProsthesisMover> m_Mover;
  double m_BendingAngle = 0;
  bool m_Mirror = false;
  bool m_Locked = false;
  bool m_PlaceOnReset = true;
  qorSmartPointer<appProsthesisDB> m_DB;
  std::unique_ptr<appProsthesisChooser> m_Chooser;
  /** The components part of the panel; null while the panel does not exist. */
  wxWeakRef<qorGUI> m_ComponentsGui;
};

#endif
