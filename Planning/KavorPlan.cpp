/*
 * Serves as the planning program's wx application object. `OnInit` initialises the framework and
 * the planning module and registers the program's icons with the picture factory. It then fills
 * missing configuration defaults and builds the `qorLogicWithManagers` that runs the program. The
 * logic is owned in `m_Logic`, registered as the default logic of service clients, and torn down
 * in `OnExit`.
 */
#include "KavorPlan.h"

#include "qorConfig.h"
#include "qorFrame.h"
#include "appPlanningInitialize.h"
#include "qorFrameworkInitialize.h"
#include "qorGUIMDIFrame.h"
#include "qorLogicWithManagers.h"
#include "qorPictureFactory.h"
#include "qorServiceClient.h"

#include <vtkTimerLog.h>
#include <wx/config.h>

#include "pictures/ACETABULAR_ICON.xpm"
#include "pictures/ARROW_DOWN.xpm"
#include "pictures/ARROW_UP.xpm"
#include "pictures/CALCULATE.xpm"
#include "pictures/CAMERA.xpm"
#include "pictures/FEMORAL_ICON.xpm"
#include "pictures/FILE_SAVE_RED.xpm"
#include "pictures/FRAME_ICON16x16.xpm"
#include "pictures/FRAME_ICON32x32.xpm"
#include "pictures/GENERATE_ACETABULAR.xpm"
#include "pictures/GENERATE_FEMORAL.xpm"
#include "pictures/GENERATE_REPORT.xpm"
#include "pictures/IMPORT_DICOM.xpm"
#include "pictures/MDICHILD_ICON.xpm"
#include "pictures/MEASURES_2D.xpm"
#include "pictures/REPLAN.xpm"
#include "pictures/SHOW_VOLUME_LEFT_OFF_ICON.xpm"
#include "pictures/SHOW_VOLUME_LEFT_ON_ICON.xpm"
#include "pictures/SHOW_VOLUME_OFF_ICON.xpm"
#include "pictures/SHOW_VOLUME_ON_ICON.xpm"
#include "pictures/SHOW_VOLUME_RIGHT_OFF_ICON.xpm"
#include "pictures/SHOW_VOLUME_RIGHT_ON_ICON.xpm"
#include "pictures/SIDE_PROSTHESIS.xpm"
#include "pictures/VIEW_ARBITRARY.xpm"
#include "pictures/VIEW_BLENDCT.xpm"
#include "pictures/VIEW_BLENDCT_ARBITRARY.xpm"
#include "pictures/VIEW_SLICES.xpm"

namespace
{
// One entry of the icon table: the factory key and the XPM data it names.
struct Picture
{
  const char *Id;
  const char *const *Xpm;
};

// In this order; the first four replace the framework's own.
const Picture g_Pictures[] = {
  { "FRAME_ICON16x16", FRAME_ICON16x16_xpm },
  { "FRAME_ICON32x32", FRAME_ICON32x32_xpm },
  { "MDICHILD_ICON", MDICHILD_ICON_xpm },
  { "CAMERA", CAMERA_xpm },
  { "IMPORT_DICOM", IMPORT_DICOM_xpm },
  { "GENERATE_FEMORAL", GENERATE_FEMORAL_xpm },
  { "GENERATE_ACETABULAR", GENERATE_ACETABULAR_xpm },
  { "REPLAN", REPLAN_xpm },
  { "GENERATE_REPORT", GENERATE_REPORT_xpm },
  { "VIEW_ARBITRARY", VIEW_ARBITRARY_xpm },
  { "VIEW_BLENDCT_ARBITRARY", VIEW_BLENDCT_ARBITRARY_xpm },
  { "VIEW_BLENDCT", VIEW_BLENDCT_xpm },
  { "VIEW_SLICES", VIEW_SLICES_xpm },
  { "SIDE_PROSTHESIS", SIDE_PROSTHESIS_xpm },
  { "MEASURES_2D", MEASURES_2D_xpm },
  { "FILE_SAVE_RED", FILE_SAVE_RED_xpm },
  { "ARROW_DOWN", ARROW_DOWN_xpm },
  { "ARROW_UP", ARROW_UP_xpm },
  { "SHOW_VOLUME_ON_ICON", SHOW_VOLUME_ON_ICON_xpm },
  { "SHOW_VOLUME_OFF_ICON", SHOW_VOLUME_OFF_ICON_xpm },
  { "SHOW_VOLUME_LEFT_ON_ICON", SHOW_VOLUME_LEFT_ON_ICON_xpm },
  { "SHOW_VOLUME_LEFT_OFF_ICON", SHOW_VOLUME_LEFT_OFF_ICON_xpm },
  { "SHOW_VOLUME_RIGHT_ON_ICON", SHOW_VOLUME_RIGHT_ON_ICON_xpm },
  { "SHOW_VOLUME_RIGHT_OFF_ICON", SHOW_VOLUME_RIGHT_OFF_ICON_xpm },
  { "CALCULATE", CALCULATE_xpm },
  { "ACETABULAR_ICON", ACETABULAR_ICON_xpm },
  { "FEMORAL_ICON", FEMORAL_ICON_xpm },
};
} // namespace

KavorPlan::KavorPlan() = default;

KavorPlan::~KavorPlan() = default;

void KavorPlan::AddPictures()
{
  qorPictureFactory *factory = qorPictureFactory::GetPictureFactory();
  // Icons are added in table order, one factory entry per key.
  for (const Picture &picture : g_Pictures)
  {
    factory->Add(picture.Id, picture.Xpm);
  }
}

void KavorPlan::WriteRegistryDefaults()
{
  // `qorOpenConfig` hands over ownership of the configuration, which is freed at the end of this
  // function.
  const std::unique_ptr<wxConfigBase> config = qorOpenConfig();
  config->SetPath("/Importer Dicom");
  // A key is written as 0 only when reading it fails. A user's existing value, for example
  // `EnableTimeBar` = 1, is left as it is.
  for (const char *key : { "EnableTimeBar", "EnableTypeImage" })
  {
    long value = 0;
    if (!config->Read(key, &value))
    {
      config->Write(key, 0L);
    }
  }
}

bool KavorPlan::OnInit()
{
  // Initialises the framework before any of its factories or managers are used.
  qorFrameworkInitialize();
  AddPictures();
  WriteRegistryDefaults();
  appPlanningInitialize();

  m_Logic = std::make_unique<qorLogicWithManagers>();
  // The logic becomes the service clients' default before its managers are set up and the program
  // starts.
  qorServiceClient::SetDefaultLogicManager(m_Logic.get());
  m_Logic->GetMainFrame()->SetTitle("Kavor-Plan");
  m_Logic->SetUpManagers();
  // The framework's frame becomes the wx top window, so the application runs while that window
  // exists.
  SetTopWindow(qorGetFrame());

  m_Logic->Show();
  // `Show` runs before `Init`, which receives the command line.
  m_Logic->Init(argc, argv);
  return true;
}

int KavorPlan::OnExit()
{
  // The logic is deleted and then unregistered as the default, so the service clients keep no
  // pointer to it.
  m_Logic.reset();
  qorServiceClient::SetDefaultLogicManager(nullptr);
  // Frees the VTK timer log as the program ends.
  vtkTimerLog::CleanupLog();
  return 0;
}
