#ifndef qorIOTestHelpers_h
#define qorIOTestHelpers_h

#include "qorReferenceCounted.h"
#include "qorStorable.h"
#include "qorStorageElement.h"
#include "qorTestSandbox.h"
#include "qorXMLStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

/** A document object whose store and restore are given by the test. */
class qorTestDocument : public qorStorable
{
public:
  qorResult InternalStore(qorStorageElement *element) override
  {
    return OnStore ? OnStore(element) : QOR_OK;
  }
  qorResult InternalRestore(qorStorageElement *element) override
  {
    ++Restores;
    return OnRestore ? OnRestore(element) : QOR_OK;
  }

  std::function<qorResult(qorStorageElement *)> OnStore;
  std::function<qorResult(qorStorageElement *)> OnRestore;
  int Restores = 0;
};

/** A storable object creatable by name ("qorTestItem"); the name "fail" fails its restore. */
class qorTestItem : public qorReferenceCounted, public qorStorable
{
  qorTypeMacro(qorTestItem, qorReferenceCounted);

public:
  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  qorString Name;
  double Value = 0;
  bool FailStore = false;
};

/** A framework object that cannot be stored ("qorTestPlainObject"). */
class qorTestPlainObject : public qorReferenceCounted
{
  qorTypeMacro(qorTestPlainObject, qorReferenceCounted);
};

/**
  While it lives the IO test classes are the only ones registered, so the stand-in for an
  upgraded item class answers before the node library's real one; afterwards the framework's
  factories are registered again as its start-up left them.
*/
class qorIOTestClassesFirst
{
public:
  qorIOTestClassesFirst();
  ~qorIOTestClassesFirst();
  qorIOTestClassesFirst(const qorIOTestClassesFirst &) = delete;
  qorIOTestClassesFirst &operator=(const qorIOTestClassesFirst &) = delete;
};

/**
  Writes a document that starts with `start` and is zeros from there to `size` bytes, sparse so
  it takes no disk space.
*/
void qorWriteZeroPaddedDocument(const std::filesystem::path &path,
                                const std::string &start,
                                off_t size);

/**
  Runs steps in a child process that gave up root's rights for those of the user "nobody" (its
  group, no other groups), so file permissions hold as they do for any user. Gives that user a
  working folder and a home of its own, removed at the end.
*/
class qorTestUnprivilegedChild
{
public:
  qorTestUnprivilegedChild();
  ~qorTestUnprivilegedChild();
  qorTestUnprivilegedChild(const qorTestUnprivilegedChild &) = delete;
  qorTestUnprivilegedChild &operator=(const qorTestUnprivilegedChild &) = delete;

  /** Why no such child can run here (not root, no user "nobody"); empty when it can. */
  const std::string &Unavailable() const { return m_Unavailable; }
  /** A folder of the user's, in the temporary folder. */
  const std::filesystem::path &Folder() const { return m_Folder; }
  /** Makes the user the owner of the file. */
  void GiveToUser(const std::filesystem::path &path) const;
  /**
    What `step` answered in the child, sent back through a pipe. A child that could not give up
    root's rights or did not end normally fails the test.
  */
  std::string Run(const std::function<std::string()> &step) const;

private:
  std::string m_Unavailable;
  std::filesystem::path m_Root;
  std::filesystem::path m_Folder;
  uid_t m_User = 0;
  gid_t m_Group = 0;
};

/**
  A fresh working folder in a sandbox for the user's folders, the test classes registered and an
  XML storage for "doc.xdl" in the folder with file type "XDL" and version "2.2".
*/
class qorXMLStorageFixture : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  /** Stores the document with the given store step; the storage's result. */
  int Write(std::function<qorResult(qorStorageElement *)> store);
  /** Restores the document with the given restore step; the storage's result. */
  int Read(std::function<qorResult(qorStorageElement *)> restore);

  static std::string ReadFile(const std::filesystem::path &path);
  static void WriteFile(const std::filesystem::path &path, const std::string &content);
  /** A whole project document whose root element holds `body`. */
  static std::string XdlDocument(const std::string &body);
  /** The message boxes shown so far. */
  static std::vector<std::string> Boxes();

  std::unique_ptr<qorTestSandbox> m_Sandbox;
  std::filesystem::path m_Folder;
  std::string m_URL;
  qorTestDocument m_Document;
  qorXMLStorage *m_Storage = nullptr;
};

#endif
