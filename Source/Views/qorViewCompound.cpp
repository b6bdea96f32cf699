/*
 * Builds a view out of copies of template sub-views and spreads the view manager's calls over
 * them. Node and camera calls, the mouse and the background colour go to every sub-view. Node
 * status questions go to the default sub-view, and picking and interaction go to the sub-view
 * whose render window interactor matches the mouse's, searching nested compounds too. `Create`
 * must run after the templates are plugged, since it makes the sub-views from them. `OnLayout`
 * reads the size that `OnSize` last stored, stacks the lower windows at the bottom and gives the
 * rest to the sub-views by the chosen layout or to the maximised one.
 */
#include "qorViewCompound.h"

#include "qorCheckGuiThread.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIViewWin.h"
#include "qorLog.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorViewVTK.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

#include <algorithm>

qorViewCompound *qorViewCompound::New(const qorString &label, int rows, int columns)
{
  auto *view = new qorViewCompound(label, rows, columns);
  // The constructor is protected, so `New` is the way to get a compound, and it is marked as made
  // on the heap.
  view->SetHeapFlag(true);
  return view;
}

qorViewCompound::qorViewCompound(const qorString &label, int rows, int columns)
  : qorView(label)
  , m_ViewRowNum(rows)
  , m_ViewColNum(columns)
{
}

qorViewCompound::~qorViewCompound()
{
  qorGuiThreadCheckMacro();
  // The templates are released first, then the sub-views, and the panel goes last because the
  // sub-views' windows are its children.
  m_PluggedChildViews.clear();
  // Each sub-view destroys its own window, which lives in the panel.
  m_SubViews.clear();
  if (m_Panel)
  {
    // The panel is detached before it is destroyed, so it no longer refers to a view that is being
    // torn down.
    m_Panel->SetView(nullptr);
    m_Panel->Destroy();
  }
  // `m_Win` pointed at the panel, so it is cleared to keep the base from holding a destroyed
  // window.
  m_Win = nullptr;
}

void qorViewCompound::OnEvent(qorEventBase *event)
{
  if (qorEvent *e = qorEvent::SafeDownCast(event))
  {
    switch (e->GetId())
    {
      case ID_DEFAULT_CHILD_VIEW:
      {
        // This re-sends the selection of the sub-view under the mouse to the listener, so the
        // application selects the same node.
        qorView *subView = GetSubViewUnderMouse();
        qorSceneGraph *sceneGraph = subView ? subView->GetSceneGraph() : nullptr;
        qorVME *selected = sceneGraph ? sceneGraph->GetSelectedVme() : nullptr;
        if (selected && m_Listener)
        {
          qorEvent select(this, VME_SELECT, selected);
          m_Listener->OnEvent(&select);
        }
        return;
      }
      case ID_LAYOUT_CHOOSER:
        OnLayout();
        return;
      default:
        break;
    }
  }
  qorView::OnEvent(event);
}

qorView *qorViewCompound::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  // The template records the flag as the base does; the new compound receives it again in
  // `FinishCopy`.
  return FinishCopy(New(m_Label, m_ViewRowNum, m_ViewColNum), listener, lightCopyEnabled);
}

qorView *qorViewCompound::FinishCopy(qorViewCompound *view,
                                     qorObserver *listener,
                                     bool lightCopyEnabled)
{
  view->m_Listener = listener;
  view->m_Id = m_Id;
  for (qorView *pluggedTemplate : m_PluggedChildViews)
  {
    // The copies only serve as templates: they need no windows of their own.
    view->m_PluggedChildViews.emplace_back(pluggedTemplate->Copy(view, true));
  }
  view->m_LightCopyEnabled = lightCopyEnabled;
  // `Create` copies these templates again, this time with the compound's own light-copy flag, to
  // make the real sub-views.
  view->Create();
  return view;
}

void qorViewCompound::Create()
{
  qorGuiThreadCheckMacro();
  m_Panel = new qorGUIViewWin(qorGetFrame(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
  // The 2-pixel gaps the layouts leave between sub-views show this grey.
  m_Panel->SetBackgroundColour(wxColour(102, 102, 102));
  m_Panel->SetView(this);
  m_Panel->Hide();
  m_Win = m_Panel;
  auto addSubView = [this](qorView *pluggedTemplate)
  {
    // The compound is the listener of every sub-view, so their unhandled events pass through this
    // `OnEvent` and on to the compound's listener.
    qorView *subView = pluggedTemplate->Copy(this, m_LightCopyEnabled);
    // A template whose `Copy` gives null, as the base view's does, adds no sub-view.
    if (!subView)
    {
      return;
    }
    m_SubViews.emplace_back(subView);
    // A light copy may have no window; it is still kept as a sub-view.
    if (wxWindow *window = subView->GetWindow())
    {
      window->Reparent(m_Panel);
      window->Show();
    }
  };
  for (qorView *pluggedTemplate : m_PluggedChildViews)
  {
    addSubView(pluggedTemplate);
  }
  if (!m_PluggedChildViews.empty())
  {
    // The last template fills the remaining cells. For example, templates A and B in 2 x 2 cells
    // give A, B, B, B. Templates beyond the cell count are all kept, so 3 templates in 1 x 2 give
    // 3 sub-views.
    while (static_cast<int>(m_SubViews.size()) < m_ViewRowNum * m_ViewColNum)
    {
      addSubView(m_PluggedChildViews.back());
    }
  }
  OnSubViewsCreated();
}

void qorViewCompound::VmeAdd(qorVME *node)
{
  for (qorView *subView : m_SubViews)
  {
    subView->VmeAdd(node);
  }
}

void qorViewCompound::VmeRemove(qorVME *node)
{
  for (qorView *subView : m_SubViews)
  {
    subView->VmeRemove(node);
  }
}

void qorViewCompound::VmeSelect(qorVME *node, bool select)
{
  for (qorView *subView : m_SubViews)
  {
    subView->VmeSelect(node, select);
  }
}

void qorViewCompound::VmeShow(qorVME *node, bool show)
{
  for (qorView *subView : m_SubViews)
  {
    subView->VmeShow(node, show);
  }
}

void qorViewCompound::CameraReset(qorVME *node)
{
  for (qorView *subView : m_SubViews)
  {
    subView->CameraReset(node);
  }
}

void qorViewCompound::CameraUpdate()
{
  for (qorView *subView : m_SubViews)
  {
    subView->CameraUpdate();
  }
}

void qorViewCompound::UpdateHook()
{
  for (qorView *subView : m_SubViews)
  {
    subView->UpdateHook();
  }
}

void qorViewCompound::SetMouse(qorDeviceButtonsPadMouse *mouse)
{
  m_Mouse = mouse;
  for (qorView *subView : m_SubViews)
  {
    subView->SetMouse(mouse);
  }
}

void qorViewCompound::SetBackgroundColor(wxColour color)
{
  m_BackgroundColor = color;
  for (qorView *subView : m_SubViews)
  {
    subView->SetBackgroundColor(color);
  }
}

bool qorViewCompound::IsVmeShown(qorVME *node)
{
  qorView *subView = GetSubView(m_DefaultSubView);
  // If the default index is out of range, `GetSubView` gives null and the node counts as not
  // shown.
  return subView && subView->IsVmeShown(node);
}

int qorViewCompound::GetNodeStatus(qorVME *node)
{
  qorView *subView = GetSubView(m_DefaultSubView);
  return subView ? subView->GetNodeStatus(node) : qorSceneGraph::NODE_NON_VISIBLE;
}

qorPipe *qorViewCompound::GetNodePipe(qorVME *node)
{
  qorView *subView = GetSubView(m_DefaultSubView);
  return subView ? subView->GetNodePipe(node) : nullptr;
}

qorRWIBase *qorViewCompound::GetRWI()
{
  qorView *subView = GetSubViewUnderMouse();
  return subView ? subView->GetRWI() : nullptr;
}

qorSceneGraph *qorViewCompound::GetSceneGraph()
{
  qorView *subView = GetSubViewUnderMouse();
  return subView ? subView->GetSceneGraph() : nullptr;
}

bool qorViewCompound::FindPokedVme(qorDevice *device,
                                   qorMatrix &pose,
                                   vtkProp3D *&prop,
                                   qorVME *&node,
                                   qorInteractor *&behavior)
{
  qorView *subView = GetSubViewUnderMouse();
  // Only VTK sub-views are asked; under any other sub-view nothing is hit and the out values stay
  // unchanged.
  return qorViewVTK::SafeDownCast(subView) &&
         subView->FindPokedVme(device, pose, prop, node, behavior);
}

bool qorViewCompound::Pick(qorMatrix &pose)
{
  qorView *subView = GetSubViewUnderMouse();
  return subView && subView->Pick(pose);
}

bool qorViewCompound::PickAt(int x, int y)
{
  qorView *subView = GetSubViewUnderMouse();
  return subView && subView->PickAt(x, y);
}

void qorViewCompound::GetPickedPosition(double position[3])
{
  // With no sub-view, the caller's array is left as it was.
  if (qorView *subView = GetSubViewUnderMouse())
  {
    subView->GetPickedPosition(position);
  }
}

qorVME *qorViewCompound::GetPickedVme()
{
  qorView *subView = GetSubViewUnderMouse();
  return subView ? subView->GetPickedVme() : nullptr;
}

void qorViewCompound::GetImage(wxBitmap &bitmap, int magnification)
{
  if (!m_Win)
  {
    return;
  }
  // For example, a 300 x 200 window at magnification 2 gives a 600 x 400 picture; the minimum of 1
  // keeps a zero-size window from making an empty bitmap.
  const wxSize size = m_Win->GetSize() * magnification;
  bitmap = wxBitmap(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1), 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxGREY_BRUSH);
  dc.Clear();
  for (qorView *subView : m_SubViews)
  {
    wxWindow *window = subView->GetWindow();
    // Sub-views hidden by the layout have a zero size and are not drawn.
    if (!window || window->GetSize().GetWidth() == 0 || window->GetSize().GetHeight() == 0)
    {
      continue;
    }
    wxBitmap image;
    subView->GetImage(image, magnification);
    if (image.IsOk())
    {
      // The window's position inside the panel is scaled like the picture, so a sub-view at (302,
      // 0) lands at (604, 0) at magnification 2.
      dc.DrawBitmap(image, window->GetPosition() * magnification);
    }
  }
  // The bitmap is released from the memory DC before it is returned, so the caller can use it.
  dc.SelectObject(wxNullBitmap);
}

void qorViewCompound::OnSize(wxSizeEvent &event)
{
  // The size is kept because layout changes and maximising lay out again without a size event.
  m_Width = event.GetSize().GetWidth();
  m_Height = event.GetSize().GetHeight();
  OnLayout();
}

qorGUI *qorViewCompound::CreateGui()
{
  qorView::CreateGui();
  // The field is bound straight to `m_DefaultSubView`, with a range fixed when the panel is built;
  // with no sub-views the range is 0 to 0.
  m_Gui->Integer(ID_DEFAULT_CHILD_VIEW,
                 "default child",
                 &m_DefaultSubView,
                 0,
                 std::max(GetNumberOfSubViews() - 1, 0),
                 "set the default child view");
  const wxString layouts[] = { _("default"), _("layout 1"), _("layout 2"), _("custom") };
  // The entries follow the layout enum's order, so the combo's index is the layout value written
  // into `m_LayoutConfiguration`.
  m_Gui->Combo(ID_LAYOUT_CHOOSER, "layout", &m_LayoutConfiguration, 4, layouts);
  return m_Gui;
}

void qorViewCompound::PlugChildView(qorView *view)
{
  if (!view)
  {
    return;
  }
  m_PluggedChildViews.emplace_back(view);
}

void qorViewCompound::OnLayout()
{
  // A compound without templates has no sub-views, and not even the lower windows are placed.
  if (m_PluggedChildViews.empty())
  {
    return;
  }
  const int width = m_Width;
  int height = m_Height;
  // The lower windows stack upward from the bottom. For example, with a height of 600, window 1 of
  // height 100 goes at y 500, window 2 of height 50 at y 450, and the sub-views get 450.
  for (wxWindow *lower : { m_LowerWindow1, m_LowerWindow2 })
  {
    if (!lower)
    {
      continue;
    }
    int lowerHeight = lower->GetSize().GetHeight();
    if (lower == m_LowerWindow1)
    {
      // Window 1 is sized by its minimum height, or by its best height when it has none, and the
      // minimum is set to that height again below, so its height stays the same across layouts.
      // Window 2 keeps its current height.
      lowerHeight = lower->GetMinSize().GetHeight();
      if (lowerHeight <= 0)
      {
        lowerHeight = lower->GetBestSize().GetHeight();
      }
    }
    // An area too small for a lower window stops the layout there, leaving the sub-views where
    // they were.
    if (width < lowerHeight || height < lowerHeight)
    {
      return;
    }
    height -= lowerHeight;
    lower->SetMinSize(wxSize(width, lowerHeight));
    lower->SetSize(0, height, width, lowerHeight);
  }
  if (m_MaximizedSubView < 0)
  {
    LayoutSubViews(width, height);
    return;
  }
  // Only the first rows x columns sub-views are placed; the others get a zero size and are hidden.
  const int cells = std::min(m_ViewRowNum * m_ViewColNum, GetNumberOfSubViews());
  for (int i = 0; i < cells; ++i)
  {
    if (i == m_MaximizedSubView)
    {
      PlaceSubView(i, 0, 0, width, height);
    }
    else
    {
      PlaceSubView(i, 0, 0, 0, 0);
    }
  }
}

void qorViewCompound::MaximizeSubView(int index, bool enable)
{
  // While one sub-view is maximised, enabling another does nothing; disabling with any valid index
  // ends the maximising.
  if (enable && m_MaximizedSubView >= 0)
  {
    return;
  }
  if (index < 0 || index >= GetNumberOfSubViews())
  {
    qorMessage("%s", wxString(_("Wrong sub-view id !!")).utf8_str().data());
    return;
  }
  m_MaximizedSubView = enable ? index : -1;
  OnLayout();
}

void qorViewCompound::SetLayoutConfiguration(int layout)
{
  m_LayoutConfiguration = layout;
  if (m_Gui)
  {
    // The panel is refreshed so the combo shows a layout set from code.
    m_Gui->Update();
  }
  OnLayout();
  // The sub-views are rendered again at their new sizes.
  CameraUpdate();
}

void qorViewCompound::LayoutSubViews(int width, int height)
{
  const int count = GetNumberOfSubViews();
  const int gap = 2;
  switch (m_LayoutConfiguration)
  {
    case LAYOUT_DEFAULT:
    {
      if (m_ViewRowNum <= 0 || m_ViewColNum <= 0)
      {
        return;
      }
      // For example, in a 602 x 404 area with 1 row and 2 columns, each cell is 300 x 400, at x 0
      // and x 302. One gap is taken off the width and two off the height, whatever the counts.
      const int cellWidth = (width - gap) / m_ViewColNum;
      const int cellHeight = (height - 2 * gap) / m_ViewRowNum;
      for (int r = 0; r < m_ViewRowNum; ++r)
      {
        // When there are fewer sub-views than cells, the remaining cells stay empty.
        for (int c = 0; c < m_ViewColNum && r * m_ViewColNum + c < count; ++c)
        {
          PlaceSubView(r * m_ViewColNum + c,
                       c * (cellWidth + gap),
                       r * (cellHeight + gap),
                       cellWidth,
                       cellHeight);
        }
      }
      break;
    }
    case LAYOUT_1:
    case LAYOUT_2:
    {
      // A single sub-view has no row of small ones beside it: it takes the whole area.
      if (count == 1)
      {
        PlaceSubView(0, 0, 0, width, height);
        return;
      }
      if (m_LayoutConfiguration == LAYOUT_1)
      {
        // The division happens before the multiplication, so a height of 604 gives 600 / 3 * 2 =
        // 400. The small views start at y 400 with a height of 204, and with a width of 602 and 3
        // sub-views, each is 300 wide at x 0 and x 302.
        const int bigHeight = (height - 2 * gap) / 3 * 2;
        const int smallWidth = (width - gap) / (count - 1);
        PlaceSubView(0, 0, 0, width, bigHeight);
        for (int i = 1; i < count; ++i)
        {
          PlaceSubView(i, (i - 1) * (smallWidth + gap), bigHeight, smallWidth, height - bigHeight);
        }
      }
      else
      {
        // This is the same split turned on its side: the big view takes two thirds of the width,
        // and the small ones stack down the remaining column.
        const int bigWidth = (width - gap) / 3 * 2;
        const int smallHeight = (height - 2 * gap) / (count - 1);
        PlaceSubView(0, 0, 0, bigWidth, height);
        for (int i = 1; i < count; ++i)
        {
          PlaceSubView(i, bigWidth, (i - 1) * (smallHeight + gap), width - bigWidth, smallHeight);
        }
      }
      break;
    }
    default:
      // "custom" and unknown layouts move nothing; a subclass places the sub-views itself.
      break;
  }
}

qorView *qorViewCompound::GetSubView(int index)
{
  const int count = GetNumberOfSubViews();
  if (index < 0 || index >= count)
  {
    // For example, with 3 sub-views and a default of 0, index 5 gives sub-view 0; a default that
    // is also out of range gives null.
    index = m_DefaultSubView;
  }
  return index >= 0 && index < count ? m_SubViews[index].Get() : nullptr;
}

namespace
{
bool qorViewCompoundHasWidget(qorView *view, vtkRenderWindowInteractor *widget)
{
  qorRWIBase *rwi = view ? view->GetRWI() : nullptr;
  // A view matches when its render window interactor is the one the mouse last reported.
  return rwi && rwi->GetInteractor() == widget;
}
} // namespace

qorView *qorViewCompound::GetSubViewUnderMouse()
{
  vtkRenderWindowInteractor *widget = m_Mouse ? m_Mouse->GetRWI() : nullptr;
  if (widget)
  {
    for (qorView *subView : m_SubViews)
    {
      qorView *leaf = subView;
      if (auto *compound = qorViewCompound::SafeDownCast(subView))
      {
        // A nested compound answers with its own match or its default, and a leaf is returned only
        // when its interactor is the mouse's.
        leaf = compound->GetSubViewUnderMouse();
      }
      if (qorViewCompoundHasWidget(leaf, widget))
      {
        return leaf;
      }
    }
  }
  return GetSubView(m_DefaultSubView);
}

int qorViewCompound::GetSubViewIndex()
{
  vtkRenderWindowInteractor *widget = m_Mouse ? m_Mouse->GetRWI() : nullptr;
  for (int i = 0; widget && i < GetNumberOfSubViews(); ++i)
  {
    // For a compound sub-view, `GetRWI` gives the interactor of its own sub-view under the mouse,
    // so the index of the compound holding the match is found.
    if (qorViewCompoundHasWidget(m_SubViews[i], widget))
    {
      return i;
    }
  }
  return m_DefaultSubView;
}

void qorViewCompound::PlaceSubView(int index, int x, int y, int width, int height)
{
  wxWindow *window = m_SubViews[index]->GetWindow();
  if (!window)
  {
    return;
  }
  // Negative sizes from a small area become 0, and the window is then hidden below.
  window->SetSize(x, y, std::max(width, 0), std::max(height, 0));
  // The GUI library keeps a window's last size when given an empty one, so a sub-view left out
  // of the layout would go on drawing over the others: it is hidden instead.
  window->Show(width > 0 && height > 0);
}
