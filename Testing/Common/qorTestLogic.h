#ifndef qorTestLogic_h
#define qorTestLogic_h

#include "qorAbsLogicManager.h"

#include <string>
#include <utility>
#include <vector>

/** The tests' one stand-in for the application logic: records what it is told. */
class qorTestLogic : public qorAbsLogicManager
{
public:
  void VmeModified(qorVME *) override { ++Modified; }
  void VmeShow(qorVME *vme, bool show) override { Shows.emplace_back(vme, show); }
  void CameraUpdate() override { ++CameraUpdates; }
  void CameraReset() override { ++CameraResets; }
  void EnableMenuAndToolbar() override { ++MenuUpdates; }
  const char *GetFileExtension() override { return Extension.c_str(); }

  int Modified = 0;
  std::vector<std::pair<qorVME *, bool>> Shows;
  int CameraUpdates = 0;
  int CameraResets = 0;
  int MenuUpdates = 0;
  std::string Extension = "xdl";
};

#endif
