/*
 * Builds a view's pop-up menu, shows it and carries out the chosen item. CreateContextualMenu
 * stores the frame and view through BuildItems, then pops the menu up over the view's window. The
 * menu events bound in the constructor reach OnContextualMenu. Each item either changes the view
 * or frame directly or wraps a request in a qorEvent for the listener. After any item except a
 * failed or cancelled rename, the logic manager, when there is one, updates the camera.
 */
#include "qorGUIContextualMenu.h"

#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIChooser.h"
#include "qorGUIDialog.h"
#include "qorGUIMDIChild.h"
#include "qorIds.h"
#include "qorLogicIds.h"
#include "qorMessagePresenter.h"
#include "qorPipe.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorVME.h"
#include "qorVMELandmark.h"
#include "qorView.h"
#include "qorViewCompound.h"
#include "qorViewVTK.h"

#include <vtkNew.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>
#include <vtkVRMLExporter.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <vector>

namespace
{
/** The label of the transform operation's menu item, which the logic runs by its label. */
const char *const TransformLabel = "Transform  \tCtrl+T";
/** The cut operation's menu id: the view's "Delete" removes the node undoably. */
constexpr int CutOperationMenuId = 12196;
} // namespace

qorGUIContextualMenu::qorGUIContextualMenu()
{
  // One range binding covers every item id, from one below ID_RENAME_VIEW up to ID_LAST. An id
  // with no case falls to default but still triggers the camera update.
  Bind(wxEVT_MENU, &qorGUIContextualMenu::OnContextualMenu, this, ID_RENAME_VIEW - 1, ID_LAST);
}

void qorGUIContextualMenu::CreateContextualMenu(wxFrame *frame, qorView *view, bool nodeMenu)
{
  // Items are appended to this menu, so a second call on the same object would add them all again.
  BuildItems(frame, view, nodeMenu);
  if (m_Frame)
  {
    m_Frame->SetFocus();
  }
  if (wxWindow *window = m_View ? m_View->GetWindow() : nullptr)
  {
    // With no view, or a view with no window, nothing pops up, but the frame is still focused and
    // refreshed.
    window->PopupMenu(this);
  }
  if (m_Frame)
  {
    m_Frame->Refresh();
  }
}

void qorGUIContextualMenu::BuildItems(wxFrame *frame, qorView *view, bool nodeMenu)
{
  m_Frame = frame;
  m_View = view;
  if (nodeMenu)
  {
    Append(ID_HIDE_VME, _("Hide"));
    Append(ID_DELETE_VME, _("Delete"));
    Append(ID_TRANSFORM, TransformLabel);
    AppendSeparator();
    Append(ID_VISUAL_PROPS, _("Visual props"));
    AppendSeparator();
  }
  Append(ID_RENAME_VIEW, _("Rename View"));
  AppendSeparator();
  // The size item offers the opposite of the frame's current state. With no frame it offers
  // Maximize.
  if (m_Frame && m_Frame->IsMaximized())
  {
    Append(ID_NORMAL_SIZE, _("Normal Size"));
  }
  else
  {
    Append(ID_MAXIMIZE, _("Maximize"));
  }
  auto *compound = qorViewCompound::SafeDownCast(m_View);
  if (compound)
  {
    // A negative index means no subview is maximized.
    if (compound->GetMaximizedSubView() >= 0)
    {
      Append(ID_NORMAL_SIZE_SUBVIEW, _("Normal Size SubView"));
    }
    else
    {
      Append(ID_MAXIMIZE_SUBVIEW, _("Maximize SubView"));
    }
  }
  AppendSeparator();
  Append(ID_SAVE_IMAGE, _("Save as Image"));
  if (compound)
  {
    Append(ID_SAVE_ALL_IMAGES, _("Save All as Image"));
  }
  Append(ID_EXPORT_VRML, _("Export as VRML"));
}

void qorGUIContextualMenu::OnContextualMenu(wxCommandEvent &event)
{
  auto *compound = qorViewCompound::SafeDownCast(m_View);
  switch (event.GetId())
  {
    case ID_RENAME_VIEW:
      // A missing view or a cancelled prompt returns here and skips the camera update at the end.
      if (!RenameView())
      {
        return;
      }
      break;
    case ID_HIDE_VME:
      HideSelectedVme();
      break;
    case ID_DELETE_VME:
      if (m_Listener)
      {
        // Deleting goes through the logic as the cut operation's menu command rather than removing
        // the node here.
        qorEvent cut(this, MENU_OP, CutOperationMenuId);
        m_Listener->OnEvent(&cut);
      }
      break;
    case ID_TRANSFORM:
      if (m_Listener)
      {
        // The logic finds the operation by this text, which is why the item and the event share
        // TransformLabel.
        qorString label(TransformLabel);
        qorEvent transform(this, OP_RUN_BY_MENU_LABEL, &label);
        m_Listener->OnEvent(&transform);
      }
      break;
    case ID_VISUAL_PROPS:
      ShowVisualProps();
      break;
    case ID_MAXIMIZE:
    case ID_NORMAL_SIZE:
      if (m_Frame)
      {
        m_Frame->Maximize(event.GetId() == ID_MAXIMIZE);
      }
      break;
    case ID_MAXIMIZE_SUBVIEW:
      if (compound)
      {
        // Maximizes the compound's current subview. Restoring passes index 0 with false instead.
        compound->MaximizeSubView(compound->GetSubViewIndex(), true);
      }
      break;
    case ID_NORMAL_SIZE_SUBVIEW:
      if (compound)
      {
        compound->MaximizeSubView(0, false);
      }
      break;
    case ID_SAVE_IMAGE:
    case ID_SAVE_ALL_IMAGES:
      // One event serves both items. Its flag is true only for Save All as Image.
      Send(VIEW_SAVE_IMAGE, event.GetId() == ID_SAVE_ALL_IMAGES);
      break;
    case ID_EXPORT_VRML:
      ExportVRML();
      break;
    default:
      break;
  }
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

bool qorGUIContextualMenu::RenameView()
{
  if (!m_View)
  {
    return false;
  }
  // The prompt starts filled with the current name. If the answer is empty, the title falls back
  // to the view's label through qorGUIMDIChild::Title.
  wxString name = wxString::FromUTF8(m_View->GetName().GetCStr());
  if (!qorGUIChooser::GetChooser()->AskText(m_Frame, _("please enter a name"), _("VIEW NAME"), name))
  {
    return false;
  }
  m_View->SetName(name.utf8_str().data());
  if (m_Frame)
  {
    m_Frame->SetTitle(name.empty()
                        ? qorGUIMDIChild::Title(wxString::FromUTF8(m_View->GetLabel().GetCStr()))
                        : name);
  }
  return true;
}

void qorGUIContextualMenu::HideSelectedVme()
{
  auto *view = qorViewVTK::SafeDownCast(m_View);
  qorSceneGraph *graph = view ? view->GetSceneGraph() : nullptr;
  qorVME *node = graph ? graph->GetSelectedVme() : nullptr;
  if (!node)
  {
    return;
  }
  // Hiding a landmark hides its parent instead, when it has one.
  if (qorVMELandmark::SafeDownCast(node) && node->GetParent())
  {
    node = node->GetParent();
  }
  qorSceneNode *sceneNode = graph->Vme2Node(node);
  // The pipe is deleted only when the scene node has both a pipe and a mutex. Either way, the
  // logic is then asked to hide the node.
  if (sceneNode && sceneNode->GetPipe() && sceneNode->GetMutex())
  {
    view->VmeDeletePipe(node);
  }
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->VmeShow(node, false);
  }
}

void qorGUIContextualMenu::ShowVisualProps()
{
  qorSceneGraph *graph = m_View ? m_View->GetSceneGraph() : nullptr;
  qorVME *node = graph ? graph->GetSelectedVme() : nullptr;
  qorSceneNode *sceneNode = node ? graph->Vme2Node(node) : nullptr;
  if (!sceneNode)
  {
    return;
  }
  qorPipe *pipe = sceneNode->GetPipe();
  if (!pipe)
  {
    qorMessagePresenter::GetPresenter()->Show(_("Visual pipe has no gui!!").utf8_str().data(),
                                              _("Warning").utf8_str().data(),
                                              wxOK | wxICON_WARNING);
    return;
  }
  // The pipe's panel is created on first use and reused afterwards.
  qorGUI *panel = pipe->GetGui() ? pipe->GetGui() : pipe->CreateGui();
  if (!panel)
  {
    return;
  }
  wxWindow *formerParent = panel->GetParent();
  qorGUIDialog dialog(wxString::FromUTF8(node->GetName()) + " pipe gui", qorGUIDialog::qorCLOSEWINDOW);
  // The panel is moved into the dialog only for the modal show and is reparented back once the
  // dialog closes.
  panel->Reparent(&dialog);
  dialog.Add(panel, 1, wxEXPAND);
  panel->Show();
  dialog.ShowModal();
  // The panel belongs to the pipe, not to the dialog that borrowed it.
  if (formerParent)
  {
    panel->Reparent(formerParent);
    // Back under the application's top window, the panel is hidden rather than left showing there.
    if (formerParent == wxTheApp->GetTopWindow())
    {
      panel->Hide();
    }
  }
}

void qorGUIContextualMenu::ExportVRML()
{
  const std::string path =
    qorGetSaveFile(qorGetLastUserFolder().c_str(), "VRML (*.wrl)|*.wrl", _("Save File").utf8_str().data());
  // An empty path ends the export before the render window is touched.
  if (path.empty() || !m_View)
  {
    return;
  }
  auto *compound = qorViewCompound::SafeDownCast(m_View);
  // For a compound view, the subview under the mouse is exported.
  qorView *view = compound ? compound->GetSubViewUnderMouse() : m_View;
  qorRWIBase *rwi = view ? view->GetRWI() : nullptr;
  vtkRenderWindow *window = rwi ? rwi->GetRenderWindow() : nullptr;
  if (!window)
  {
    return;
  }
  // Only the front renderer's scene goes into the file; the others come back in their order.
  vtkRenderer *front = view->GetFrontRenderer();
  // Smart pointers keep each renderer alive while it is out of the window.
  std::vector<vtkSmartPointer<vtkRenderer>> renderers;
  vtkRendererCollection *collection = window->GetRenderers();
  collection->InitTraversal();
  while (vtkRenderer *renderer = collection->GetNextItem())
  {
    renderers.emplace_back(renderer);
  }
  for (vtkRenderer *renderer : renderers)
  {
    if (renderer != front)
    {
      window->RemoveRenderer(renderer);
    }
  }
  vtkNew<vtkVRMLExporter> exporter;
  exporter->SetRenderWindow(window);
  exporter->SetFileName(path.c_str());
  exporter->Write();
  // The front renderer is removed too, so re-adding the whole list restores the first order. For
  // example, renderers A, front B and C come back as A, B, C.
  window->RemoveRenderer(front);
  for (vtkRenderer *renderer : renderers)
  {
    window->AddRenderer(renderer);
  }
}

void qorGUIContextualMenu::Send(int id, bool flag)
{
  // With no listener, the request is dropped.
  if (m_Listener)
  {
    qorEvent event(this, id, flag);
    m_Listener->OnEvent(&event);
  }
}
