#ifndef qorSnapshotManager_h
#define qorSnapshotManager_h

#include "qorObserver.h"

#include <memory>
#include <string>

class qorDeviceButtonsPadMouse;
class qorGUIImageViewer;
class qorVME;
class qorVMEGroup;
class qorView;

/**
  Keeps pictures of views in the project: each snapshot is an RGB image node "Snapshot_<n>"
  in the hidden group "Snapshots" below the root, so it is saved with the project. Shows them
  in an image viewer where they can be deleted and saved as files.
*/
class qorSnapshotManager : public qorObserver
{
public:
  qorSnapshotManager();
  ~qorSnapshotManager() override;
  qorSnapshotManager(const qorSnapshotManager &) = delete;
  qorSnapshotManager &operator=(const qorSnapshotManager &) = delete;

  /** The viewer's "Delete Image" deletes its current picture; other events are ignored. */
  void OnEvent(qorEventBase *event) override;

  /** The mouse of the viewer's picture. */
  void SetMouse(qorDeviceButtonsPadMouse *mouse);
  /**
    Takes a picture of the view on a white background into the group; with a null view only
    the group is made sure of. Answers the new image node, or null.
  */
  qorVME *CreateSnapshot(qorVME *root, qorView *view);
  /** True when the root's tree has the group with at least one picture. */
  bool HasSnapshots(qorVME *root);
  /** Shows the pictures of the root's group, from the first one. */
  void ShowSnapshotPreview(qorVME *root);

  /** The group below the root, made (hidden from the tree view) when there is none. */
  qorVMEGroup *FindOrCreateSnapshotGroup(qorVME *root);
  qorGUIImageViewer *GetViewer() const { return m_Viewer.get(); }

private:
  std::string m_GroupName = "Snapshots";
  std::unique_ptr<qorGUIImageViewer> m_Viewer;
};

#endif
