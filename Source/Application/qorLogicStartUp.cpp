#include "qorLogicStartUp.h"

#include "qorLog.h"
#include "qorLogicProjectFiles.h"
#include "qorLogicWithManagers.h"
#include "qorOpManager.h"
#include "qorVMEManager.h"

#include <wx/bitmap.h>
#include <wx/splash.h>

qorLogicStartUp::qorLogicStartUp(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

void qorLogicStartUp::ShowSplashScreen(const wxBitmap &picture)
{
  // A picture that could not be read has nothing to show.
  if (!picture.IsOk())
  {
    return;
  }
  new wxSplashScreen(picture,
                     wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                     2000,
                     nullptr,
                     wxID_ANY,
                     wxDefaultPosition,
                     wxDefaultSize,
                     wxSIMPLE_BORDER | wxSTAY_ON_TOP);
  qorYield();
}

void qorLogicStartUp::OpenCommandLine(int argc, char **argv)
{
  const std::string option = qorLogicWithManagers::COMMAND_LINE_OPERATION;
  if (qorVMEManager *nodes = m_Logic.GetVMEManager())
  {
    // The argument is a project file or nothing: it is never taken for an operation's name.
    const char *file = argc >= 2 && argv ? argv[1] : nullptr;
    if (file && file != option)
    {
      m_Logic.GetProjectFiles().OpenCommandLine(file);
    }
    else
    {
      nodes->NewProject();
    }
  }
  if (argc >= 3 && argv && argv[1] == option)
  {
    RunOperation(argv[2], argc - 3, argv + 3);
  }
}

void qorLogicStartUp::RunOperation(const char *typeName, int count, char **words)
{
  qorOpManager *operations = m_Logic.GetOpManager();
  if (!operations)
  {
    return;
  }
  if (m_AllowedOperations.count(typeName) == 0)
  {
    qorLogMessage("The operation %s may not be run from the command line.", typeName);
    return;
  }
  std::string parameters;
  for (int i = 0; i < count; ++i)
  {
    parameters += (i ? " " : "") + std::string(words[i]);
  }
  operations->OpRunByName(typeName, parameters.c_str());
}
