/*
 * Turns attribution calls into records and keeps them in one process-wide state behind one mutex.
 * The session, registration, revenue and event calls fill in a record of their kind and hand it to
 * Record, which stamps, numbers and keeps it. The component itself only maintains `instance`; the
 * static calls work without one.
 */
#include "platform/attribution/attribution_sdk.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "engine/log/log.h"
#include "engine/store/store_on_first_use.h"
#include "platform/attribution/attribution_store.h"
#include "platform/services/process_singleton.h"
#include "platform/services/thread_label.h"

Handle<AttributionSdk> AttributionSdk::instance;

namespace {

struct ServiceState {
  std::mutex mutex;
  AttributionConfig config;
  StoreOnFirstUse<AttributionStore> store;
  std::vector<AttributionRecord> records;
  bool initialized = false;
};

ServiceState& State() {
  return ProcessSingleton<ServiceState>::Get();
}

double UnixNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Time and thread label are taken before the lock, so waiting for another caller does not shift
// them. The caller must not hold the state's mutex, because it is locked here.
void Record(AttributionRecord record) {
  record.time = UnixNow();
  record.thread = CurrentThreadLabel();
  ServiceState& s = State();
  std::lock_guard lock(s.mutex);
  // The number follows from the list's size under the lock: with two records kept, the next gets
  // 3. The store numbers journaled records itself, continuing after the highest id in its file.
  record.id = static_cast<std::int64_t>(s.records.size()) + 1;
  if (AttributionStore* store = s.store.Get()) store->Append(record);
  s.records.push_back(std::move(record));
}

}  // namespace

void AttributionSdk::Awake() {
  instance = this;
}

void AttributionSdk::OnDestroy() {
  // A component destroyed after another one awoke leaves the newer one's handle alone.
  if (instance.Get() == this || !instance) instance.Reset();
}

void AttributionSdk::Configure(AttributionConfig config) {
  ServiceState& s = State();
  std::lock_guard lock(s.mutex);
  s.store = {};  // closed before the same file may be opened again
  s.records.clear();
  s.initialized = false;
  if (!config.dataDirectory.empty())
    s.store = StoreOnFirstUse<AttributionStore>(config.dataDirectory / AttributionStore::FileName);
  s.config = std::move(config);
}

void AttributionSdk::Shutdown() {
  ServiceState& s = State();
  std::lock_guard lock(s.mutex);
  s.store = {};
}

void AttributionSdk::OpenStore() {
  ServiceState& s = State();
  std::lock_guard lock(s.mutex);
  s.store.Get();
}

void AttributionSdk::Initialize(const std::string& apiKey, const std::string& secretKey) {
  {
    // This block ends before Record runs: Record locks the same mutex, which is not recursive.
    ServiceState& s = State();
    std::lock_guard lock(s.mutex);
    if (apiKey.empty()) Debug::LogWarning("attribution: initialised without an API key");
    if (secretKey.empty()) Debug::LogWarning("attribution: initialised without a secret key");
    s.initialized = true;
  }
  AttributionRecord record;
  record.kind = AttributionRecordKind::Session;
  Record(std::move(record));
}

bool AttributionSdk::IsInitialized() {
  ServiceState& s = State();
  std::lock_guard lock(s.mutex);
  return s.initialized;
}

void AttributionSdk::RegisterForAdNetworkAttribution() {
  AttributionRecord record;
  record.kind = AttributionRecordKind::Registration;
  Record(std::move(record));
}

void AttributionSdk::AdRevenue(const AttributionAdData& data) {
  AttributionRecord record;
  record.kind = AttributionRecordKind::AdRevenue;
  record.ad = data;
  Record(std::move(record));
}

void AttributionSdk::Event(const std::string& name) {
  AttributionRecord record;
  record.kind = AttributionRecordKind::Event;
  record.name = name;
  Record(std::move(record));
}

std::vector<AttributionRecord> AttributionSdk::Records() {
  ServiceState& s = State();
  std::lock_guard lock(s.mutex);
  return s.records;
}

std::filesystem::path AttributionSdk::StorePath() {
  ServiceState& s = State();
  std::lock_guard lock(s.mutex);
  AttributionStore* store = s.store.Get();
  // A store object can exist although its file could not be used, hence the check of IsOpen.
  return store && store->IsOpen() ? s.store.Path() : std::filesystem::path();
}
