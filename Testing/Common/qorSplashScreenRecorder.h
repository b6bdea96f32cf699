#ifndef qorSplashScreenRecorder_h
#define qorSplashScreenRecorder_h

#include <wx/event.h>
#include <wx/image.h>
#include <wx/splash.h>
#include <wx/time.h>

#include <vector>

/**
  Records every splash screen shown while it lives, when it is shown: a splash screen closes
  itself on its own timer, which a busy machine may let fire before a test looks for it.
*/
class qorSplashScreenRecorder : public wxEventFilter
{
public:
  struct Shown
  {
    wxImage Picture;
    int Timeout;
    bool OnTop;
    bool HasParent;
    wxLongLong When;
  };

  qorSplashScreenRecorder() { wxEvtHandler::AddFilter(this); }
  ~qorSplashScreenRecorder() override { wxEvtHandler::RemoveFilter(this); }
  qorSplashScreenRecorder(const qorSplashScreenRecorder &) = delete;
  qorSplashScreenRecorder &operator=(const qorSplashScreenRecorder &) = delete;

  int FilterEvent(wxEvent &event) override
  {
    auto *splash = dynamic_cast<wxSplashScreen *>(event.GetEventObject());
    if (splash && event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent &>(event).IsShown())
    {
      Screens.push_back({ splash->GetSplashWindow()->GetBitmap().ConvertToImage(),
                          splash->GetTimeout(),
                          splash->HasFlag(wxSTAY_ON_TOP),
                          splash->GetParent() != nullptr,
                          wxGetLocalTimeMillis() });
    }
    return Event_Skip;
  }

  std::vector<Shown> Screens;
};

#endif
