#include "qorGUIPicButton.h"

#include "qorEvent.h"
#include "qorObserver.h"

#include <wx/image.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(qorGUIPicButton, wxBitmapButton);

wxBEGIN_EVENT_TABLE(qorGUIPicButton, wxBitmapButton)
  EVT_SET_FOCUS(qorGUIPicButton::OnSetFocus)
  EVT_COMMAND_RANGE(MINID, MAXID, wxEVT_BUTTON, qorGUIPicButton::OnClick)
  EVT_COMMAND_RANGE(PIC_START, 12611, wxEVT_BUTTON, qorGUIPicButton::OnClick)
wxEND_EVENT_TABLE()

namespace
{
/* XPM */
const char *const RolloutOpen[] = {
  "16 16 2 1",        ". c None",         "# c #404040",      "................",
  "................", "................", "................", "................",
  "...##########...", "....########....", ".....######.....", "......####......",
  ".......##.......", "................", "................", "................",
  "................", "................", "................", "................"};
/* XPM */
const char *const RolloutClose[] = {
  "16 16 2 1",        ". c None",         "# c #404040",      "................",
  "................", "................", ".....#..........", ".....##.........",
  ".....###........", ".....####.......", ".....#####......", ".....#####......",
  ".....####.......", ".....###........", ".....##.........", ".....#..........",
  "................", "................", "................", "................"};
/* XPM */
const char *const ButtonHelp[] = {
  "16 16 3 1",        ". c None",         "# c #2050A0",      "o c #FFFFFF",
  ".....######.....", "...##########...", "..####oooo####..", ".####oo##oo####.",
  ".####oo##oo####.", "#########oo#####", "########oo######", "#######oo#######",
  "#######oo#######", "################", ".######oo######.", ".######oo######.",
  "..############..", "...##########...", ".....######.....", "................"};
} // namespace

wxBitmap qorGUIPicButton::GetPicture(const wxString &pictureName)
{
  const struct
  {
    const char *Name;
    const char *const *Xpm;
  } pictures[] = {
    {"ROLLOUT_OPEN", RolloutOpen}, {"ROLLOUT_CLOSE", RolloutClose}, {"BUTTON_HELP", ButtonHelp}};
  for (const auto &picture : pictures)
  {
    if (pictureName == picture.Name)
    {
      return wxBitmap(wxImage(picture.Xpm));
    }
  }
  return wxNullBitmap;
}

qorGUIPicButton::qorGUIPicButton() = default;

qorGUIPicButton::qorGUIPicButton(wxWindow *parent, const wxBitmap &bitmap, int eventId,
                                 qorObserver *listener, int offset)
  : m_Id(eventId), m_Listener(listener)
{
  Build(parent, bitmap, offset);
}

qorGUIPicButton::qorGUIPicButton(wxWindow *parent, const wxString &pictureName, int eventId,
                                 qorObserver *listener, int offset)
  : m_Id(eventId), m_Listener(listener)
{
  Build(parent, GetPicture(pictureName), offset);
}

void qorGUIPicButton::Build(wxWindow *parent, const wxBitmap &bitmap, int offset)
{
  const wxSize size = bitmap.IsOk() ? bitmap.GetSize() + wxSize(offset, offset) : wxDefaultSize;
  Create(parent, m_Id, bitmap, wxDefaultPosition, size, wxBU_AUTODRAW, wxDefaultValidator,
         "button");
  Refresh();
}

void qorGUIPicButton::SetBitmap(const wxString &pictureName, int eventId)
{
  SetBitmapLabel(GetPicture(pictureName));
  m_Id = eventId;
  Refresh();
}

void qorGUIPicButton::OnSetFocus(wxFocusEvent &)
{
}

void qorGUIPicButton::OnClick(wxCommandEvent &)
{
  if (m_Listener)
  {
    qorEvent e(static_cast<void *>(this), m_Id, 0L);
    m_Listener->OnEvent(&e);
  }
}
