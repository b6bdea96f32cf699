/*
 * Builds the shared state of the planning tests and the helpers they use: prosthesis and volume
 * nodes under the storage root, encrypted sphere geometry, the build's demonstration database,
 * button presses and actions run inside modal dialogs. SetUp starts the XML library, makes the
 * sandbox and makes the fixture's test logic the default, so components loaded later reach it. It
 * then creates the database folder and points the storage at a project file inside the sandbox.
 * TearDown undoes these steps in reverse order. NewBoxes reports only the message boxes recorded
 * after SetUp, by remembering how many the installed recorder held at that point.
 */
#include "appPlanningTestFixture.h"

#include "appOpAddProsthesisToDB.h"
#include "appPlanningLookups.h"
#include "qorCrypt.h"
#include "qorGUI.h"
#include "qorServiceClient.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorXMLStorage.h"

#include <vtkDataWriter.h>
#include <vtkNew.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>

#include <wx/app.h>

void appPlanningTest::SetUp()
{
  // Storage and the database parse XML, so the library must be ready first; a failure ends the
  // test here.
  ASSERT_TRUE(qorXMLStorage::InitializeXMLLibrary());
  m_Sandbox = std::make_unique<qorTestSandbox>();
  // Components made while loading reach the logic through the default.
  qorServiceClient::SetDefaultLogicManager(&m_Logic);
  std::filesystem::create_directories(DataBase());
  m_Storage.reset(qorVMEStorage::New());
  m_Storage->SetURL((m_Sandbox->Root() / "plan.xdl").c_str());
  // The recorder is shared by all tests, so only the boxes past this count belong to this test.
  m_Boxes = qorMessageRecorder::Installed().Boxes.size();
}

std::vector<std::string> appPlanningTest::NewBoxes() const
{
  std::vector<std::string> texts;
  const auto &boxes = qorMessageRecorder::Installed().Boxes;
  // For example, with 5 boxes recorded before SetUp and 7 now, only the last 2 are returned.
  for (size_t i = m_Boxes; i < boxes.size(); ++i)
  {
    texts.push_back(boxes[i].Message);
  }
  return texts;
}

void appPlanningTest::TearDown()
{
  // The tree is released while the default logic and the sandbox still exist; the sandbox goes
  // last.
  m_Storage.reset();
  qorServiceClient::SetDefaultLogicManager(nullptr);
  m_Sandbox.reset();
}

void appPlanningTest::WriteGeometry(const std::filesystem::path &path,
                                    double radius,
                                    const char *passPhrase)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputConnection(sphere->GetOutputPort());
  // The sphere is written as legacy 4.2 text kept in memory, so only its encrypted form reaches
  // the disk.
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2);
  writer->WriteToOutputStringOn();
  // An ASSERT in a void helper returns only from this helper, and the calling test goes on.
  ASSERT_EQ(writer->Write(), 1);
  const std::string text = writer->GetOutputStdString();
  ASSERT_TRUE(qorEncryptToFile(text.data(), text.size(), path.c_str(), passPhrase));
}

void appPlanningTest::InstallDemoDatabase()
{
  const std::filesystem::path demo = APP_DEMO_DATABASE_FOLDER;
  // copy_file with default options fails if the target exists, so this runs at most once per test.
  std::filesystem::copy_file(demo / appProsthesisDB::FILE_NAME,
                             DataBase() / appProsthesisDB::FILE_NAME);
  appOpAddProsthesisToDB adding;
  ASSERT_TRUE(adding.ImportArchive((demo / "DemoProsthesis.zip").c_str()));
}

appVMEProsthesis *appPlanningTest::AddProsthesis(int type)
{
  appVMEProsthesis *prosthesis = appVMEProsthesis::New();
  prosthesis->SetProsthesisType(type);
  // EXPECT rather than ASSERT, so the new node is returned even when adding it failed.
  EXPECT_EQ(Root()->AddChild(prosthesis), QOR_OK);
  return prosthesis;
}

qorResult appPlanningTest::Load(appVMEProsthesis *prosthesis,
                                const char *manufacturer,
                                const char *model)
{
  // The database check comes first; when it fails, the names are left unset and no load is tried.
  if (prosthesis->CheckDB() != QOR_OK)
  {
    return QOR_ERROR;
  }
  prosthesis->SetManufacturerName(manufacturer);
  prosthesis->SetModelName(model);
  return prosthesis->LoadModel();
}

qorVME *appPlanningTest::AddVolume(const char *side)
{
  qorVME *volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  EXPECT_EQ(Root()->AddChild(volume), QOR_OK);
  // A null side leaves the root's tags untouched.
  if (side)
  {
    Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, side, qorTagItem::STRING);
  }
  return volume;
}

void appPlanningTest::Click(wxWindow *top, int id)
{
  // The failure is non-fatal and names the id, so the test goes on to its later checks.
  if (!qorPressButton(top, id))
  {
    ADD_FAILURE() << "no button " << id;
  }
}

void appPlanningTest::WhenModal(std::function<void()> action)
{
  // CallAfter only queues the action. Any running event loop runs it, including the one inside a
  // dialog's ShowModal, so it must be queued before the dialog is opened.
  wxTheApp->CallAfter(std::move(action));
}
