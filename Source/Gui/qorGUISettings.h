#ifndef qorGUISettings_h
#define qorGUISettings_h

#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorString.h"

#include <wx/weakref.h>

#include <memory>

class qorGUI;
class wxConfigBase;

/**
  Base of a settings page: a label, a panel built on first request, a configuration object
  holding the page's values and a listener told of every change. Every event from the page
  reaches the listener and then flushes the configuration, so each change is on disk at
  once. Values are written to the user's configuration file; the system-wide file, when
  present, only supplies defaults.
*/
class qorGUISettings : public qorObserver
{
public:
  qorGUISettings(qorObserver *listener, const char *label);
  ~qorGUISettings() override;
  qorGUISettings(const qorGUISettings &) = delete;
  qorGUISettings &operator=(const qorGUISettings &) = delete;

  /** Passes the event to the listener, when there is one, then flushes the configuration. */
  void OnEvent(qorEventBase *event) override;

  /** The page's panel, built by `CreateGui` on the first call. */
  qorGUI *GetGui();

  /**
    Builds the panel into `m_Gui`, with the page as its listener; pages bind their rows to
    members that mirror their configuration values. The base adds one empty label row.
    The panel belongs to its parent window, not to the page.
  */
  virtual void CreateGui();

  /** Reads the page's values from the configuration and writes the defaults of missing keys. */
  virtual void InitializeSettings() {}

  const char *GetLabel() const { return m_Label.GetCStr(); }
  void SetListener(qorObserver *listener) { m_Listener = listener; }
  wxConfigBase *GetConfig() const { return m_Config.get(); }

protected:
  /** Null once the window holding the panel has destroyed it. */
  wxWeakRef<qorGUI> m_Gui;
  qorString m_Label;
  std::unique_ptr<wxConfigBase> m_Config;
  qorObserverPointer m_Listener;
};

#endif
