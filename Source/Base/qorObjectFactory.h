#ifndef qorObjectFactory_h
#define qorObjectFactory_h

#include "qorReferenceCounted.h"
#include "qorSmartPointer.h"

#include <list>
#include <map>
#include <string>

/** The framework version every factory is compared with when it is registered. */
#define QOR_SOURCE_VERSION                                                                      \
  "qor version 2.2.0, qor source $Revision: 1.4 $, $Date: 2005-02-20 23:33:19 $ (GMT)"

/**
  Registry of classes creatable by type name. Concrete factories register their classes
  (`RegisterNewObject`) and are themselves registered in one process-wide list that
  `CreateInstance` asks in order. Plug-in factories come from the shared libraries (".so")
  found in the ';'-separated folders of the environment variable QOR_AUTOLOAD_PATH; each
  exports `extern "C" qorObjectFactory *qorLoad()`. One lock guards the registry and the
  factories' entries, so any thread may register and create; creators run under it and must
  not wait for another thread that uses the registry.
*/
class qorObjectFactory : public qorReferenceCounted
{
  qorAbstractTypeMacro(qorObjectFactory, qorReferenceCounted);

public:
  using CreateFunction = qorObject *(*)();

  /** One way of making a class: what is made, how it is shown and how it is created. */
  struct OverrideInformation
  {
    std::string m_Description;
    std::string m_OverrideWithName;
    bool m_EnabledFlag = true;
    CreateFunction m_CreateObject = nullptr;
    qorSmartPointer<qorReferenceCounted> m_ExtraObject;
  };

  ~qorObjectFactory() override;

  /** The framework version text the factory was built against. */
  virtual const char *GetFrameworkVersion() const = 0;
  /** A readable description of the factory. */
  virtual const char *GetDescription() const = 0;

  ///@{
  /** One element per override entry, in class-name order. */
  virtual std::list<std::string> GetClassOverrideNames();
  virtual std::list<std::string> GetClassOverrideWithNames();
  virtual std::list<std::string> GetClassOverrideDescriptions();
  virtual std::list<bool> GetEnableFlags();
  ///@}

  /** Sets the flag of every entry registered under both names. */
  virtual void SetEnableFlag(bool flag, const char *className, const char *overrideClassName);
  /** The flag of the entry with both names; false when there is none. */
  virtual bool GetEnableFlag(const char *className, const char *overrideClassName);
  /** Clears the flag of every entry of the class. */
  virtual void Disable(const char *className);
  /** What the first entry of the class makes (whatever its flag); null when unknown. */
  virtual qorObject *CreateObject(const char *className);

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** Adds an entry after those already under the class name; holds a reference on `extra`. */
  void RegisterOverride(const char *className, const char *overrideClassName,
    const char *description, bool enableFlag, CreateFunction createFunction,
    qorReferenceCounted *extra = nullptr);
  /** Registers a class that makes itself, enabled. */
  void RegisterNewObject(const char *className, const char *description,
    CreateFunction createFunction, qorReferenceCounted *extra = nullptr);
  /** The description of the first entry of the class; "" when there is none. */
  const char *GetClassDescription(const char *className);

  const std::string &GetLibraryPath() const { return m_LibraryPath; }

  /**
    A new object from the first registered factory that knows the class, the program's own
    factories before those of plug-ins; null otherwise.
  */
  static qorObject *CreateInstance(const char *className);
  /** Whether `CreateInstance` finds a factory that makes the class; nothing is made. */
  static bool IsRegistered(const char *className);
  /**
    Appends a factory to the registry (warning, but still registered, on a version mismatch;
    plug-ins of another version are not loaded at all).
  */
  static void RegisterFactory(qorObjectFactory *factory);
  /** Registers the factory unless the registry holds it already (null: nothing happens). */
  static void RegisterFactoryOnce(qorObjectFactory *factory);
  /** Releases every factory and discards the registry; runs at process exit. */
  static void UnRegisterAllFactories();
  /** Creates the registry and loads the plug-in factories, once. */
  static void Initialize();
  /** The registered factories in registry order (empty before `Initialize`). */
  static std::list<qorObjectFactory *> GetRegisteredFactories();
  /** The folder and the file name joined by one '/'. */
  static std::string CreateFullPath(const std::string &folder, const std::string &name);

protected:
  qorObjectFactory() = default;

  static void LoadDynamicFactories();
  static void LoadLibrariesInPath(const std::string &folder);
  /** A folder or library of the user or the system that nobody else may write; else logged. */
  static bool IsTrustedPluginPath(const std::string &path, bool folder);
  static bool HasFrameworkVersion(qorObjectFactory *factory);
  /** A 64-bit shared library whose loaded segments all lie within the file. */
  static bool IsWholeLibrary(const std::string &path);
  /** Logs that the factory was built against another framework version. */
  static void WarnOfVersion(qorObjectFactory *factory);

  std::multimap<std::string, OverrideInformation> m_OverrideMap;
  void *m_LibraryHandle = nullptr;
  std::string m_LibraryPath;
};

#endif
