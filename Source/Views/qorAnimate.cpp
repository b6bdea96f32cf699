/*
 * Keeps named camera poses as numeric tags of the data tree's root and drives a panel that stores,
 * lists, renames, removes, imports, exports and flies to them. The constructor builds the rows and
 * maps each event id to a handler. OnEvent dispatches panel events there and drops the root when
 * it is destroyed. The list box's entry names, without the prefix, are what GetPoseName turns back
 * into tag names. m_StoredPositions holds copies of the pose tags that UpdateList rebuilds and
 * Export writes.
 */
#include "qorAnimate.h"

#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIChooser.h"
#include "qorGUIMovieCtrl.h"
#include "qorMessagePresenter.h"
#include "qorResult.h"
#include "qorTagArray.h"
#include "qorVME.h"
#include "qorXMLStorage.h"

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkRenderer.h>
#include <wx/intl.h>
#include <wx/listbox.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A pose's tag name is this prefix plus the pose name, so "front" becomes "FLY_TO_front". The
// length leaves out the terminating null.
const char PosePrefix[] = "FLY_TO_";
const std::size_t PosePrefixLength = sizeof(PosePrefix) - 1;
// The exported poses' wildcard; the chooser adds "all files".
const char CamWildcard[] = "xml file (*.xml)|*.xml;*.XML";

qorString PoseTagName(const qorString &name)
{
  qorString tagName(PosePrefix);
  tagName << name.GetCStr();
  return tagName;
}

/** Position, focal point, view-up and parallel scale of the camera. */
void GetCameraPose(vtkCamera *camera, double pose[10])
{
  // Elements 0-2 are the position, 3-5 the focal point, 6-8 the view-up and 9 the parallel scale.
  // A nine-number tag therefore lacks only the scale.
  camera->GetPosition(pose);
  camera->GetFocalPoint(pose + 3);
  camera->GetViewUp(pose + 6);
  pose[9] = camera->GetParallelScale();
}

void SetCameraPose(vtkCamera *camera, const double pose[10])
{
  camera->SetPosition(pose);
  camera->SetFocalPoint(pose + 3);
  camera->SetViewUp(pose + 6);
  camera->SetParallelScale(pose[9]);
}
} // namespace

qorAnimate::qorAnimate(vtkRenderer *renderer, qorVME *node)
  : qorGUIViewKit(nullptr)
  , m_Renderer(renderer)
  , m_StoredPositions(qorTagArray::New())
{
  m_Gui->Label("fly pose", true);
  m_Gui->TwoButtons(ID_ADD, ID_REMOVE, "add", "remove");
  m_List = m_Gui->ListBox(ID_LIST, " ", 60);
  m_Gui->TwoButtons(ID_REFRESH, ID_RENAME, "refresh", "rename");
  m_Gui->TwoButtons(ID_IMPORT, ID_EXPORT, "import", "export");
  m_Gui->Bool(ID_INTERPOLATE, "interpolate", &m_Interpolate, true);
  m_Movie = new qorGUIMovieCtrl(m_Gui);
  m_Movie->SetListener(this);
  m_Gui->Add(m_Movie, 0, wxEXPAND);
  EnableWidgets();
  m_Gui->Divider(0);
  m_Gui->Update();

  // MOVIE_RECORD stores a pose just as "add" does. TIME_SET carries the movie position as a
  // double, which is used as a list index.
  m_Handlers.Set(TIME_SET, [this](qorEvent &e) { OnTimeSet(e.GetDouble()); });
  m_Handlers.Set(ID_ADD, [this](qorEvent &) { OnStore(); });
  m_Handlers.Set(MOVIE_RECORD, [this](qorEvent &) { OnStore(); });
  m_Handlers.Set(ID_LIST, [this](qorEvent &) { OnListSelected(); });
  m_Handlers.Set(ID_REMOVE, [this](qorEvent &) { OnRemove(); });
  m_Handlers.Set(ID_RENAME, [this](qorEvent &) { OnRename(); });
  m_Handlers.Set(ID_REFRESH, [this](qorEvent &) { OnRefresh(); });
  m_Handlers.Set(ID_IMPORT, [this](qorEvent &) { OnImport(); });
  m_Handlers.Set(ID_EXPORT, [this](qorEvent &) { OnExport(); });

  // Without a node the kit starts with no root, and add, remove, rename and the list stay disabled
  // until SetInputVME gives it one.
  if (node)
  {
    SetRoot(node->GetRoot());
    UpdateList(true);
    EnableWidgets();
  }
}

qorAnimate::~qorAnimate()
{
  SetRoot(nullptr);
}

void qorAnimate::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  if (event->GetId() == NODE_DESTROYED && event->GetSender() == m_Root)
  {
    // The poses went with the root; nothing of it may be touched any more.
    m_Root = nullptr;
    // A fresh empty array replaces the exported poses, so a later Export writes nothing and
    // returns false.
    m_StoredPositions = qorTagArray::New();
    m_SelectedName = "";
    if (m_Gui)
    {
      m_List->Clear();
      EnableWidgets();
    }
    return;
  }
  // Other events reach the handler table only while the panel exists and only when they are
  // qorEvent instances.
  if (qorEvent *e = qorEvent::SafeDownCast(event); m_Gui && e)
  {
    m_Handlers.Dispatch(*e);
  }
}

void qorAnimate::OnTimeSet(double position)
{
  // The cast truncates, so 2.7 selects entry 2. An index outside the list keeps the current
  // selection, and FlyTo then flies to whatever is selected.
  SelectPosition(static_cast<int>(position));
  FlyTo();
}

void qorAnimate::OnStore()
{
  StorePosition();
  UpdateList(false);
  EnableWidgets();
}

void qorAnimate::OnListSelected()
{
  FlyTo();
  EnableWidgets();
}

void qorAnimate::OnRemove()
{
  DeletePosition(m_List->GetSelection());
  UpdateList(false);
  EnableWidgets();
}

void qorAnimate::OnRename()
{
  RenamePosition();
  UpdateList(false);
}

void qorAnimate::OnRefresh()
{
  // UpdateList(true) only appends, so without clearing first every name would be listed twice.
  m_List->Clear();
  UpdateList(true);
  EnableWidgets();
}

void qorAnimate::OnImport()
{
  const std::string file = qorGetOpenFile(qorGetLastUserFolder().c_str(), CamWildcard, "Open File");
  if (!file.empty())
  {
    Import(file.c_str());
  }
  EnableWidgets();
}

void qorAnimate::OnExport()
{
  const std::string file = qorGetSaveFile(qorGetLastUserFolder().c_str(), CamWildcard, "Save File");
  if (!file.empty())
  {
    Export(file.c_str());
  }
}

void qorAnimate::SetRoot(qorVME *root)
{
  if (root == m_Root)
  {
    return;
  }
  if (m_Root)
  {
    m_Root->RemoveObserver(this);
  }
  m_Root = root;
  if (m_Root)
  {
    m_Root->AddObserver(this);
  }
}

qorTagArray *qorAnimate::GetTags() const
{
  return m_Root ? m_Root->GetTagArray() : nullptr;
}

bool qorAnimate::IsPose(const qorTagItem &tag)
{
  const int count = tag.GetNumberOfComponents();
  // The prefix and the count are checked before any value, so a tag "FLY_TO_a" holding 8 numbers
  // is not a pose.
  if (std::strncmp(tag.GetName(), PosePrefix, PosePrefixLength) != 0 ||
      (count != 9 && count != 10))
  {
    return false;
  }
  for (int i = 0; i < count; ++i)
  {
    const char *text = tag.GetValue(i);
    char *end = nullptr;
    // strtod must consume the whole text and give a finite value: "1.5" passes, while "1.5x", "",
    // "inf" and a null text fail.
    const double value = text ? std::strtod(text, &end) : 0;
    if (!text || end == text || *end != '\0' || !std::isfinite(value))
    {
      return false;
    }
  }
  return true;
}

void qorAnimate::SetInputVME(qorVME *node)
{
  qorVME *root = node ? node->GetRoot() : nullptr;
  // A null node, a node without a root, or a kit without a panel leaves the current root and list
  // unchanged.
  if (!root || !m_Gui)
  {
    return;
  }
  SetRoot(root);
  // The list shows this root's poses only.
  m_List->Clear();
  UpdateList(true);
  EnableWidgets();
}

void qorAnimate::UpdateList(bool fill)
{
  qorTagArray *tags = GetTags();
  if (!tags)
  {
    return;
  }
  // The array is rebuilt from scratch, so poses removed from the root also leave the exported set.
  m_StoredPositions = qorTagArray::New();
  std::vector<std::string> names;
  tags->GetTagList(names);
  for (const std::string &name : names)
  {
    const qorTagItem *tag = tags->GetTag(name.c_str());
    if (!IsPose(*tag))
    {
      continue;
    }
    m_StoredPositions->SetTag(*tag);
    if (fill && m_Gui)
    {
      m_List->Append(wxString::FromUTF8(name.c_str() + PosePrefixLength));
    }
  }
}

void qorAnimate::EnableWidgets()
{
  if (!m_Gui)
  {
    return;
  }
  // Each flag requires the one before it: a selection needs a list, and a list needs a root.
  const bool known = GetTags() != nullptr;
  const bool listed = known && !m_List->IsEmpty();
  const bool selected = listed && !m_SelectedName.IsEmpty();
  m_Gui->Enable(ID_ADD, known);
  m_Gui->Enable(ID_LIST, listed);
  m_Gui->Enable(ID_REMOVE, selected);
  m_Gui->Enable(ID_RENAME, selected);
  m_Gui->Enable(ID_INTERPOLATE, listed);
  m_Gui->Enable(ID_REFRESH, true);
  m_Gui->Enable(ID_IMPORT, true);
  m_Gui->Enable(ID_EXPORT, true);
  // The movie control plays only with two or more poses. Its time runs over list indexes 0 to
  // poses - 1 in steps of 1, so three poses give 0, 1 and 2.
  const int poses = GetNumberOfPoses();
  m_Movie->Enable(poses > 1);
  m_Movie->SetTimeBounds(0, poses - 1, 1);
}

int qorAnimate::FindEntry(const qorString &name) const
{
  return m_List->FindString(wxString::FromUTF8(name.GetCStr()), true);
}

bool qorAnimate::ConfirmName(const qorString &name, const char *caption)
{
  qorTagArray *tags = GetTags();
  const qorString tagName = PoseTagName(name);
  // A free name needs no question. For a taken name, after confirmation the old tag and its list
  // entry are removed before the caller writes the new pose.
  if (!tags->IsTagPresent(tagName.GetCStr()))
  {
    return true;
  }
  const int answer = qorMessagePresenter::GetPresenter()->Show(
    "this name is already used, do you want to overwrite it ?", caption,
    wxOK | wxCANCEL | wxICON_QUESTION);
  if (answer != wxOK)
  {
    return false;
  }
  tags->DeleteTag(tagName.GetCStr());
  const int index = FindEntry(name);
  if (index != wxNOT_FOUND)
  {
    m_List->Delete(index);
  }
  return true;
}

void qorAnimate::StorePosition()
{
  qorTagArray *tags = GetTags();
  if (!tags || !m_Gui)
  {
    return;
  }
  // Proposes the first "camera position <n>" not yet listed, trying n from 1 to 50. If all fifty
  // are taken, the proposal stays "camera position 50".
  wxString proposal = "camera position 1";
  for (int i = 2; i <= 50 && FindEntry(qorString(proposal)) != wxNOT_FOUND; ++i)
  {
    proposal = wxString::Format("camera position %d", i);
  }
  if (!qorGUIChooser::GetChooser()->AskText(
        nullptr, "please enter a name", "Store Camera Position", proposal))
  {
    return;
  }
  const qorString name(proposal);
  if (!ConfirmName(name, "Store Camera Position"))
  {
    return;
  }
  m_SelectedName = name;
  double pose[10];
  GetCameraPose(m_Renderer->GetActiveCamera(), pose);
  qorTagItem tag;
  tag.SetName(PoseTagName(name).GetCStr());
  // New poses always get all ten numbers, including the parallel scale.
  tag.SetValues(pose, 10);
  tags->SetTag(tag);
  m_List->Append(proposal);
  m_List->SetSelection(static_cast<int>(m_List->GetCount()) - 1);
}

void qorAnimate::DeletePosition(int index)
{
  if (!m_Gui || index < 0 || index >= GetNumberOfPoses())
  {
    return;
  }
  // The name must be read before the entry is deleted, because it comes from the list itself.
  const qorString name = GetPoseName(index);
  m_List->Delete(index);
  if (qorTagArray *tags = GetTags())
  {
    tags->DeleteTag(PoseTagName(name).GetCStr());
  }
  m_SelectedName = "";
  // Whichever pose was removed, the first remaining one becomes selected.
  if (!m_List->IsEmpty())
  {
    m_List->SetSelection(0);
    m_SelectedName = GetPoseName(0);
  }
}

void qorAnimate::RenamePosition()
{
  qorTagArray *tags = GetTags();
  if (!tags || !m_Gui || m_SelectedName.IsEmpty())
  {
    return;
  }
  wxString answer = wxString::FromUTF8(m_SelectedName.GetCStr());
  if (!qorGUIChooser::GetChooser()->AskText(
        nullptr, "please enter a name", "Rename Camera Position", answer))
  {
    return;
  }
  const qorString name(answer);
  // Keeping the same name does nothing. ConfirmName may already have removed another pose that had
  // the new name.
  if (name == m_SelectedName || !ConfirmName(name, "Rename Camera Position"))
  {
    return;
  }
  const qorString oldTagName = PoseTagName(m_SelectedName);
  if (const qorTagItem *old = tags->GetTag(oldTagName.GetCStr()))
  {
    // The values are copied under the new name first, and then the old tag is deleted.
    qorTagItem renamed(*old);
    renamed.SetName(PoseTagName(name).GetCStr());
    tags->DeleteTag(oldTagName.GetCStr());
    tags->SetTag(renamed);
  }
  // The list entry is found by the old name, which m_SelectedName still holds at this point.
  const int index = FindEntry(m_SelectedName);
  if (index != wxNOT_FOUND)
  {
    m_List->SetString(index, answer);
  }
  m_SelectedName = name;
}

void qorAnimate::SelectPosition(int index)
{
  if (m_Gui && index >= 0 && index < GetNumberOfPoses())
  {
    m_List->SetSelection(index);
  }
}

void qorAnimate::ResetKit()
{
  m_StoredPositions = qorTagArray::New();
  m_SelectedName = "";
  if (!m_Gui)
  {
    return;
  }
  if (qorTagArray *tags = GetTags())
  {
    // The loop leaves the list count unchanged, since tags are deleted by name and the list is
    // cleared only afterwards.
    for (int i = 0; i < GetNumberOfPoses(); ++i)
    {
      tags->DeleteTag(PoseTagName(GetPoseName(i)).GetCStr());
    }
  }
  m_List->Clear();
  EnableWidgets();
  m_Gui->Update();
}

void qorAnimate::FlyTo()
{
  qorTagArray *tags = GetTags();
  const int index = m_Gui ? m_List->GetSelection() : wxNOT_FOUND;
  if (!tags || index == wxNOT_FOUND)
  {
    return;
  }
  m_SelectedName = GetPoseName(index);
  const qorTagItem *tag = tags->GetTag(PoseTagName(m_SelectedName).GetCStr());
  if (!tag)
  {
    // A tag named with the bare list name, without the prefix, is also accepted.
    tag = tags->GetTag(m_SelectedName.GetCStr());
  }
  const int count = tag ? tag->GetNumberOfComponents() : 0;
  if (count != 9 && count != 10)
  {
    return;
  }
  vtkCamera *camera = m_Renderer->GetActiveCamera();
  double start[10];
  GetCameraPose(camera, start);
  double end[10];
  for (int i = 0; i < 9; ++i)
  {
    end[i] = tag->GetValueAsDouble(i);
  }
  // A nine-number pose keeps the camera's current parallel scale.
  end[9] = count == 10 ? tag->GetValueAsDouble(9) : start[9];
  if (m_Interpolate)
  {
    // Pi and pi / 2 as single precision holds them: the eased path keeps its old steps.
    const double pi = static_cast<float>(vtkMath::Pi());
    const double halfPi = static_cast<float>(vtkMath::Pi() / 2);
    for (int step = 0; step <= 30; ++step)
    {
      // t eases from 0 to 1 over 31 steps along a sine: step 0 gives 0, step 15 gives 0.5 and step
      // 30 gives 1, so the motion is slow at both ends. Every component, including view-up, is
      // blended linearly.
      const double t = 0.5 + 0.5 * std::sin(step / 30.0 * pi - halfPi);
      double pose[10];
      for (int i = 0; i < 10; ++i)
      {
        pose[i] = end[i] * t + start[i] * (1 - t);
      }
      SetCameraPose(camera, pose);
      CameraUpdate();
    }
  }
  else
  {
    SetCameraPose(camera, end);
  }
  // A final render follows in either case; with interpolation the camera already stands at the end
  // pose.
  CameraUpdate();
}

bool qorAnimate::Export(const char *fileName)
{
  // Writes the poses as UpdateList last rebuilt them, not the list box's contents.
  if (!fileName || m_StoredPositions->GetNumberOfTags() == 0)
  {
    return false;
  }
  qorXMLStorage storage;
  storage.SetURL(fileName);
  storage.SetFileType("CAM");
  storage.SetVersion("1.0");
  storage.SetDocument(m_StoredPositions);
  return storage.Store() == QOR_OK;
}

bool qorAnimate::Import(const char *fileName)
{
  qorTagArray *tags = GetTags();
  if (!tags || !fileName || !m_Gui)
  {
    return false;
  }
  // The file is read into a separate array, so a file that fails or holds no pose leaves the
  // root's tags untouched.
  qorSmartPointer<qorTagArray> read = qorTagArray::New();
  qorXMLStorage storage;
  storage.SetURL(fileName);
  storage.SetFileType("CAM");
  storage.SetVersion("1.0");
  storage.SetDocument(read);
  if (storage.Restore() != QOR_OK)
  {
    return false;
  }
  std::vector<std::string> names;
  read->GetTagList(names);
  std::vector<const qorTagItem *> poses;
  for (const std::string &name : names)
  {
    const qorTagItem *tag = read->GetTag(name.c_str());
    if (IsPose(*tag))
    {
      poses.push_back(tag);
    }
  }
  // The user's poses go only for poses that can take their place.
  if (poses.empty())
  {
    qorMessagePresenter::GetPresenter()->Show(
      wxString::Format(_("%s holds no camera pose: the poses are left as they are."),
                       wxString::FromUTF8(fileName))
        .utf8_str(),
      _("Import").utf8_str(),
      wxOK | wxICON_WARNING);
    return false;
  }
  // ResetKit removes the listed poses from the root. The imported poses are then added, and the
  // list is refilled from all pose tags of the root.
  ResetKit();
  for (const qorTagItem *pose : poses)
  {
    tags->SetTag(*pose);
  }
  UpdateList(true);
  SelectPosition(0);
  m_SelectedName = GetPoseName(0);
  FlyTo();
  return true;
}

int qorAnimate::GetNumberOfPoses() const
{
  return m_Gui ? static_cast<int>(m_List->GetCount()) : 0;
}

qorString qorAnimate::GetPoseName(int index) const
{
  if (index < 0 || index >= GetNumberOfPoses())
  {
    return qorString("");
  }
  return qorString(m_List->GetString(static_cast<unsigned int>(index)));
}
