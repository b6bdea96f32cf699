#ifndef qorGUITestHelpers_h
#define qorGUITestHelpers_h

#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIChooser.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/window.h>

#include <algorithm>
#include <string>
#include <vector>

/**
  A frame that the test's windows live in, installed as the main frame (the default parent
  of panels); destroyed with the fixture, its windows at once.
*/
class qorTestFrame
{
public:
  qorTestFrame()
    : Frame(new wxFrame(nullptr, wxID_ANY, "test"))
  {
    Frame->SetSize(400, 600);
    qorSetFrame(Frame);
  }
  ~qorTestFrame()
  {
    qorSetFrame(nullptr);
    Frame->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxFrame *Frame;
};

/**
  Answers the folder and colour choosers with canned results while it lives; text questions
  take their answers from `Texts` in order (cancelled when none is left) and are recorded.
*/
class qorFakeChooser : public qorGUIChooser
{
public:
  qorFakeChooser() { SetChooser(this); }
  ~qorFakeChooser() override { SetChooser(nullptr); }

  bool ChooseFolder(wxWindow *, const wxString &start, const wxPoint &, wxString &folder) override
  {
    Starts.push_back(start);
    folder = Folder;
    return Ok;
  }

  bool ChooseColour(wxWindow *, wxColour &colour) override
  {
    ++ColourCalls;
    colour = Colour;
    return Ok;
  }

  bool AskText(wxWindow *,
               const wxString &message,
               const wxString &caption,
               wxString &text,
               bool multiline) override
  {
    Questions.push_back({ message, caption, text, multiline });
    if (Texts.empty())
    {
      return false;
    }
    text = Texts.front();
    Texts.erase(Texts.begin());
    return true;
  }

  /** What one text question showed: message, caption, the preset text and its kind. */
  struct Question
  {
    wxString Message;
    wxString Caption;
    wxString Preset;
    bool Multiline;
  };

  bool Ok = true;
  wxString Folder;
  std::vector<wxString> Texts;
  std::vector<Question> Questions;
  wxColour Colour;
  std::vector<wxString> Starts;
  int ColourCalls = 0;
};

/** The text without its blanks and line breaks, which a multi-line label adds and takes. */
inline std::string qorUnwrapped(const wxString &text)
{
  std::string unwrapped = text.utf8_string();
  unwrapped.erase(std::remove_if(unwrapped.begin(),
                                 unwrapped.end(),
                                 [](char c) { return c == ' ' || c == '\n'; }),
                  unwrapped.end());
  return unwrapped;
}

/** The window loses the focus, as when the user leaves it. */
inline void qorSendKillFocus(wxWindow *w)
{
  wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

/** Sends one character to the window; answers whether it was passed on to the control. */
inline bool qorSendChar(wxWindow *w, int key)
{
  wxKeyEvent e(wxEVT_CHAR);
  e.m_keyCode = key;
  e.m_uniChar = key;
  e.SetId(w->GetId());
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
  return e.GetSkipped();
}

/** A command event of `type` from the window, as the control sends it. */
inline void qorSendCommand(wxWindow *w, wxEventType type, int selection = 0)
{
  wxCommandEvent e(type, w->GetId());
  e.SetEventObject(w);
  e.SetInt(selection);
  w->GetEventHandler()->ProcessEvent(e);
}

/**
  Presses the button of that id inside `top`: a panel's button by its module id, any other by
  its window id. False when there is none.
*/
inline bool qorPressButton(wxWindow *top, int id)
{
  std::vector<wxWindow *> pending{ top };
  while (!pending.empty())
  {
    wxWindow *window = pending.back();
    pending.pop_back();
    auto *button = dynamic_cast<wxButton *>(window);
    auto *panel = button ? dynamic_cast<qorGUI *>(button->GetParent()) : nullptr;
    const int moduleId = panel ? panel->GetModuleId(button->GetId()) : 0;
    if (button && (moduleId == id || (moduleId == 0 && button->GetId() == id)))
    {
      qorSendCommand(button, wxEVT_BUTTON);
      return true;
    }
    for (wxWindow *child : window->GetChildren())
    {
      pending.push_back(child);
    }
  }
  return false;
}

/** The panel's controls of class T made for the module id, in creation order. */
template <class T>
std::vector<T *> qorFindControls(qorGUI *gui, int moduleId)
{
  std::vector<T *> found;
  for (wxWindow *child : gui->GetChildren())
  {
    T *control = dynamic_cast<T *>(child);
    if (control && child->GetId() >= 0 && gui->GetModuleId(child->GetId()) == moduleId)
    {
      found.push_back(control);
    }
  }
  return found;
}

/** Whether the panel's first control of the module id is enabled; false without one. */
inline bool qorIsControlEnabled(qorGUI *gui, int moduleId)
{
  const std::vector<wxWindow *> controls = qorFindControls<wxWindow>(gui, moduleId);
  return !controls.empty() && controls.front()->IsEnabled();
}

#endif
