#ifndef qorVMEFactory_h
#define qorVMEFactory_h

#include "qorObjectFactory.h"
#include "qorResult.h"

/**
  The registry of the framework's node, data-item and attribute classes by type name: the
  storage rebuilds a project through it, and its descriptions are the readable names of the
  node types. A process-wide singleton registered with the object factories. A node type is
  registered once in the process, with the first node factory that registers it; its tree
  picture is given to the picture factory when that was started first.
*/
class qorVMEFactory : public qorObjectFactory
{
  qorTypeMacro(qorVMEFactory, qorObjectFactory);

public:
  /**
    The singleton (`qorFactorySingleton`), made on the first call and registered with the
    object factories whenever the registry lacks it.
  */
  static qorVMEFactory *GetInstance();
  /** Registers the singleton unless the registry holds it; QOR_ERROR when there is none. */
  static qorResult Initialize();

  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Factory for QOR VMEs"; }

  /** Registers the node class unless some node factory registered that name already. */
  void RegisterNewVME(const char *typeName, const char *description, CreateFunction create);

protected:
  qorVMEFactory();

private:
  /** Registers the node class, and its picture once the pictures are initialised. */
  void RegisterNode(const char *typeName,
                    const char *description,
                    CreateFunction create,
                    const char *const *icon);
};

#endif
