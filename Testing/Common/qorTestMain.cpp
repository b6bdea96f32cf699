#include "qorTestInitialize.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <thread>

namespace
{
/** A GUI application object without a main window, so tests can make windows and yield. */
class qorTestApp : public wxApp
{
public:
  bool OnInit() override { return true; }
};

/**
  An X server started without -noreset (xvfb-run's default) drops the connections made while it
  resets after its last client left. Hold a connection of our own, taken with a few retries,
  while the GUI library opens the display, so no reset falls between. The toolkit itself is left
  for the GUI library to start: it turns off the toolkit's locale setting first.
*/
class qorDisplayHold
{
public:
  qorDisplayHold()
  {
    const auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    for (int attempt = 0; open && attempt < 20 && !m_Display; ++attempt)
    {
      m_Display = open(nullptr);
      if (!m_Display)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }
  ~qorDisplayHold()
  {
    const auto close = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    if (m_Display && close)
    {
      close(m_Display);
    }
  }
  qorDisplayHold(const qorDisplayHold &) = delete;
  qorDisplayHold &operator=(const qorDisplayHold &) = delete;

private:
  void *m_Display = nullptr;
};
} // namespace

/**
  What the system's GUI, font and graphics libraries keep until exit is theirs: a build of the
  suite with the address sanitizer reports only leaks with a frame of our own.
*/
extern "C" const char *__lsan_default_suppressions()
{
  return "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libatk\n"
         "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libX11.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n";
}

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);

  // With a display, tests get a real GUI application; without one, the base library only.
  std::unique_ptr<wxInitializer> baseOnly;
  bool gui = false;
  if (std::getenv("DISPLAY"))
  {
    const qorDisplayHold hold;
    wxApp::SetInstance(new qorTestApp);
    gui = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    if (!gui)
    {
      std::fprintf(stderr, "qorTestMain: no GUI on display %s\n", std::getenv("DISPLAY"));
      return 1;
    }
  }
  if (!gui)
  {
    baseOnly = std::make_unique<wxInitializer>();
  }

  // Tests run on the libraries of their suite, started as the application starts them.
  qorTestInitialize();

  // No test ever waits for a click.
  qorMessagePresenter::SetPresenter(&qorMessageRecorder::Installed());
  // Logging goes to stderr unless a test captures it.
  delete wxLog::SetActiveTarget(new wxLogStderr);

  const int result = RUN_ALL_TESTS();

  qorMessagePresenter::SetPresenter(nullptr);
  if (gui)
  {
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
  return result;
}
