#include "qorPipeFactory.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> &PipeNames()
{
  static std::vector<std::string> names;
  return names;
}

qorObjectFactory::CreateFunction s_BoxPipeCreator = nullptr;
qorPipeFactory *s_Instance = nullptr;
bool s_Initialized = false;

qorObject *NewBoxPipe()
{
  return s_BoxPipeCreator ? s_BoxPipeCreator() : nullptr;
}
} // namespace

qorPipeFactory::qorPipeFactory()
{
  RegisterNewPipe("qorPipeBox", "General pipe to show box for vtk data", &NewBoxPipe);
}

void qorPipeFactory::SetBoxPipeCreator(CreateFunction create)
{
  s_BoxPipeCreator = create;
}

qorPipeFactory *qorPipeFactory::GetInstance()
{
  static std::once_flag made;
  std::call_once(made, [] { s_Instance = qorPipeFactory::New(); });
  Initialize();
  return s_Instance;
}

int qorPipeFactory::Initialize()
{
  if (s_Initialized)
  {
    return 0;
  }
  s_Initialized = true;
  qorPipeFactory *factory = GetInstance();
  if (!factory)
  {
    s_Initialized = false;
    return 1;
  }
  qorObjectFactory::RegisterFactory(factory);
  return 0;
}

void qorPipeFactory::RegisterNewPipe(const char *className,
                                     const char *description,
                                     CreateFunction create)
{
  std::vector<std::string> &names = PipeNames();
  if (!className || std::find(names.begin(), names.end(), className) != names.end())
  {
    return;
  }
  names.push_back(className);
  RegisterNewObject(className, description, create);
}
