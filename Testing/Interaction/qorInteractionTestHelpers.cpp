/*
 * Implements the interaction test helpers. The recorder copies each event it hears into a record
 * under a mutex, then calls an optional hook. The test device records each event before its base
 * handles it, and its start can be made to fail. The registration function puts the test types
 * into the factory's shared instance. The settings file runs an XML storage whose store and
 * restore call back into functions given with each call.
 */
#include "qorInteractionTestHelpers.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorInteractionFactory.h"
#include "qorTestFiles.h"
#include "qorXMLStorage.h"

// Shared by all tests in the process, so tests compare it before and after an action rather than
// with a fixed number.
std::atomic<int> qorInteractionTestPlain::Made{ 0 };

// Values are copied out while the event is being delivered. Arg is filled only for qorEvent, and
// the interaction fields only for qorEventInteraction; otherwise they keep their defaults.
void qorInteractionRecorder::OnEvent(qorEventBase *event)
{
  Record record;
  record.Sender = event->GetSender();
  record.Id = event->GetId();
  record.Channel = event->GetChannel();
  record.Data = event->GetData();
  record.Thread = std::this_thread::get_id();
  if (auto *e = qorEvent::SafeDownCast(event))
  {
    record.Arg = e->GetArg();
  }
  if (auto *e = dynamic_cast<qorEventInteraction *>(event))
  {
    record.Interaction = true;
    record.Button = e->GetButton();
    record.Modifiers = e->GetModifiers();
    record.Key = e->GetKey();
    record.X = e->GetX();
    record.Y = e->GetY();
    record.PositionSet = e->Is2DPositionSet();
    record.Matrix = e->GetMatrix();
  }
  {
    // The lock covers only the append. OnHeard runs outside it, so a hook may call Events or Count
    // without deadlocking.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Events.push_back(record);
  }
  if (OnHeard)
  {
    OnHeard(event);
  }
}

// Returns a copy made under the lock, so callers such as Ids and Count read it without holding the
// mutex while other threads keep recording.
std::vector<qorInteractionRecorder::Record> qorInteractionRecorder::Events()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Events;
}

std::vector<int> qorInteractionRecorder::Ids()
{
  std::vector<int> ids;
  for (const Record &record : Events())
  {
    ids.push_back(record.Id);
  }
  return ids;
}

int qorInteractionRecorder::Count(int id)
{
  int count = 0;
  for (const Record &record : Events())
  {
    count += record.Id == id ? 1 : 0;
  }
  return count;
}

void qorInteractionRecorder::Clear()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Events.clear();
}

void qorInteractionTestDevice::OnEvent(qorEventBase *event)
{
  // Recording first means the event is kept even if the base handling changes its state.
  Handled.OnEvent(event);
  qorDevice::OnEvent(event);
}

int qorInteractionTestDevice::StartUp()
{
  // A nonzero StartUpResult is returned without running the base start-up at all.
  if (StartUpResult != 0)
  {
    return StartUpResult;
  }
  return qorDevice::StartUp();
}

void qorRegisterInteractionTestTypes()
{
  qorInteractionFactory *factory = qorInteractionFactory::GetInstance();
  // An interaction manager registers the mouse on its own: it says nothing of the test types.
  if (!factory->GetDeviceDescription("qorDeviceButtonsPadMouse"))
  {
    factory->RegisterNewDevice("qorDeviceButtonsPadMouse",
                               "Mouse",
                               []() -> qorObject * { return qorDeviceButtonsPadMouse::New(); });
  }
  // The test device is registered last with the plain type, so finding it means everything is
  // already registered; returning keeps the registrations to one each.
  if (factory->GetDeviceDescription("qorInteractionTestDevice"))
  {
    return;
  }
  factory->RegisterNewDevice("qorInteractionTestDevice",
                             "Test Device",
                             []() -> qorObject * { return qorInteractionTestDevice::New(); });
  factory->RegisterNewObject("qorInteractionTestPlain",
                             "Not a device",
                             []() -> qorObject * { return qorInteractionTestPlain::New(); });
}

// m_Sandbox is declared before m_Path, so the folder already exists when the path is built from
// it.
qorInteractionSettingsFile::qorInteractionSettingsFile()
  : m_Path((m_Sandbox.Root() / "settings.xml").string())
  , m_Storage(qorXMLStorage::New())
{
  m_Storage->SetFileType("MIS");
  m_Storage->SetVersion("2.0");
  // The storage calls this object's InternalStore and InternalRestore, which forward to whichever
  // function the last Store or Restore call set.
  m_Storage->SetDocument(this);
  m_Storage->SetURL(m_Path.c_str());
}

qorInteractionSettingsFile::~qorInteractionSettingsFile() = default;

int qorInteractionSettingsFile::Store(std::function<qorResult(qorStorageElement *)> store)
{
  // The function must be set before the storage runs, since the storage calls back into it during
  // Store.
  m_Store = std::move(store);
  return m_Storage->Store();
}

int qorInteractionSettingsFile::Restore(std::function<qorResult(qorStorageElement *)> restore)
{
  m_Restore = std::move(restore);
  return m_Storage->Restore();
}

std::string qorInteractionSettingsFile::Text() const
{
  return qorReadFile(m_Path);
}

void qorInteractionSettingsFile::SetBody(const std::string &body)
{
  // Writes raw text, bypassing the storage, with the same MIS file type and 2.0 version the
  // constructor gives the storage, so Restore accepts it.
  qorWriteFile(m_Path,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MIS Version=\"2.0\">" + body +
                 "</MIS>\n");
}
