#ifndef qorConfig_h
#define qorConfig_h

#include <memory>
#include <string>

class wxConfigBase;
class wxStandardPaths;

/**
  The application's configuration store: on Linux the text file "<application>.conf" in the
  user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), with read-only defaults from
  the system-wide file. Each call opens the store afresh and the returned object writes its
  changes back when it is destroyed, so callers on different threads never share one object.
*/
std::unique_ptr<wxConfigBase> qorOpenConfig();

/**
  Reads the whole number stored under `key` into `value` when it lies in [least, most]. The
  settings file is the user's to edit, so a missing key, or one holding anything else, leaves
  `value` as it is and answers false (a bad value is logged), and the caller writes its default.
*/
bool qorReadConfigInt(const wxConfigBase &config, const char *key, int &value, int least, int most);

/** The application's name, which names its configuration file and data folder. */
std::string qorGetApplicationName();

/** The GUI library's standard paths, set to the XDG layout the configuration store uses. */
wxStandardPaths &qorGetStandardPaths();

#endif
