#ifndef qorTestView_h
#define qorTestView_h

#include "qorFrame.h"
#include "qorVME.h"
#include "qorView.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/pen.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

/**
  A view without rendering for the shell's tests: its window is a plain panel, its picture a
  few samples of its background, and it records what it is told ("add <node>", "show <node>", "hide <node>", "update"). The
  `Interfaces` let a test add what the shell looks for on a view.
*/
template<class... Interfaces>
class qorTestViewOf : public qorView, public Interfaces...
{
  qorTypeMacro(qorTestViewOf, qorView);

public:
  static qorTestViewOf *Make(const char *label)
  {
    auto *view = New();
    view->m_Label = label;
    return view;
  }
  qorView *Copy(qorObserver *listener, bool) override
  {
    qorTestViewOf *view = Make(m_Label.GetCStr());
    view->m_Id = m_Id;
    view->m_Listener = listener;
    view->m_Win = new wxPanel(qorGetFrame());
    view->m_Panel = view->m_Win;
    return view;
  }
  void SetBackgroundColor(wxColour colour) override { m_BackgroundColor = colour; }
  /** Its picture: 4 x 3 samples (times `magnification`) of its background, the top left red. */
  void GetImage(wxBitmap &bitmap, int magnification) override
  {
    bitmap.Create(4 * magnification, 3 * magnification, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(m_BackgroundColor));
    dc.Clear();
    dc.SetPen(*wxRED_PEN);
    dc.DrawPoint(0, 0);
  }
  void VmeAdd(qorVME *node) override { Calls.push_back(std::string("add ") + node->GetName()); }
  void VmeShow(qorVME *node, bool show) override
  {
    Calls.push_back(std::string(show ? "show " : "hide ") + node->GetName());
  }
  int GetNodeStatus(qorVME *node) override { return 2; }
  void CameraUpdate() override { Calls.push_back("update"); }

  std::vector<std::string> Calls;

protected:
  qorTestViewOf() = default;
  ~qorTestViewOf() override
  {
    // The frame that hosted the panel may have taken it along already.
    if (m_Panel)
    {
      m_Panel->Destroy();
    }
  }

private:
  wxWeakRef<wxWindow> m_Panel;
};

using qorTestView = qorTestViewOf<>;

#endif
