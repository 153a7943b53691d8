// Enumeration, devices, property values and default endpoints of a
// simulated machine, driven through CoCreateInstance and the COM interfaces.
#include <gtest/gtest.h>

#include <string>

#include "sim_test_support.h"

namespace sim {
namespace {

using simtest::IdsOf;
using simtest::kNotFound;
using simtest::Ref;
using simtest::TakeString;


// Each test starts from the standard machine, so rows and indexes below refer to its r1, r2, r3,
// c1 and c2.
class SimEnumeration : public simtest::MachineTest {
protected:
    void SetUp() override { UseMachine(simtest::StandardMachine()); }

    // Enumerates with every state bit set, so the index also counts unplugged, disabled and hidden
    // endpoints. The collection is released here, and the device's only reference is handed to the
    // Ref.
    Ref<IMMDevice> DeviceAt(EDataFlow flow, UINT index) {
        IMMDeviceCollection* collection = nullptr;
        EXPECT_EQ(Enumerator()->EnumAudioEndpoints(flow, DEVICE_STATEMASK_ALL, &collection), S_OK);
        IMMDevice* device = nullptr;
        EXPECT_EQ(collection->Item(index, &device), S_OK);
        collection->Release();
        return Ref<IMMDevice>(device);
    }
};

// One filter case: `ids` lists the expected endpoint IDs separated by spaces, in collection order.
struct Filter {
    const char* name;
    EDataFlow flow;
    DWORD mask;
    const wchar_t* ids;
};

// Lets gtest print a failing row by its name instead of its bytes.
void PrintTo(const Filter& row, std::ostream* out) { *out << row.name; }

class SimEnumerationFilter : public SimEnumeration, public ::testing::WithParamInterface<Filter> {};

TEST_P(SimEnumerationFilter, ReturnsMatchingEndpointsInFileOrder) {
    IMMDeviceCollection* collection = nullptr;
    ASSERT_EQ(Enumerator()->EnumAudioEndpoints(GetParam().flow, GetParam().mask, &collection), S_OK);
    EXPECT_EQ(IdsOf(collection), GetParam().ids);
    collection->Release();
}

// The standard machine's endpoints, read back from these rows: r1 is active, r2 unplugged, r3
// disabled, c1 active but hidden, and c2 not present or unplugged. The order r1 r2 c1 c2 r3 is
// file order.
const Filter kFilters[] = {
    {"render_active", eRender, DEVICE_STATE_ACTIVE, L"r1"},
    {"render_all_states", eRender, DEVICE_STATEMASK_ALL, L"r1 r2 r3"},
    {"render_unplugged_or_disabled", eRender, DEVICE_STATE_UNPLUGGED | DEVICE_STATE_DISABLED, L"r2 r3"},
    {"capture_active_leaves_out_hidden", eCapture, DEVICE_STATE_ACTIVE, L""},
    {"capture_disabled_finds_hidden", eCapture, DEVICE_STATE_DISABLED, L"c1"},
    {"both_flows_all_states", eAll, DEVICE_STATEMASK_ALL, L"r1 r2 c1 c2 r3"},
    {"both_flows_not_present_or_unplugged", eAll, DEVICE_STATE_NOTPRESENT | DEVICE_STATE_UNPLUGGED, L"r2 c2"},
    {"empty_mask", eAll, 0, L""},
};

INSTANTIATE_TEST_SUITE_P(Rows, SimEnumerationFilter, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimEnumeration, DeviceReportsFlowStateAndIdAndAnswersItsInterfaces) {
    // c1 is stored as active, but because it is hidden it reports DEVICE_STATE_DISABLED.
    auto device = DeviceAt(eCapture, 0);  // c1, active but hidden
    DWORD state = 0;
    EXPECT_EQ(device->GetState(&state), S_OK);
    EXPECT_EQ(state, DEVICE_STATE_DISABLED);
    LPWSTR id = nullptr;
    EXPECT_EQ(device->GetId(&id), S_OK);
    EXPECT_EQ(TakeString(id), L"c1");

    void* endpoint = nullptr;
    ASSERT_EQ(device->QueryInterface(CoreAudio::kIidMMEndpoint, &endpoint), S_OK);
    // Starting from eRender means the check can only pass if GetDataFlow really writes eCapture.
    EDataFlow flow = eRender;
    EXPECT_EQ(static_cast<IMMEndpoint*>(endpoint)->GetDataFlow(&flow), S_OK);
    EXPECT_EQ(flow, eCapture);
    static_cast<IMMEndpoint*>(endpoint)->Release();

    void* unknown = nullptr;
    ASSERT_EQ(device->QueryInterface(CoreAudio::kIidUnknown, &unknown), S_OK);
    // IUnknown must come back as the device's own IUnknown pointer, which COM identity requires.
    EXPECT_EQ(unknown, static_cast<IUnknown*>(device.get()));
    static_cast<IUnknown*>(unknown)->Release();
    // A non-null start value shows that a refused query clears the out pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(device->QueryInterface(CoreAudio::kIidMMDeviceEnumerator, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(SimEnumeration, PropertiesReadAsTextNumberOrEmpty) {
    auto device = DeviceAt(eRender, 0);  // r1
    IPropertyStore* store = nullptr;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store), S_OK);
    PROPVARIANT value;
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &value), S_OK);
    ASSERT_EQ(value.vt, VT_LPWSTR);
    EXPECT_STREQ(value.pwszVal, L"Speakers (USB)");
    PropVariantClear(&value);
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyDeviceClassIconPath, &value), S_OK);
    EXPECT_EQ(value.vt, VT_UI4);
    EXPECT_EQ(value.ulVal, 7u);
    // A key in a known format but with an unknown property id still succeeds, with an empty value.
    const PROPERTYKEY unknownKey = {CoreAudio::kDevicePropertiesFormat, 99};
    ASSERT_EQ(store->GetValue(unknownKey, &value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
    store->Release();

    auto headphones = DeviceAt(eRender, 1);  // r2: DeviceDesc null, no GUID
    ASSERT_EQ(headphones->OpenPropertyStore(STGM_READ, &store), S_OK);
    for (const PROPERTYKEY* key : {&CoreAudio::kPkeyDeviceDesc, &CoreAudio::kPkeyAudioEndpointGuid}) {
        // Setting vt beforehand shows that GetValue itself writes VT_EMPTY rather than leaving the
        // old type.
        value.vt = VT_UI4;
        ASSERT_EQ(store->GetValue(*key, &value), S_OK);
        EXPECT_EQ(value.vt, VT_EMPTY);
    }
    store->Release();

    auto microphone = DeviceAt(eCapture, 0);  // c1: name beyond the BMP
    ASSERT_EQ(microphone->OpenPropertyStore(STGM_READ, &store), S_OK);
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &value), S_OK);
    ASSERT_EQ(value.vt, VT_LPWSTR);
    // The friendly name holds a character beyond the BMP, which must come through the wide string
    // intact.
    EXPECT_STREQ(value.pwszVal, L"Mikrofon \u00e9\u4e2d \U0001F3A4");
    PropVariantClear(&value);
    store->Release();
}

// A null `id` means the call must fail and leave the device pointer null.
struct DefaultCase {
    const char* name;
    EDataFlow flow;
    ERole role;
    HRESULT hr;
    const wchar_t* id;
};

void PrintTo(const DefaultCase& row, std::ostream* out) { *out << row.name; }

class SimDefaults : public SimEnumeration, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(SimDefaults, ReturnTheNamedEndpointOrFail) {
    // A non-null start value shows that failures clear the out pointer.
    IMMDevice* device = reinterpret_cast<IMMDevice*>(1);
    EXPECT_EQ(Enumerator()->GetDefaultAudioEndpoint(GetParam().flow, GetParam().role, &device), GetParam().hr);
    if (GetParam().id == nullptr) {
        EXPECT_EQ(device, nullptr);
        return;
    }
    ASSERT_NE(device, nullptr);
    LPWSTR id = nullptr;
    EXPECT_EQ(device->GetId(&id), S_OK);
    EXPECT_EQ(TakeString(id), GetParam().id);
    device->Release();
}

// Defaults ignore device state: unplugged r2 and hidden c1 are still returned. The machine sets no
// render Communications default, so that row gets kNotFound.
const DefaultCase kDefaults[] = {
    {"render_console", eRender, eConsole, S_OK, L"r1"},
    {"render_multimedia_unplugged_still_returned", eRender, eMultimedia, S_OK, L"r2"},
    {"capture_communications_hidden_still_returned", eCapture, eCommunications, S_OK, L"c1"},
    {"role_left_out", eRender, eCommunications, kNotFound, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rows, SimDefaults, ::testing::ValuesIn(kDefaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The machine file is read once per process: what another run writes later
// is not seen by new objects either (only a watch reads it again).
TEST_F(SimEnumeration, FileIsReadOncePerProcess) {
    IMMDeviceCollection* before = nullptr;
    ASSERT_EQ(Enumerator()->EnumAudioEndpoints(eRender, DEVICE_STATEMASK_ALL, &before), S_OK);
    // Overwrites the machine file with a single endpoint n1, which neither enumeration below may
    // see.
    simtest::WriteFile(MachinePath(), R"j({"endpoints": [{"id": "n1", "flow": "Render", "state": 1}]})j");

    EXPECT_EQ(IdsOf(before), L"r1 r2 r3");
    before->Release();
    IMMDeviceCollection* again = nullptr;
    ASSERT_EQ(Enumerator()->EnumAudioEndpoints(eRender, DEVICE_STATEMASK_ALL, &again), S_OK);
    EXPECT_EQ(IdsOf(again), L"r1 r2 r3");
    again->Release();
}

TEST_F(SimEnumeration, ObjectsOutliveTheEnumeratorThatMadeThem) {
    IMMDeviceCollection* collection = nullptr;
    ASSERT_EQ(Enumerator()->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection), S_OK);
    IMMDevice* device = nullptr;
    // With eAll and every state, index 4 is r3, the last endpoint in file order.
    ASSERT_EQ(collection->Item(4, &device), S_OK);
    // Both the collection and the device are released before the store is used; the store keeps
    // working because it holds its own reference to the machine.
    collection->Release();
    IPropertyStore* store = nullptr;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store), S_OK);
    device->Release();
    PROPVARIANT value;
    EXPECT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &value), S_OK);
    // r3 has no friendly name, so the value is empty rather than an error.
    EXPECT_EQ(value.vt, VT_EMPTY);
    store->Release();
}

TEST_F(SimEnumeration, CreationAsksForTheInterfaceAndRefusesOthers) {
    void* object = reinterpret_cast<void*>(1);
    // The enumerator does not implement IPolicyConfig, so creation fails and the out pointer is
    // cleared.
    EXPECT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL, CoreAudio::kIidPolicyConfig,
                               &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL, CoreAudio::kIidUnknown,
                               &object),
              S_OK);
    auto* unknown = static_cast<IUnknown*>(object);
    // OleRun reaches the enumerator's IRunnableObject::Run, which returns the machine's run result
    // for this class.
    EXPECT_EQ(OleRun(unknown), S_OK);
    unknown->Release();
}

}  // namespace
}  // namespace sim
