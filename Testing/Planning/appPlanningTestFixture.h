#ifndef appPlanningTestFixture_h
#define appPlanningTestFixture_h

#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "qorGUITestHelpers.h"
#include "qorSmartPointer.h"
#include "qorTestFiles.h"
#include "qorTestLogic.h"
#include "qorTestSandbox.h"
#include "qorVMEStorage.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/**
  A user-folder sandbox with an empty prosthesis database folder, a project storage whose
  root the planning nodes go under, a frame for the nodes' panels, and the test logic as the
  logic every node reaches.
*/
class appPlanningTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  static std::filesystem::path DataBase() { return appProsthesisDB::GetDataBaseDirectory(); }
  qorVMERoot *Root() const { return m_Storage->GetRoot(); }

  /** A sphere of the radius as the database keeps geometry: VTK text, encrypted. */
  static void WriteGeometry(const std::filesystem::path &path, double radius, const char *passPhrase);
  /** The demonstration database of the build, as the first start installs it. */
  void InstallDemoDatabase();
  /** A prosthesis of the type under the root. */
  appVMEProsthesis *AddProsthesis(int type);
  /** The texts of the message boxes shown since the test started. */
  std::vector<std::string> NewBoxes() const;
  /** Sets the names and loads the model; the load's result. */
  static qorResult Load(appVMEProsthesis *prosthesis, const char *manufacturer, const char *model);

  /** A gray volume under the root, the side tag on the root when `side` is given. */
  qorVME *AddVolume(const char *side = nullptr);
  /** Presses the button of that id (window id, or module id of a panel) inside `top`. */
  static void Click(wxWindow *top, int id);
  /** Runs `action` once the next modal dialog runs (or the event loop idles). */
  static void WhenModal(std::function<void()> action);

  qorTestFrame m_Frame;
  qorTestLogic m_Logic;
  std::unique_ptr<qorTestSandbox> m_Sandbox;
  std::unique_ptr<qorVMEStorage> m_Storage;
  size_t m_Boxes = 0;
};

#endif
