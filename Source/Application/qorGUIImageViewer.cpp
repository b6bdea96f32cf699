/*
 * Shows the image nodes of a group in a modal preview dialog, one picture at a time on a textured
 * plane. ShowImageDialog lists the names of the group's children, builds the dialog on first use
 * and runs it. The buttons report to OnEvent, which steps through the list with ShowImage, saves,
 * prints, or passes the rest to the listener. ShowImage looks the node up by name each time, feeds
 * its image to the texture and sizes the plane to the image's bounds. The dialog is held by a weak
 * reference, so each use checks it first.
 */
#include "qorGUIImageViewer.h"

#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorFileChooser.h"
#include "qorFrame.h"
#include "qorGUIButton.h"
#include "qorGUIDialogPreview.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorRWI.h"
#include "qorRWIBase.h"
#include "qorVME.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"

#include <vtkActor.h>
#include <vtkBMPWriter.h>
#include <vtkImageData.h>
#include <vtkImageFlip.h>
#include <vtkImageWriter.h>
#include <vtkJPEGWriter.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
/** The VTK image of an image node, brought up to date; null for other nodes. */
vtkImageData *NodeImage(qorVME *node)
{
  if (!qorVMEImage::SafeDownCast(node))
  {
    return nullptr;
  }
  qorVMEOutput *output = node->GetOutput();
  // The output is updated first so that the data taken is current.
  output->Update();
  return vtkImageData::SafeDownCast(output->GetVTKData());
}
} // namespace

qorGUIImageViewer::qorGUIImageViewer(qorObserver *listener)
  : m_Listener(listener)
{
  // The pipeline is fixed once: plane into mapper into actor, with the texture on the actor.
  // ShowImage changes only the texture's input and the plane's corners.
  m_Plane = vtkSmartPointer<vtkPlaneSource>::New();
  m_Texture = vtkSmartPointer<vtkTexture>::New();
  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputConnection(m_Plane->GetOutputPort());
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  m_Actor->SetTexture(m_Texture);
}

qorGUIImageViewer::~qorGUIImageViewer()
{
  // The picture goes with the dialog's renderer.
  if (m_Dialog)
  {
    m_Dialog->Destroy();
  }
}

qorRWI *qorGUIImageViewer::GetRWI() const
{
  return m_Dialog ? m_Dialog->GetRWI() : nullptr;
}

void qorGUIImageViewer::SetSelect(int select)
{
  // Any non-zero value is stored as 1.
  m_Select = select ? 1 : 0;
  if (m_Dialog && m_SelectBox)
  {
    m_SelectBox->SetValue(m_Select != 0);
  }
}

void qorGUIImageViewer::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // The picture's own camera notices concern nobody else.
  if (!e || (GetRWI() && e->GetSender() == GetRWI()))
  {
    return;
  }
  const int id = e->GetId();
  switch (id)
  {
    case MINID:
      return;
    case ID_PREV:
    case ID_NEXT:
      Step(id == ID_PREV ? -1 : 1);
      return;
    case ID_SAVE:
      SaveImageAs();
      return;
    case ID_PRINT:
      PrintImage();
      return;
    default:
      break;
  }
  // Select has no case of its own. Its new state is read from the box, and the event then goes to
  // the listener like Delete Image and any other id.
  if (id == ID_SELECT && m_SelectBox)
  {
    m_Select = m_SelectBox->GetValue() ? 1 : 0;
  }
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

void qorGUIImageViewer::Step(int delta)
{
  if (m_ShowSelect && m_Listener)
  {
    // The listener hears the step while m_CurrentIndex still names the picture being left.
    qorEvent step(this, delta < 0 ? ID_PREV : ID_NEXT);
    m_Listener->OnEvent(&step);
  }
  ShowImage(m_CurrentIndex + delta);
}

void qorGUIImageViewer::BuildDialog()
{
  m_Dialog = new qorGUIDialogPreview(m_Title.ToWx(),
                                     qorGUIDialog::qorCLOSEWINDOW |
                                       qorGUIDialogPreview::qorUSERWI);
  m_Dialog->SetListener(this);
  qorRWI *rwi = m_Dialog->GetRWI();
  rwi->SetSize(0, 0, 800, 480);
  rwi->SetListener(this);
  rwi->CameraSet(CAMERA_CT, 1.0);
  rwi->GetRWIBase()->SetMouse(m_Mouse);
  rwi->GetFrontRenderer()->AddActor(m_Actor);

  auto *row = new wxBoxSizer(wxHORIZONTAL);
  auto addButton = [this, row](int id, const char *text)
  {
    auto *button = new qorGUIButton(m_Dialog, id, wxGetTranslation(text));
    button->SetListener(this);
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    return button;
  };
  auto addGap = [this, row]()
  { row->Add(new wxStaticText(m_Dialog, wxID_ANY, "  "), 0, wxALIGN_CENTER_VERTICAL); };
  m_Prev = addButton(ID_PREV, "Prev");
  m_Next = addButton(ID_NEXT, "Next");
  if (m_ShowDelete)
  {
    addGap();
    addButton(ID_DELETE, "Delete Image");
  }
  if (m_ShowSave)
  {
    addGap();
    addButton(ID_SAVE, "Save Image As...");
  }
  // Cleared before the row is built, so no box from an earlier build stays referenced when Select
  // is off.
  m_SelectBox = nullptr;
  addGap();
  addButton(ID_PRINT, "Print...");
  if (m_ShowSelect)
  {
    addGap();
    m_SelectBox = new wxCheckBox(m_Dialog, ID_SELECT, _("Select"));
    // The check box has no listener of its own, so each click is turned into a qorEvent and sent
    // through OnEvent like the buttons' events.
    m_SelectBox->Bind(wxEVT_CHECKBOX,
                      [this](wxCommandEvent &)
                      {
                        qorEvent select(this, ID_SELECT, m_SelectBox->GetValue() ? 1L : 0L);
                        OnEvent(&select);
                      });
    row->Add(m_SelectBox, 0, wxALIGN_CENTER_VERTICAL);
  }
  // The dialog closes by its button or by Escape, as a user expects of a browser.
  addGap();
  row->Add(new wxButton(m_Dialog, wxID_CLOSE, _("Close")), 0, wxALIGN_CENTER_VERTICAL);
  // Escape acts as the Close button.
  m_Dialog->SetEscapeId(wxID_CLOSE);
  m_Dialog->Add(row, 0, wxALL, 5);
  m_Dialog->Fit();
  m_Dialog->CentreOnParent();
}

void qorGUIImageViewer::ShowImageDialog(qorVME *group, int start)
{
  m_Group = group;
  m_Names.clear();
  if (!group)
  {
    m_CurrentIndex = 0;
    return;
  }
  for (int i = 0; i < group->GetNumberOfChildren(); ++i)
  {
    // Every child's name is listed, image or not. FindImage returns null for the others, and
    // ShowImage then updates only the title and buttons.
    m_Names.emplace_back(group->GetChild(i)->GetName());
  }
  if (m_Names.empty())
  {
    // A group without children leaves m_CurrentIndex as it was and shows no dialog.
    return;
  }
  if (!m_Dialog)
  {
    BuildDialog();
  }
  if (qorRWI *rwi = GetRWI())
  {
    rwi->Show(true);
  }
  SetSelect(m_Select);
  ShowImage(start);
  // The dialog may outlive the viewer by a round of events (its deletion is deferred).
  m_Dialog->CallAfter(
    [this, alive = std::weak_ptr<bool>(m_Alive)]()
    {
      // The weak pointer expires with the viewer, so a queued call does nothing then. Otherwise it
      // redraws the current picture once the modal dialog is on screen.
      if (!alive.expired())
      {
        ShowImage(m_CurrentIndex);
      }
    });
  m_Dialog->ShowModal();
  // A canvas hidden on its own cannot release its graphics when the dialog goes.
  if (m_Dialog)
  {
    GetRWI()->Show(true);
  }
}

qorVME *qorGUIImageViewer::FindImage(const std::string &name) const
{
  qorVME *node = m_Group ? m_Group->FindInTreeByName(name.c_str()) : nullptr;
  return qorVMEImage::SafeDownCast(node) ? node : nullptr;
}

void qorGUIImageViewer::ShowImage(int index)
{
  if (!m_Dialog)
  {
    return;
  }
  const int count = static_cast<int>(m_Names.size());
  m_Prev->Enable(count > 0);
  m_Next->Enable(count > 0);
  if (count == 0)
  {
    return;
  }
  // For example, with 5 names, index -2 becomes 0 with Prev off, and 7 becomes 4 with Next off.
  // With one name, both buttons are off.
  if (index < 1)
  {
    m_Prev->Enable(false);
    index = 0;
  }
  if (index >= count - 1)
  {
    m_Next->Enable(false);
    index = count - 1;
  }
  m_CurrentIndex = index;
  const std::string &name = m_Names[index];
  // For example, "Image Viewer - scan [2/5]" for index 1 of 5.
  m_Dialog->SetTitle(m_Title.ToWx() + " - " + wxString::FromUTF8(name) +
                     wxString::Format(" [%d/%d]", index + 1, count));
  if (vtkImageData *image = NodeImage(FindImage(name)))
  {
    double bounds[6];
    image->GetBounds(bounds);
    m_Texture->SetInputData(image);
    m_Plane->SetOrigin(0, 0, 0);
    // The plane spans from the origin to the image's largest x and y bounds, so the picture keeps
    // its proportions.
    m_Plane->SetPoint1(bounds[1], 0, 0);
    m_Plane->SetPoint2(0, bounds[3], 0);
    qorRWI *rwi = GetRWI();
    // The canvas may have been hidden when the group emptied, so it is shown again whenever a
    // picture is found.
    rwi->Show(true);
    // A hidden canvas cannot draw: the first picture is drawn once the dialog shows.
    if (m_Dialog->IsShown())
    {
      rwi->CameraReset(nullptr, 1);
      rwi->CameraUpdate();
    }
  }
  if (m_SelectBox)
  {
    m_SelectBox->SetValue(m_Select != 0);
  }
  m_Dialog->Layout();
  m_Dialog->Refresh();
}

void qorGUIImageViewer::DeleteImage()
{
  if (!m_Group || m_Names.empty())
  {
    return;
  }
  // The index is clamped to the last name in case it points past the list.
  const int index = std::min(m_CurrentIndex, static_cast<int>(m_Names.size()) - 1);
  qorVME *node = m_Group->FindInTreeByName(m_Names[index].c_str());
  m_Names.erase(m_Names.begin() + index);
  // The name leaves the list even when no node is found for it, and the group is never removed
  // from itself.
  if (node && node != m_Group)
  {
    m_Group->RemoveChild(node);
  }
  // Shows the picture before the deleted one. Deleting index 0 asks for -1, which ShowImage clamps
  // to the new first picture.
  ShowImage(index - 1);
  // Once the group is empty, the canvas is hidden and the title loses its name and count.
  if (m_Group->GetNumberOfChildren() == 0 && m_Dialog)
  {
    if (qorRWI *rwi = GetRWI())
    {
      rwi->Show(false);
    }
    m_Dialog->SetTitle(m_Title.ToWx());
  }
}

void qorGUIImageViewer::SaveImageAs()
{
  if (m_CurrentIndex < 0 || m_CurrentIndex >= static_cast<int>(m_Names.size()))
  {
    return;
  }
  qorFileChooser::Request request;
  request.Type = qorFileChooser::SAVE_FILE;
  request.Folder = qorGetDocumentsDirectory();
  // The chooser starts in the documents folder with a JPEG name. Only the first path returned is
  // used.
  request.FileName = "NewImage.jpg";
  request.Filter = "JPEG (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp";
  request.Message = _("Save Image as").utf8_string();
  request.Parent = m_Dialog;
  request.AskOverwrite = true;
  const std::vector<std::string> chosen = qorFileChooser::GetChooser()->Choose(request);
  if (chosen.empty())
  {
    return;
  }
  // The message appears only when the file was written and found on disk.
  if (SaveVMEImage(FindImage(m_Names[m_CurrentIndex]), chosen.front()) == OP_RUN_OK)
  {
    qorMessagePresenter::GetPresenter()->Show(
      _("Image Saved!").utf8_str(), _("Message").utf8_str(), wxOK | wxICON_INFORMATION);
  }
}

void qorGUIImageViewer::PrintImage()
{
  if (m_CurrentIndex < 0 || m_CurrentIndex >= static_cast<int>(m_Names.size()))
  {
    return;
  }
  qorVMEImage *image = qorVMEImage::SafeDownCast(FindImage(m_Names[m_CurrentIndex]));
  qorAbsLogicManager *logic = GetLogicManager();
  if (image && logic)
  {
    logic->PrintImage(image);
  }
}

int qorGUIImageViewer::SaveVMEImage(qorVME *node, const std::string &path)
{
  vtkImageData *image = NodeImage(node);
  if (!image || path.empty())
  {
    return OP_RUN_CANCEL;
  }
  // The extension is lowercased, so "Scan.JPG" picks the JPEG writer.
  const wxString extension = wxFileName(wxString::FromUTF8(path)).GetExt().Lower();
  vtkSmartPointer<vtkImageWriter> writer;
  if (extension == "bmp")
  {
    writer = vtkSmartPointer<vtkBMPWriter>::New();
  }
  else if (extension == "jpg" || extension == "jpeg")
  {
    writer = vtkSmartPointer<vtkJPEGWriter>::New();
  }
  else
  {
    qorMessagePresenter::GetPresenter()->Show(
      _("Images are saved as JPEG (.jpg) or Bitmap (.bmp) files only.").utf8_str(),
      _("Message").utf8_str(),
      wxOK | wxICON_WARNING);
    return OP_RUN_CANCEL;
  }
  // The stored rows run from the top; the writers expect VTK's order.
  vtkNew<vtkImageFlip> flip;
  flip->SetInputData(image);
  flip->SetFilteredAxis(1);
  writer->SetInputConnection(flip->GetOutputPort());
  writer->SetFileName(path.c_str());
  writer->Write();
  // Success needs both a zero error code and the file present afterwards.
  return writer->GetErrorCode() == 0 && wxFileName::FileExists(wxString::FromUTF8(path))
           ? OP_RUN_OK
           : OP_RUN_CANCEL;
}
