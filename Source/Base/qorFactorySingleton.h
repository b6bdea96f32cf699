#ifndef qorFactorySingleton_h
#define qorFactorySingleton_h

#include "qorObjectFactory.h"
#include "qorResult.h"
#include "qorSmartPointer.h"

/**
  The one instance of the factory class T: made by the first call (safe against concurrent
  first calls), held until the process exits, and registered with the object factories
  whenever the registry lacks it, so it stays valid and registered even after every factory
  was unregistered. The framework's factory singletons are all made this way:
  `T::GetInstance()` returns `qorFactorySingleton<T>::GetInstance()`.
*/
template<class T>
class qorFactorySingleton
{
public:
  /** The registered instance; null only after it was released at exit. */
  static T *GetInstance()
  {
    T *factory = Held().Get();
    qorObjectFactory::RegisterFactoryOnce(factory);
    return factory;
  }

  /** QOR_OK when the instance is registered, QOR_ERROR when there is none. */
  static qorResult Initialize() { return GetInstance() ? QOR_OK : QOR_ERROR; }

private:
  static qorSmartPointer<T> &Held()
  {
    static qorSmartPointer<T> instance(T::New());
    return instance;
  }
};

#endif
