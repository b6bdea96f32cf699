#include "qorIOTestHelpers.h"

#include "qorFactorySingleton.h"
#include "qorTestFactories.h"
#include "qorTestRecorders.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
class qorIOTestFactory : public qorObjectFactory
{
  qorTypeMacro(qorIOTestFactory, qorObjectFactory);

public:
  qorIOTestFactory()
  {
    RegisterNewObject("qorTestItem", "Test item", []() -> qorObject * { return qorTestItem::New(); });
    RegisterNewObject("qorTestPlainObject", "Plain object",
      []() -> qorObject * { return qorTestPlainObject::New(); });
    // Stands for the current name of an upgraded item class.
    RegisterNewObject("qorVMEItemScalarMatrix", "Upgraded item",
      []() -> qorObject * { return qorTestItem::New(); });
  }
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "IO test classes"; }
};
} // namespace

qorIOTestClassesFirst::qorIOTestClassesFirst()
{
  qorObjectFactory::UnRegisterAllFactories();
  EXPECT_EQ(qorFactorySingleton<qorIOTestFactory>::Initialize(), QOR_OK);
}

qorIOTestClassesFirst::~qorIOTestClassesFirst()
{
  qorTestRestartFactories();
  EXPECT_EQ(qorFactorySingleton<qorIOTestFactory>::Initialize(), QOR_OK);
}

qorResult qorTestItem::InternalStore(qorStorageElement *element)
{
  if (FailStore)
  {
    return QOR_ERROR;
  }
  EXPECT_EQ(element->StoreText("Name", Name.GetCStr()), QOR_OK);
  EXPECT_EQ(element->StoreDouble("Value", Value), QOR_OK);
  return QOR_OK;
}

qorResult qorTestItem::InternalRestore(qorStorageElement *element)
{
  if (element->RestoreTextByName("Name", Name) != QOR_OK || element->RestoreDouble("Value", Value) != QOR_OK)
  {
    return QOR_ERROR;
  }
  return Name == "fail" ? QOR_ERROR : QOR_OK;
}

void qorXMLStorageFixture::SetUp()
{
  m_Sandbox = std::make_unique<qorTestSandbox>();
  m_Folder = m_Sandbox->Root() / "work";
  fs::create_directories(m_Folder);
  EXPECT_EQ(qorFactorySingleton<qorIOTestFactory>::Initialize(), QOR_OK);
  qorMessageRecorder::Installed().Boxes.clear();

  m_Storage = qorXMLStorage::New();
  m_Storage->SetFileType("XDL");
  m_Storage->SetVersion("2.2");
  m_Storage->SetDocument(&m_Document);
  m_URL = (m_Folder / "doc.xdl").string();
  m_Storage->SetURL(m_URL.c_str());
}

void qorXMLStorageFixture::TearDown()
{
  m_Storage->Delete();
  m_Sandbox.reset();
}

int qorXMLStorageFixture::Write(std::function<qorResult(qorStorageElement *)> store)
{
  m_Document.OnStore = std::move(store);
  return m_Storage->Store();
}

int qorXMLStorageFixture::Read(std::function<qorResult(qorStorageElement *)> restore)
{
  m_Document.OnRestore = std::move(restore);
  return m_Storage->Restore();
}

std::string qorXMLStorageFixture::ReadFile(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void qorXMLStorageFixture::WriteFile(const fs::path &path, const std::string &content)
{
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> qorXMLStorageFixture::Boxes()
{
  std::vector<std::string> boxes;
  for (const auto &box : qorMessageRecorder::Installed().Boxes)
  {
    boxes.push_back(box.Message);
  }
  return boxes;
}

std::string qorXMLStorageFixture::XdlDocument(const std::string &body)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<XDL Version=\"2.2\">" +
         body + "</XDL>\n";
}
