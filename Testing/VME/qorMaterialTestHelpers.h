#ifndef qorMaterialTestHelpers_h
#define qorMaterialTestHelpers_h

#include "qorAttribute.h"
#include "qorStorageElement.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"
#include "qorXMLStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/** A document whose root element holds one attribute, in a file of a user-folder sandbox. */
class qorMaterialStorageTest : public ::testing::Test
{
protected:
  /** Stores or restores through the callbacks the test sets. */
  class Document : public qorStorable
  {
  public:
    qorResult InternalStore(qorStorageElement *element) override { return OnStore(element); }
    qorResult InternalRestore(qorStorageElement *element) override { return OnRestore(element); }
    std::function<qorResult(qorStorageElement *)> OnStore;
    std::function<qorResult(qorStorageElement *)> OnRestore;
  };

  void SetUp() override
  {
    ASSERT_TRUE(qorXMLStorage::InitializeXMLLibrary());
    m_Sandbox = std::make_unique<qorTestSandbox>();
    m_File = m_Sandbox->Root() / "material.xml";
  }

  /** Writes the attribute into the root element; the attribute's store result. */
  qorResult Store(qorAttribute *attribute)
  {
    qorResult result = QOR_ERROR;
    Document document;
    document.OnStore = [&](qorStorageElement *root)
    {
      result = attribute->Store(root);
      return result;
    };
    qorXMLStorage storage;
    storage.SetURL(m_File.string().c_str());
    storage.SetFileType("Material");
    storage.SetVersion("2.2");
    storage.SetDocument(&document);
    EXPECT_EQ(storage.Store(), 0);
    return result;
  }

  /** Reads the attribute back from the file; the attribute's restore result. */
  qorResult Restore(qorAttribute *attribute)
  {
    qorResult result = QOR_ERROR;
    Document document;
    document.OnRestore = [&](qorStorageElement *root)
    {
      m_Keys.clear();
      for (qorStorageElement *child : root->GetChildren())
      {
        m_Keys.push_back(child->GetName());
      }
      result = attribute->Restore(root);
      return QOR_OK;
    };
    qorXMLStorage storage;
    storage.SetURL(m_File.string().c_str());
    storage.SetFileType("Material");
    storage.SetVersion("2.2");
    storage.SetDocument(&document);
    EXPECT_EQ(storage.Restore(), 0);
    return result;
  }

  /** The names of the stored elements in document order, as the last restore met them. */
  const std::vector<std::string> &Keys() const { return m_Keys; }

  /** The stored text of the first element named `key` ("" when there is none). */
  std::string Value(const std::string &key) const
  {
    const std::string text = qorReadFile(m_File);
    const std::string open = "<" + key + ">";
    const size_t start = text.find(open);
    if (start == std::string::npos)
    {
      return "";
    }
    const size_t end = text.find("</" + key + ">", start);
    return text.substr(start + open.size(), end - start - open.size());
  }

  /** Replaces the first occurrence of `what` in the stored file. */
  void EditFile(const std::string &what, const std::string &with)
  {
    std::string text = qorReadFile(m_File);
    const size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
    qorWriteFile(m_File, text);
  }

  std::unique_ptr<qorTestSandbox> m_Sandbox;
  std::filesystem::path m_File;
  std::vector<std::string> m_Keys;
};

#endif
