#ifndef qorInteractionTestHelpers_h
#define qorInteractionTestHelpers_h

#include "qorAgent.h"
#include "qorDevice.h"
#include "qorEventInteraction.h"
#include "qorInteractor.h"
#include "qorObserver.h"
#include "qorStorable.h"
#include "qorTestSandbox.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class qorXMLStorage;

/**
  Keeps what it hears: sender, id, the channel the event had while delivered, its data, the
  thread it arrived on and, for interaction events, their payload. Safe from any thread.
*/
class qorInteractionRecorder : public qorObserver
{
public:
  struct Record
  {
    void *Sender = nullptr;
    int Id = 0;
    int Channel = 0;
    void *Data = nullptr;
    std::thread::id Thread;
    /** The argument of a GUI event. */
    long Arg = 0;
    bool Interaction = false;
    int Button = 0;
    int Modifiers = 0;
    int Key = 0;
    double X = 0;
    double Y = 0;
    bool PositionSet = false;
    qorMatrix *Matrix = nullptr;
  };

  void OnEvent(qorEventBase *event) override;

  std::vector<Record> Events();
  /** The ids heard, in order. */
  std::vector<int> Ids();
  /** How many events with the id were heard. */
  int Count(int id);
  void Clear();

  /** Run on every event after it is recorded. */
  std::function<void(qorEventBase *)> OnHeard;

private:
  std::mutex m_Mutex;
  std::vector<Record> m_Events;
};

/** An agent whose start can be made to fail; counts its starts and stops. */
class qorInteractionTestAgent : public qorAgent
{
  qorTypeMacro(qorInteractionTestAgent, qorAgent);

public:
  int StartUpResult = 0;
  int StartUps = 0;
  int Shutdowns = 0;

protected:
  int StartUp() override
  {
    ++StartUps;
    return StartUpResult;
  }
  void Shutdown() override { ++Shutdowns; }
};

/** The interactor base made concrete; counts its starts. */
class qorInteractionTestInteractor : public qorInteractor
{
  qorTypeMacro(qorInteractionTestInteractor, qorInteractor);

public:
  int StartUps = 0;
  int Shutdowns = 0;

protected:
  int StartUp() override
  {
    ++StartUps;
    return 0;
  }
  void Shutdown() override { ++Shutdowns; }
};

/**
  A device with a worker thread ("qorInteractionTestDevice"): what its queue dispatches to it
  is recorded with the thread it was handled on; its start can be made to fail.
*/
class qorInteractionTestDevice : public qorDevice
{
  qorTypeMacro(qorInteractionTestDevice, qorDevice);

public:
  void OnEvent(qorEventBase *event) override;

  qorInteractionRecorder Handled;
  int StartUpResult = 0;

protected:
  int StartUp() override;
};

/** A storable class registered with the object factories that is no device; counts makes. */
class qorInteractionTestPlain
  : public qorReferenceCounted
  , public qorStorable
{
  qorTypeMacro(qorInteractionTestPlain, qorReferenceCounted);

public:
  qorInteractionTestPlain() { ++Made; }
  qorResult InternalStore(qorStorageElement *) override { return QOR_OK; }
  qorResult InternalRestore(qorStorageElement *) override { return QOR_OK; }

  static std::atomic<int> Made;
};

/**
  Registers the mouse and the test device as device types (once per process, as the program
  registers its types once) and the plain class as an object that is no device.
*/
void qorRegisterInteractionTestTypes();

/**
  An interaction settings file ("MIS", version "2.0") in a private folder, whose root element
  the test writes and reads through functions.
*/
class qorInteractionSettingsFile : public qorStorable
{
public:
  qorInteractionSettingsFile();
  ~qorInteractionSettingsFile() override;

  /** Writes the file with `store` filling the root element; the storage's result. */
  int Store(std::function<qorResult(qorStorageElement *)> store);
  /** Reads the file with `restore` reading the root element; the storage's result. */
  int Restore(std::function<qorResult(qorStorageElement *)> restore);

  /** The file's text. */
  std::string Text() const;
  /** A settings file whose root element holds `body`. */
  void SetBody(const std::string &body);

  qorResult InternalStore(qorStorageElement *element) override { return m_Store(element); }
  qorResult InternalRestore(qorStorageElement *element) override { return m_Restore(element); }

private:
  qorTestSandbox m_Sandbox;
  std::string m_Path;
  std::unique_ptr<qorXMLStorage> m_Storage;
  std::function<qorResult(qorStorageElement *)> m_Store;
  std::function<qorResult(qorStorageElement *)> m_Restore;
};

#endif
