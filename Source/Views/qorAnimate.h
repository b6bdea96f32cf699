#ifndef qorAnimate_h
#define qorAnimate_h

#include "qorGUIViewKit.h"
#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorString.h"
#include "qorTypedEventHandlerTable.h"

class qorEvent;
class qorGUIMovieCtrl;
class qorTagArray;
class qorTagItem;
class qorVME;
class vtkRenderer;
class wxListBox;

/**
  Camera poses stored under names and flown back to, for one view. A pose is a numeric tag
  "FLY_TO_<name>" of the data tree's root with the camera's position, focal point and view-up
  (nine numbers) and its parallel scale (a tenth, optional), so poses are saved with the
  project. A flight moves the camera in 31 eased steps, re-rendering after each. The poses
  can be stepped or played through in list order, renamed, removed, and exported to or
  imported from a "CAM" document; only pose tags ever come from such a document. The kit
  forgets a root that is destroyed. GUI thread only.
*/
class qorAnimate : public qorGUIViewKit
{
public:
  /** Module ids of the panel's rows. */
  enum
  {
    ID_LIST = MINID,
    ID_ADD,
    ID_INTERPOLATE,
    ID_REMOVE,
    ID_RENAME,
    ID_REFRESH = MINID + 6,
    ID_IMPORT,
    ID_EXPORT
  };

  /** The camera moved is the renderer's (not owned); a node gives its tree's root. */
  qorAnimate(vtkRenderer *renderer, qorVME *node);
  ~qorAnimate() override;

  /** The panel's and the movie control's events, and the root's destruction. */
  void OnEvent(qorEventBase *event) override;

  /** Takes the node's tree root and lists its poses afresh; null changes nothing. */
  void SetInputVME(qorVME *node);
  /**
    Rebuilds the exported poses from the root's tags in name order; with `fill` appends their
    names to the list. Nothing without a root.
  */
  void UpdateList(bool fill);
  /** Enables the rows by what is known: a root, a list, a selected pose, more than one pose. */
  void EnableWidgets();
  /**
    Asks for a name (proposing "camera position <n>") and stores the camera under it; a name in
    use is replaced only when the user confirms.
  */
  void StorePosition();
  /** Removes the listed pose at the index and selects the first one left. */
  void DeletePosition(int index);
  /** Asks for a new name of the selected pose; a name in use is replaced only when confirmed. */
  void RenamePosition();
  /** Selects the list entry. */
  void SelectPosition(int index);
  /** Removes every listed pose from the root and the list. */
  void ResetKit();
  /** Flies the camera to the selected pose; nothing when there is none. */
  void FlyTo();
  /** Writes the listed poses as a "CAM" document; no file and false when there is none. */
  bool Export(const char *fileName);
  /**
    Replaces the listed poses by the pose tags of a "CAM" document and flies to the first;
    other tags of the document are left out. A document that cannot be read, or that holds
    no pose, changes nothing; false then, the latter with a message naming the file.
  */
  bool Import(const char *fileName);

  int GetNumberOfPoses() const;
  /** The list entry's name; empty outside the list. */
  qorString GetPoseName(int index) const;
  const qorString &GetSelectedName() const { return m_SelectedName; }
  /** The poses `Export` writes. */
  qorTagArray *GetStoredPositions() const { return m_StoredPositions; }
  qorGUIMovieCtrl *GetMovieCtrl() const { return m_Movie; }

  /** Whether a tag is a pose: named "FLY_TO_<name>", holding 9 or 10 numbers. */
  static bool IsPose(const qorTagItem &tag);

private:
  /** The movie control's time: the pose at that list index, flown to. */
  void OnTimeSet(double position);
  /** "add" and the movie's record: stores the camera as a new pose. */
  void OnStore();
  void OnListSelected();
  void OnRemove();
  void OnRename();
  void OnRefresh();
  void OnImport();
  void OnExport();
  /** Observes the root, forgetting the one before. */
  void SetRoot(qorVME *root);
  /** The root's tag array; null without root. */
  qorTagArray *GetTags() const;
  /**
    Whether the name may be written: free, or in use and confirmed by the user (the old pose
    then goes, tag and list entry).
  */
  bool ConfirmName(const qorString &name, const char *caption);
  /** The list index showing the name; -1 when none. */
  int FindEntry(const qorString &name) const;

  vtkRenderer *m_Renderer;
  qorVME *m_Root = nullptr;
  qorSmartPointer<qorTagArray> m_StoredPositions;
  qorString m_SelectedName;
  wxListBox *m_List = nullptr;
  qorGUIMovieCtrl *m_Movie = nullptr;
  int m_Interpolate = 1;
  qorTypedEventHandlerTable<qorEvent> m_Handlers;
};

#endif
