/*
 * Stores pictures of views as RGB image nodes inside a named group below the project root, and
 * shows them in an image viewer the manager owns. `CreateSnapshot` finds or makes the group and
 * renders the view on white. It copies the pixels into a `vtkImageData` and attaches a new image
 * node under the first free "Snapshot_<n>" name. The group is looked up by name from the root on
 * every call, never cached. The viewer's delete event comes back through `OnEvent`.
 */
#include "qorSnapshotManager.h"

#include "qorEvent.h"
#include "qorSmartPointer.h"
#include "qorGUIImageViewer.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorView.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstring>

qorSnapshotManager::qorSnapshotManager()
  : m_Viewer(std::make_unique<qorGUIImageViewer>(this))
{
  m_Viewer->SetTitle("Snapshot Manager");
  m_Viewer->SetShowDelete(true);
  m_Viewer->SetShowSave(true);
}

qorSnapshotManager::~qorSnapshotManager() = default;

void qorSnapshotManager::OnEvent(qorEventBase *event)
{
  // Events that are not `qorEvent`s, and any other id, are ignored.
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (e && e->GetId() == qorGUIImageViewer::ID_DELETE)
  {
    m_Viewer->DeleteImage();
  }
}

void qorSnapshotManager::SetMouse(qorDeviceButtonsPadMouse *mouse)
{
  m_Viewer->SetMouse(mouse);
}

qorVMEGroup *qorSnapshotManager::FindOrCreateSnapshotGroup(qorVME *root)
{
  if (!root)
  {
    return nullptr;
  }
  // Looked up every time: the project may have changed since the last call.
  if (qorVME *found = root->FindInTreeByName(m_GroupName.c_str()))
  {
    // A node of that name that is not a group gives null rather than a new group.
    return qorVMEGroup::SafeDownCast(found);
  }
  qorSmartPointer<qorVMEGroup> group = qorVMEGroup::New();
  group->SetName(m_GroupName.c_str());
  // The tag value 0 is what keeps the group out of the tree view.
  group->GetTagArray()->SetTag(qorTagItem("VISIBLE_IN_THE_TREE", 0.0));
  // Null when the group cannot be attached to the root.
  return group->ReparentTo(root) == QOR_OK ? group.Get() : nullptr;
}

qorVME *qorSnapshotManager::CreateSnapshot(qorVME *root, qorView *view)
{
  qorVMEGroup *group = FindOrCreateSnapshotGroup(root);
  // The group is made sure of before the view is checked, so a null view still creates it.
  if (!group || !view)
  {
    return nullptr;
  }
  const wxColour background = view->GetBackgroundColor();
  view->SetBackgroundColor(*wxWHITE);
  wxBitmap bitmap;
  view->GetImage(bitmap, 1);
  view->SetBackgroundColor(background);
  const wxImage picture = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
  if (!picture.IsOk() || picture.GetWidth() < 1 || picture.GetHeight() < 1)
  {
    return nullptr;
  }
  std::string name;
  // Takes the first unused number within the group: with Snapshot_1 and Snapshot_3 present, the
  // new one is Snapshot_2.
  for (int n = 1;; ++n)
  {
    name = "Snapshot_" + std::to_string(n);
    if (!group->FindInTreeByName(name.c_str()))
    {
      break;
    }
  }
  const int w = picture.GetWidth();
  const int h = picture.GetHeight();
  // The bitmap's top row becomes the image's first row.
  vtkNew<vtkUnsignedCharArray> pixels;
  pixels->SetNumberOfComponents(3);
  pixels->SetNumberOfTuples(static_cast<vtkIdType>(w) * h);
  // `wxImage` data is packed RGB, 3 bytes per pixel, so one copy fills the array: 640x480 gives
  // 921600 bytes.
  std::memcpy(pixels->GetPointer(0), picture.GetData(), static_cast<size_t>(w) * h * 3);
  vtkNew<vtkImageData> image;
  // One slice with unit spacing at the origin, so pixel (x, y) is point (x, y, 0).
  image->SetDimensions(w, h, 1);
  image->SetOrigin(0, 0, 0);
  image->SetSpacing(1, 1, 1);
  image->GetPointData()->SetScalars(pixels);

  qorSmartPointer<qorVMEImage> snapshot = qorVMEImage::New();
  if (snapshot->SetData(image.Get(), 0) != QOR_OK)
  {
    return nullptr;
  }
  snapshot->SetName(name.c_str());
  snapshot->SetTimeStamp(0);
  if (snapshot->ReparentTo(group) != QOR_OK)
  {
    return nullptr;
  }
  return snapshot;
}

bool qorSnapshotManager::HasSnapshots(qorVME *root)
{
  qorVME *group = root ? root->FindInTreeByName(m_GroupName.c_str()) : nullptr;
  // A group that exists but is empty counts as no snapshots.
  return group && group->GetNumberOfChildren() > 0;
}

void qorSnapshotManager::ShowSnapshotPreview(qorVME *root)
{
  if (qorVME *group = root ? root->FindInTreeByName(m_GroupName.c_str()) : nullptr)
  {
    // Opens the viewer on the group's first picture, index 0.
    m_Viewer->ShowImageDialog(group, 0);
  }
}
