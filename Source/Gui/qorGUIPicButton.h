#ifndef qorGUIPicButton_h
#define qorGUIPicButton_h

#include "qorObserverPointer.h"

#include <wx/bmpbuttn.h>

class qorObserver;

/** A button showing a picture; a press sends its event id to its listener. */
class qorGUIPicButton : public wxBitmapButton
{
public:
  qorGUIPicButton();
  /** The button is `offset` pixels wider and higher than the picture; its window id is `eventId`.
   */
  qorGUIPicButton(wxWindow *parent,
                  const wxBitmap &bitmap,
                  int eventId,
                  qorObserver *listener = nullptr,
                  int offset = 0);
  /** The same with a named picture of the picture factory. */
  qorGUIPicButton(wxWindow *parent,
                  const wxString &pictureName,
                  int eventId,
                  qorObserver *listener = nullptr,
                  int offset = 0);

  /** Shows another named picture and sends another id from now on. */
  void SetBitmap(const wxString &pictureName, int eventId);
  using wxBitmapButton::SetBitmap;
  /** The named picture shown; empty for a button made from a bitmap. */
  const wxString &GetPictureName() const { return m_PictureName; }
  void SetEventId(int id) { m_Id = id; }
  int GetEventId() const { return m_Id; }
  void SetListener(qorObserver *listener) { m_Listener = listener; }

protected:
  void OnSetFocus(wxFocusEvent &event);
  void OnClick(wxCommandEvent &event);

private:
  void Build(wxWindow *parent, const wxBitmap &bitmap, int offset);

  int m_Id = 0;
  wxString m_PictureName;
  qorObserverPointer m_Listener;

  wxDECLARE_DYNAMIC_CLASS(qorGUIPicButton);
  wxDECLARE_EVENT_TABLE();
};

#endif
