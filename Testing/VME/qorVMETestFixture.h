#ifndef qorVMETestFixture_h
#define qorVMETestFixture_h

#include "qorTestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class qorVMEGeneric;
class qorVMEStorage;
class vtkPolyData;

/** A project "doc.xdl" in a fresh working folder of a user-folder sandbox. */
class qorVMEProjectTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  /** A storage for the URL; the caller deletes it. */
  static qorVMEStorage *NewStorage(const std::string &url);
  /** A generic node under the storage's root with a sphere of the given resolution per time. */
  static qorVMEGeneric *AddNode(qorVMEStorage *storage, std::initializer_list<double> times);
  static int PointsAt(qorVMEGeneric *node, double t);
  static std::string ReadFile(const std::filesystem::path &path);

  std::unique_ptr<qorTestSandbox> m_Sandbox;
  std::filesystem::path m_Folder;
  std::string m_URL;
};

#endif
