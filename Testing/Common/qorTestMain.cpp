#include "qorTestRecorders.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>

namespace
{
/** A GUI application object without a main window, so tests can make windows and yield. */
class qorTestApp : public wxApp
{
public:
  bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);

  // With a display, tests get a real GUI application; without one, the base library only.
  std::unique_ptr<wxInitializer> baseOnly;
  bool gui = false;
  if (std::getenv("DISPLAY"))
  {
    wxApp::SetInstance(new qorTestApp);
    gui = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }
  if (!gui)
  {
    baseOnly = std::make_unique<wxInitializer>();
  }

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
