#ifndef qorInteractionFactory_h
#define qorInteractionFactory_h

#include "qorObjectFactory.h"
#include "qorResult.h"

#include <set>
#include <string>

class qorDevice;

/**
  The factory of input devices: device types are registered by type name with a readable
  description, the device manager makes devices by type name and the settings panel lists the
  types by description. One instance per process, made on first use and registered with the
  object factories.
*/
class qorInteractionFactory : public qorObjectFactory
{
  qorTypeMacro(qorInteractionFactory, qorObjectFactory);

public:
  /** The registered instance, made on the first call. */
  static qorInteractionFactory *GetInstance();
  /** Registers the instance unless the registry holds it; 1 when there is none. */
  static qorResult Initialize();

  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Factory for QOR Devices and Avatars"; }

  /** Registers a device type; a name registered twice is listed once. */
  void RegisterNewDevice(const char *typeName, const char *description, CreateFunction create);

  /** How many device types are registered. */
  int GetNumberOfDevices() const { return static_cast<int>(m_DeviceNames.size()); }
  /** The type name at `index` in ascending byte order; null outside the range. */
  const char *GetDeviceTypeName(int index) const;
  /** The description of a registered device type; null for any other name. */
  const char *GetDeviceDescription(const char *typeName);

  /** A new device of a type name from the object factories; null when none is made. */
  static qorDevice *CreateDeviceInstance(const char *typeName);

protected:
  qorInteractionFactory() = default;

  std::set<std::string> m_DeviceNames;
};

#endif
