// Injected faults: each call name fails (or hands back null) exactly where
// its filters say, and nowhere else.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim_test_support.h"

namespace sim {
namespace {

using simtest::Hex;
using simtest::Ref;

// "ok", "null" (success without a result) or the failing HRESULT.
std::string Outcome(HRESULT hr, const void* result) {
    // A failure wins, so a failing call is reported by its HRESULT whatever it left in its output.
    if (FAILED(hr)) return Hex(hr);
    // Callers that read into a local (Count, State, DataFlow) pass that local's address, so on
    // success they always read "ok", never "null".
    return result == nullptr ? "null" : "ok";
}

// Expects enumeration to succeed, so rows that fault EnumAudioEndpoints use Enumerate. Positions
// are within the collection of the flow asked for: on the standard machine, position 3 of eAll and
// position 1 of eCapture are both c2.
Ref<IMMDeviceCollection> Collection(IMMDeviceEnumerator* enumerator, EDataFlow flow) {
    IMMDeviceCollection* collection = nullptr;
    EXPECT_EQ(enumerator->EnumAudioEndpoints(flow, DEVICE_STATEMASK_ALL, &collection), S_OK);
    return Ref<IMMDeviceCollection>(collection);
}

// Device is a stepping stone for the call under test; its Item is expected to succeed.
Ref<IMMDevice> Device(IMMDeviceEnumerator* enumerator, EDataFlow flow, UINT index) {
    IMMDevice* device = nullptr;
    EXPECT_EQ(Collection(enumerator, flow)->Item(index, &device), S_OK);
    return Ref<IMMDevice>(device);
}

// Reports the outcome of Item itself. `owned` takes the device so it is released when the helper
// returns.
std::string Item(IMMDeviceEnumerator* e, EDataFlow flow, UINT index) {
    IMMDevice* device = nullptr;
    const HRESULT hr = Collection(e, flow)->Item(index, &device);
    Ref<IMMDevice> owned(device);
    return Outcome(hr, device);
}

std::string Endpoint(IMMDeviceEnumerator* e, EDataFlow flow, UINT index) {
    void* endpoint = nullptr;
    // Only QueryInterface is under test here; the device comes from a fresh collection at `index`.
    const HRESULT hr = Device(e, flow, index)->QueryInterface(CoreAudio::kIidMMEndpoint, &endpoint);
    Ref<IUnknown> owned(static_cast<IMMEndpoint*>(endpoint));
    return Outcome(hr, endpoint);
}

std::string DataFlow(IMMDeviceEnumerator* e, EDataFlow flow, UINT index) {
    void* endpoint = nullptr;
    // Unlike Endpoint, the query must succeed, so only GetDataFlow's outcome is reported.
    EXPECT_EQ(Device(e, flow, index)->QueryInterface(CoreAudio::kIidMMEndpoint, &endpoint), S_OK);
    Ref<IMMEndpoint> owned(static_cast<IMMEndpoint*>(endpoint));
    EDataFlow got = eAll;
    const HRESULT hr = owned->GetDataFlow(&got);
    return Outcome(hr, &got);
}

std::string State(IMMDeviceEnumerator* e, EDataFlow flow, UINT index) {
    DWORD state = 0;
    const HRESULT hr = Device(e, flow, index)->GetState(&state);
    return Outcome(hr, &state);
}

// Takes the device itself, so a test can pass default endpoints, which have no collection
// position.
std::string Id(IMMDevice* device) {
    LPWSTR id = nullptr;
    const HRESULT hr = device->GetId(&id);
    const std::string outcome = Outcome(hr, id);
    // The ID string belongs to the caller and is freed whatever the outcome.
    CoTaskMemFree(id);
    return outcome;
}

std::string Store(IMMDeviceEnumerator* e, EDataFlow flow, UINT index) {
    IPropertyStore* store = nullptr;
    // The store is opened read-only; only OpenPropertyStore's outcome is reported.
    const HRESULT hr = Device(e, flow, index)->OpenPropertyStore(STGM_READ, &store);
    Ref<IPropertyStore> owned(store);
    return Outcome(hr, store);
}

// "text" for a VT_LPWSTR with text, "null" for one without, else the failure.
std::string Value(IMMDeviceEnumerator* e, EDataFlow flow, UINT index, const PROPERTYKEY& key) {
    IPropertyStore* store = nullptr;
    // Opening the store is expected to succeed, so only GetValue's outcome is reported.
    EXPECT_EQ(Device(e, flow, index)->OpenPropertyStore(STGM_READ, &store), S_OK);
    Ref<IPropertyStore> owned(store);
    PROPVARIANT value;
    const HRESULT hr = store->GetValue(key, &value);
    if (FAILED(hr)) return Hex(hr);
    // Even a "null" result must come as a VT_LPWSTR, only without its text.
    EXPECT_EQ(value.vt, VT_LPWSTR);
    const std::string outcome = value.pwszVal == nullptr ? "null" : "text";
    PropVariantClear(&value);
    return outcome;
}

std::string Default(IMMDeviceEnumerator* e, EDataFlow flow, ERole role) {
    IMMDevice* device = nullptr;
    // Calls the enumerator directly; no collection is involved, so the device has no position.
    const HRESULT hr = e->GetDefaultAudioEndpoint(flow, role, &device);
    Ref<IMMDevice> owned(device);
    return Outcome(hr, device);
}

std::string Count(IMMDeviceEnumerator* e, EDataFlow flow) {
    UINT count = 0;
    const HRESULT hr = Collection(e, flow)->GetCount(&count);
    return Outcome(hr, &count);
}

// Unlike Collection, does not expect success, so it can report an injected failure or null.
std::string Enumerate(IMMDeviceEnumerator* e, EDataFlow flow) {
    IMMDeviceCollection* collection = nullptr;
    const HRESULT hr = e->EnumAudioEndpoints(flow, DEVICE_STATEMASK_ALL, &collection);
    Ref<IMMDeviceCollection> owned(collection);
    return Outcome(hr, collection);
}

// `faults` is the JSON fault table given to StandardMachine; `expected` is the outcomes of `calls`
// joined by single spaces.
struct FaultCase {
    const char* name;
    const char* faults;
    // Makes some calls on a fresh enumerator and describes their outcomes.
    std::function<std::string(IMMDeviceEnumerator*)> calls;
    const char* expected;
};

// gtest prints a row by its name alone, not by its std::function.
void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

class FaultInjection : public simtest::MachineTest, public ::testing::WithParamInterface<FaultCase> {};

// Each row gets a fresh standard machine loaded with that row's faults.
TEST_P(FaultInjection, HitsOnlyTheMatchingCalls) {
    UseMachine(simtest::StandardMachine(GetParam().faults));
    EXPECT_EQ(GetParam().calls(Enumerator().get()), GetParam().expected);
}

// Standard machine, all states: render r1 r2 r3, capture c1 c2, both r1 r2 c1 c2 r3.
const FaultCase kFaultCases[] = {
    {"enumerate_by_flow", R"j([{"call": "IMMDeviceEnumerator::EnumAudioEndpoints", "hr": "0x80070005", "flow": "All"}])j",
     [](auto* e) { return Enumerate(e, eRender) + " " + Enumerate(e, eAll); }, "ok 0x80070005"},
    {"enumerate_null", R"j([{"call": "IMMDeviceEnumerator::EnumAudioEndpoints", "null": true}])j",
     [](auto* e) { return Enumerate(e, eCapture); }, "null"},
    {"count_by_flow", R"j([{"call": "IMMDeviceCollection::Count", "hr": "0x80004005", "flow": "Capture"}])j",
     [](auto* e) { return Count(e, eRender) + " " + Count(e, eCapture); }, "ok 0x80004005"},
    {"item_by_index", R"j([{"call": "IMMDeviceCollection::Item", "hr": "0x8007000E", "index": 1}])j",
     [](auto* e) { return Item(e, eAll, 0) + " " + Item(e, eAll, 1) + " " + Item(e, eCapture, 1); },
     "ok 0x8007000E 0x8007000E"},
    {"item_by_id_follows_the_endpoint",
     R"j([{"call": "IMMDeviceCollection::Item", "hr": "0x8007000E", "id": "c2"}])j",
     [](auto* e) { return Item(e, eAll, 3) + " " + Item(e, eCapture, 1) + " " + Item(e, eCapture, 0); },
     "0x8007000E 0x8007000E ok"},
    {"item_null", R"j([{"call": "IMMDeviceCollection::Item", "null": true, "index": 0}])j",
     [](auto* e) { return Item(e, eRender, 0) + " " + Item(e, eRender, 1); }, "null ok"},
    {"endpoint_query_by_flow", R"j([{"call": "IMMDevice::QueryInterface", "hr": "0x80004002", "flow": "Capture"}])j",
     [](auto* e) { return Endpoint(e, eAll, 0) + " " + Endpoint(e, eAll, 2); }, "ok 0x80004002"},
    {"endpoint_query_null", R"j([{"call": "IMMDevice::QueryInterface", "null": true}])j",
     [](auto* e) { return Endpoint(e, eRender, 0); }, "null"},
    {"data_flow_by_index_and_flow",
     R"j([{"call": "IMMEndpoint::GetDataFlow", "hr": "0x80004005", "index": 0, "flow": "Capture"}])j",
     [](auto* e) { return DataFlow(e, eRender, 0) + " " + DataFlow(e, eCapture, 0) + " " + DataFlow(e, eCapture, 1); },
     "ok 0x80004005 ok"},
    {"state_by_id", R"j([{"call": "IMMDevice::GetState", "hr": "0x88890004", "id": "r2"}])j",
     [](auto* e) { return State(e, eRender, 0) + " " + State(e, eRender, 1); }, "ok 0x88890004"},
    {"id_fails", R"j([{"call": "IMMDevice::GetId", "hr": "0x80070005", "index": 2}])j",
     [](auto* e) { return Id(Device(e, eRender, 1).get()) + " " + Id(Device(e, eRender, 2).get()); },
     "ok 0x80070005"},
    {"id_null", R"j([{"call": "IMMDevice::GetId", "null": true}])j",
     [](auto* e) { return Id(Device(e, eRender, 0).get()); }, "null"},
    {"store_fails_and_null",
     R"j([{"call": "IMMDevice::OpenPropertyStore", "hr": "0x80070002", "id": "r1"},
         {"call": "IMMDevice::OpenPropertyStore", "null": true, "id": "r2"}])j",
     [](auto* e) { return Store(e, eRender, 0) + " " + Store(e, eRender, 1) + " " + Store(e, eRender, 2); },
     "0x80070002 null ok"},
    {"value_by_key", R"j([{"call": "IPropertyStore::GetValue", "hr": "0x80004005", "key": "FriendlyName"}])j",
     [](auto* e) {
         // The fault names FriendlyName only, so the same store's DeviceDesc still reads as text.
         return Value(e, eRender, 0, CoreAudio::kPkeyFriendlyName) + " " +
                Value(e, eRender, 0, CoreAudio::kPkeyDeviceDesc);
     },
     "0x80004005 text"},
    {"value_null_text", R"j([{"call": "IPropertyStore::GetValue", "null": true, "key": "DeviceDesc", "index": 0}])j",
     [](auto* e) { return Value(e, eRender, 0, CoreAudio::kPkeyDeviceDesc); }, "null"},
    {"default_by_flow_and_role",
     R"j([{"call": "IMMDeviceEnumerator::GetDefaultAudioEndpoint", "hr": "0x80004005", "flow": "Render",
          "role": "Multimedia"}])j",
     [](auto* e) {
         // A fault with both a flow and a role hits only when both match: Render with Multimedia
         // fails; Render with Console and Capture with Communications do not.
         return Default(e, eRender, eConsole) + " " + Default(e, eRender, eMultimedia) + " " +
                Default(e, eCapture, eCommunications);
     },
     "ok 0x80004005 ok"},
    {"default_by_id", R"j([{"call": "IMMDeviceEnumerator::GetDefaultAudioEndpoint", "hr": "0x80004005", "id": "r1"}])j",
     [](auto* e) { return Default(e, eRender, eConsole) + " " + Default(e, eRender, eMultimedia); },
     "0x80004005 ok"},
    {"default_null", R"j([{"call": "IMMDeviceEnumerator::GetDefaultAudioEndpoint", "null": true}])j",
     [](auto* e) { return Default(e, eRender, eConsole); }, "null"},
    {"default_device_has_no_index",
     R"j([{"call": "IMMDevice::GetId", "hr": "0x80004005", "index": 0, "flow": "Render"},
         {"call": "IMMDevice::GetId", "hr": "0x80070005", "id": "c1"}])j",
     [](auto* e) {
         // Default endpoints have no position, so the index-0 Render fault misses the default
         // render device (r1) but hits r1 fetched at position 0. The "c1" id fault follows c1 into
         // the default capture device, giving "ok 0x80070005 0x80004005".
         IMMDevice* render = nullptr;
         IMMDevice* capture = nullptr;
         e->GetDefaultAudioEndpoint(eRender, eConsole, &render);
         e->GetDefaultAudioEndpoint(eCapture, eCommunications, &capture);
         // The defaults are taken only after both calls, and are released when the lambda returns.
         Ref<IMMDevice> ownedRender(render), ownedCapture(capture);
         return Id(render) + " " + Id(capture) + " " + Id(Device(e, eRender, 0).get());
     },
     "ok 0x80070005 0x80004005"},
    {"first_matching_entry_wins",
     R"j([{"call": "IMMDevice::GetState", "hr": "0x80000001", "index": 1},
         {"call": "IMMDevice::GetState", "hr": "0x80000002"}])j",
     [](auto* e) { return State(e, eRender, 1) + " " + State(e, eRender, 0); }, "0x80000001 0x80000002"},
    {"other_calls_untouched", R"j([{"call": "IMMDevice::GetState", "hr": "0x80004005"}])j",
     [](auto* e) {
         // A GetState fault with no filter touches no other call, so every step here still reads
         // "ok".
         return Item(e, eAll, 0) + " " + Endpoint(e, eAll, 0) + " " + Id(Device(e, eAll, 0).get()) + " " +
                Store(e, eAll, 0) + " " + Default(e, eRender, eConsole);
     },
     "ok ok ok ok ok"},
};

// Row names become test names, so each must be unique and valid as a gtest name.
INSTANTIATE_TEST_SUITE_P(Rows, FaultInjection, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Creates the class through IUnknown and runs it, as the endpoint layer does.
std::string CreateAndRun(const CLSID& clsid) {
    void* object = nullptr;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, CoreAudio::kIidUnknown, &object);
    // Stops on a failure or a null object, so OleRun runs only on an object that was created.
    if (FAILED(hr) || object == nullptr) return Outcome(hr, object);
    Ref<IUnknown> owned(static_cast<IUnknown*>(object));
    // The outcome is OleRun's; the object pointer only makes success read "ok".
    return Outcome(OleRun(owned.get()), object);
}

struct CreationCase {
    const char* name;
    const char* faults;
    // Each expected string lists three outcomes in the order that HitTheirClassOnly creates the
    // classes.
    const char* expected;  // MMDeviceEnumerator, CPolicyConfigVista, CPolicyConfig
};

void PrintTo(const CreationCase& row, std::ostream* out) { *out << row.name; }

class CreationFaults : public simtest::MachineTest, public ::testing::WithParamInterface<CreationCase> {};

// A fault on one class's creation must leave the other two classes' creation and run untouched.
TEST_P(CreationFaults, HitTheirClassOnly) {
    UseMachine(simtest::StandardMachine(GetParam().faults));
    const std::string outcomes = CreateAndRun(CoreAudio::kClsidMMDeviceEnumerator) + " " +
                                 CreateAndRun(CoreAudio::kClsidPolicyConfigVista) + " " +
                                 CreateAndRun(CoreAudio::kClsidPolicyConfig);
    EXPECT_EQ(outcomes, GetParam().expected);
}

// An OleRun fault without "class" hits all three classes; with "class" it hits only the class it
// names.
const CreationCase kCreationCases[] = {
    {"none", "[]", "ok ok ok"},
    {"enumerator_fails", R"j([{"call": "CoCreateInstance(MMDeviceEnumerator)", "hr": "0x80040154"}])j",
     "0x80040154 ok ok"},
    {"vista_policy_null", R"j([{"call": "CoCreateInstance(CPolicyConfigVista)", "null": true}])j", "ok null ok"},
    {"policy_fails", R"j([{"call": "CoCreateInstance(CPolicyConfig)", "hr": "0x80070005"}])j", "ok ok 0x80070005"},
    {"run_fails_everywhere", R"j([{"call": "OleRun", "hr": "0x80004005"}])j", "0x80004005 0x80004005 0x80004005"},
    {"run_fails_for_one_class", R"j([{"call": "OleRun", "hr": "0x80004005", "class": "CPolicyConfigVista"}])j",
     "ok 0x80004005 ok"},
};

INSTANTIATE_TEST_SUITE_P(Rows, CreationFaults, ::testing::ValuesIn(kCreationCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sim
