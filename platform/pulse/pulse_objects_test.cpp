// The COM objects over a snapshot mapped from a built server view:
// unplugged devices, missing defaults and port descriptions, which a test
// server cannot produce.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <pulse/proplist.h>

#include "com_test_support.h"
#include "core_audio/identifiers.h"
#include "objects.h"
#include "pulse_mapping.h"

namespace platform::pulse {
namespace {

// The objects over a view mapped once: nothing here talks to a server.
class ReadOnlySystem final : public AudioSystem {
public:
    // Holds one mapped view and hands a copy of it to every read, whatever flow is asked. What the
    // tests see is then the enumerator's own filtering.
    explicit ReadOnlySystem(platform::Snapshot view) : view_(std::move(view)) {}
    HRESULT ReadEndpoints(EDataFlow, platform::Snapshot& snapshot) override {
        snapshot = view_;
        return S_OK;
    }
    // Changes are outside these tests, so both setters refuse.
    HRESULT SetDefaultEndpoint(std::wstring_view, ERole) override { return E_NOTIMPL; }
    HRESULT SetEndpointVisibility(std::wstring_view, bool) override { return E_NOTIMPL; }

private:
    platform::Snapshot view_;
};

// Maps a copy of the shared server view, because SnapshotFromServer moves the endpoints out of
// what it is given. This keeps the caller's view whole for reuse.
IMMDeviceEnumerator* NewEnumerator(const std::shared_ptr<Snapshot>& server) {
    return platform::NewEnumerator(Session{std::make_shared<ReadOnlySystem>(SnapshotFromServer(Snapshot(*server)))});
}

// The property store of a view's only endpoint.
IPropertyStore* NewPropertyStore(const Endpoint& endpoint) {
    // A view with one endpoint and no default names. The store is reached through the same
    // enumerator, collection and device path a client would take.
    auto server = std::make_shared<Snapshot>();
    server->endpoints = {endpoint};
    IMMDeviceEnumerator* enumerator = NewEnumerator(server);
    IMMDeviceCollection* collection = nullptr;
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection), S_OK);
    IMMDevice* device = nullptr;
    EXPECT_EQ(collection->Item(0, &device), S_OK);
    IPropertyStore* store = nullptr;
    EXPECT_EQ(device->OpenPropertyStore(STGM_READ, &store), S_OK);
    // Releasing the chain that led to the store leaves the store's one reference, which the caller
    // owns and must release.
    device->Release();
    collection->Release();
    enumerator->Release();
    return store;
}

using platform::com_test::Ref;

// How a built sink or source describes itself.
struct Described {
    std::string description;
    const char* port = nullptr;  // the active port's description
    bool unplugged = false;      // the active port is known to be unplugged
    const char* icon = nullptr;  // device.icon_name
};

// The endpoint the backend maps from a built sink or source.
template <class Info, class PortInfo>
Endpoint Mapped(const std::string& name, const Described& described, Endpoint (*map)(const Info&)) {
    // The list is freed only at the end, after map has returned.
    pa_proplist* properties = pa_proplist_new();
    if (described.icon != nullptr) pa_proplist_sets(properties, PA_PROP_DEVICE_ICON_NAME, described.icon);
    // The port is built every time but is attached only when the case needs one.
    PortInfo port{};
    port.name = const_cast<char*>("port");
    port.description = const_cast<char*>(described.port);
    // A port that is not unplugged gets unknown availability, which the mapping also reads as
    // active.
    port.available = described.unplugged ? PA_PORT_AVAILABLE_NO : PA_PORT_AVAILABLE_UNKNOWN;
    Info info{};
    info.name = name.c_str();
    info.description = described.description.c_str();
    info.proplist = properties;
    // An unplugged device needs a port to carry that state, so one is attached even when there is
    // no description; the port's description is then null.
    info.active_port = described.port != nullptr || described.unplugged ? &port : nullptr;
    Endpoint endpoint = map(info);
    pa_proplist_free(properties);
    return endpoint;
}

// Chooses the sink or source struct types and mapper by flow. Any flow other than eRender maps as
// a source.
Endpoint Make(EDataFlow flow, const std::string& name, const Described& described) {
    return flow == eRender ? Mapped<pa_sink_info, pa_sink_port_info>(name, described, &EndpointFromSink)
                           : Mapped<pa_source_info, pa_source_port_info>(name, described, &EndpointFromSource);
}

// The short form: the description is "desc of " plus the name, with no port description and no
// icon. An unplugged device still gets a bare port.
Endpoint Make(EDataFlow flow, const std::string& name, bool unplugged = false) {
    return Make(flow, name, Described{"desc of " + name, nullptr, unplugged, nullptr});
}

// Four endpoints, sinks before sources, one active and one unplugged in each flow. The default
// sink is active and the default source unplugged, so default lookup is checked against both
// states.
std::shared_ptr<Snapshot> Sample() {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->endpoints = {Make(eRender, "sink_a"), Make(eRender, "sink_unplugged", true),
                           Make(eCapture, "source_a"), Make(eCapture, "source_unplugged", true)};
    snapshot->defaultSink = "sink_a";
    snapshot->defaultSource = "source_unplugged";
    return snapshot;
}

// GetId hands over a CoTaskMem string that is freed here. A null id becomes "<null>", so a failed
// call shows up in the comparison.
std::wstring IdOf(IMMDevice* device) {
    LPWSTR id = nullptr;
    EXPECT_EQ(device->GetId(&id), S_OK);
    std::wstring text = id != nullptr ? id : L"<null>";
    CoTaskMemFree(id);
    return text;
}

// Ids in the collection's order, so each expected list checks ordering as well as membership.
std::vector<std::wstring> Ids(IMMDeviceEnumerator* enumerator, EDataFlow flow, DWORD mask) {
    Ref<IMMDeviceCollection> collection;
    EXPECT_EQ(enumerator->EnumAudioEndpoints(flow, mask, &collection.p), S_OK);
    UINT count = 0;
    EXPECT_EQ(collection->GetCount(&count), S_OK);
    std::vector<std::wstring> ids;
    for (UINT i = 0; i < count; ++i) {
        Ref<IMMDevice> device;
        EXPECT_EQ(collection->Item(i, &device.p), S_OK);
        ids.push_back(IdOf(device.p));
    }
    return ids;
}

// The flow and mask as passed to EnumAudioEndpoints, with the ids expected back in order.
struct FilterCase {
    const char* label;
    EDataFlow flow;
    DWORD mask;
    std::vector<std::wstring> ids;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, ChooseByFlowAndState) {
    Ref<IMMDeviceEnumerator> enumerator{NewEnumerator(Sample())};
    EXPECT_EQ(Ids(enumerator.p, GetParam().flow, GetParam().mask), GetParam().ids);
}

// The mapping only ever gives active or unplugged states, so a mask of disabled and not-present
// selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filters,
    ::testing::Values(
        FilterCase{"all_sinks_then_sources", eAll, DEVICE_STATEMASK_ALL,
                   {L"sink_a", L"sink_unplugged", L"source_a", L"source_unplugged"}},
        FilterCase{"render_active", eRender, DEVICE_STATE_ACTIVE, {L"sink_a"}},
        FilterCase{"capture_unplugged", eCapture, DEVICE_STATE_UNPLUGGED, {L"source_unplugged"}},
        FilterCase{"disabled_or_absent_none", eAll, DEVICE_STATE_DISABLED | DEVICE_STATE_NOTPRESENT, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// The server keeps one default per flow, so console, multimedia and communications all give the
// same device. An unplugged default is still returned as the default.
TEST(Enumerator, DefaultIsTheSameForEveryRoleAndMayBeUnplugged) {
    Ref<IMMDeviceEnumerator> enumerator{NewEnumerator(Sample())};
    for (ERole role : {eConsole, eMultimedia, eCommunications}) {
        Ref<IMMDevice> sink, source;
        ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, role, &sink.p), S_OK);
        EXPECT_EQ(IdOf(sink.p), L"sink_a");
        ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eCapture, role, &source.p), S_OK);
        EXPECT_EQ(IdOf(source.p), L"source_unplugged");
        DWORD state = 0;
        EXPECT_EQ(source->GetState(&state), S_OK);
        EXPECT_EQ(state, DEVICE_STATE_UNPLUGGED);
    }
}

// An empty default name never matches an endpoint, and a name the lists lack gives no default
// either. Both give kNotFound and leave the out pointer null.
TEST(Enumerator, NoDefaultOrAVanishedOneIsNotFound) {
    auto snapshot = Sample();
    snapshot->defaultSink = "";
    snapshot->defaultSource = "gone_since";
    Ref<IMMDeviceEnumerator> enumerator{NewEnumerator(snapshot)};
    IMMDevice* device = nullptr;
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), kNotFound);
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, &device), kNotFound);
    EXPECT_EQ(device, nullptr);
}

// The store outlives the enumerator and collection that led to it.
TEST(Device, OutlivesItsEnumerator) {
    // The enumerator is released when its scope ends, before the device is used.
    IMMDevice* device = nullptr;
    {
        Ref<IMMDeviceEnumerator> enumerator{NewEnumerator(Sample())};
        ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, &device), S_OK);
    }
    // Ref adopts the reference that GetDefaultAudioEndpoint gave.
    Ref<IMMDevice> held{device};
    Ref<IMMEndpoint> endpoint;
    // The device also answers as IMMEndpoint, and its flow must still read back after the
    // enumerator is gone.
    ASSERT_EQ(held->QueryInterface(CoreAudio::kIidMMEndpoint, reinterpret_cast<void**>(&endpoint.p)), S_OK);
    EDataFlow flow = eAll;
    EXPECT_EQ(endpoint->GetDataFlow(&flow), S_OK);
    EXPECT_EQ(flow, eRender);
    EXPECT_EQ(IdOf(held.p), L"sink_a");
}

struct KeyCase {
    const char* label;
    PROPERTYKEY key;
    const wchar_t* text;  // nullptr: VT_EMPTY
};

class Properties : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Properties, MapToTheServersTexts) {
    // The description holds a two-byte UTF-8 sequence that must come out as one wide character.
    // The port and icon are set so that each mapped key has text.
    const Endpoint endpoint = Make(eRender, "alsa_output.pci-0000_00_1f.3.analog-stereo",
                                   Described{"Built-in Audio \xC3\xA9", "Speakers", false, "audio-card-pci"});
    Ref<IPropertyStore> store{NewPropertyStore(endpoint)};

    PROPVARIANT value;
    std::memset(&value, 0xAB, sizeof value);  // must be fully set by GetValue
    // Every key, known or not, returns S_OK; only the variant type shows that a key is missing.
    ASSERT_EQ(store->GetValue(GetParam().key, &value), S_OK);
    if (GetParam().text == nullptr) {
        EXPECT_EQ(value.vt, VT_EMPTY);
    } else {
        ASSERT_EQ(value.vt, VT_LPWSTR);
        EXPECT_STREQ(value.pwszVal, GetParam().text);
    }
    // Frees the string GetValue allocated. For VT_EMPTY there is nothing to free.
    PropVariantClear(&value);
}

// The same format id as the device keys, but a property id the store does not map.
const PROPERTYKEY kUnknownKey = {CoreAudio::kDevicePropertiesFormat, 99};

// The GUID is derived from the endpoint name, so its fixed text pins that derivation for this
// name. Changing the name changes the expected text.
INSTANTIATE_TEST_SUITE_P(
    Keys, Properties,
    ::testing::Values(KeyCase{"friendly_name", CoreAudio::kPkeyFriendlyName, L"Built-in Audio \u00E9"},
                      KeyCase{"device_desc_is_port", CoreAudio::kPkeyDeviceDesc, L"Speakers"},
                      KeyCase{"guid", CoreAudio::kPkeyAudioEndpointGuid, L"{0ECFF714-5B39-5D8F-9DFC-9DA5FBAB4988}"},
                      KeyCase{"icon", CoreAudio::kPkeyDeviceClassIconPath, L"audio-card-pci"},
                      KeyCase{"unknown_key", kUnknownKey, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// The short Make attaches no port and sets no icon, so both keys must read as VT_EMPTY rather than
// as an empty string.
TEST(Properties, AbsentPortAndIconReadAsEmpty) {
    Ref<IPropertyStore> store{NewPropertyStore(Make(eCapture, "bare"))};
    for (const PROPERTYKEY& key : {CoreAudio::kPkeyDeviceDesc, CoreAudio::kPkeyDeviceClassIconPath}) {
        // Zero-initialised because only vt is checked here.
        PROPVARIANT value{};
        ASSERT_EQ(store->GetValue(key, &value), S_OK);
        EXPECT_EQ(value.vt, VT_EMPTY);
    }
}

}  // namespace
}  // namespace platform::pulse

namespace platform::pulse {
namespace {

// Each object answers for every interface it implements, as COM requires.
TEST(Objects, AnswerForTheirInterfaces) {
    // Walks from enumerator to collection to device to store, so that one object of each kind is
    // at hand.
    Ref<IMMDeviceEnumerator> enumerator{NewEnumerator(Sample())};
    Ref<IMMDeviceCollection> collection;
    ASSERT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection.p), S_OK);
    Ref<IMMDevice> device;
    ASSERT_EQ(collection->Item(0, &device.p), S_OK);
    Ref<IPropertyStore> store;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store.p), S_OK);

    // The device is listed twice because it exposes both IMMDevice and IMMEndpoint.
    const std::pair<IUnknown*, IID> faces[] = {
        {enumerator.p, CoreAudio::kIidMMDeviceEnumerator}, {collection.p, CoreAudio::kIidMMDeviceCollection},
        {device.p, CoreAudio::kIidMMDevice},               {device.p, CoreAudio::kIidMMEndpoint},
        {store.p, CoreAudio::kIidPropertyStore},
    };
    for (const auto& [object, iid] : faces) {
        void* face = nullptr;
        EXPECT_EQ(object->QueryInterface(iid, &face), S_OK);
        ASSERT_NE(face, nullptr);
        // Each successful QueryInterface adds a reference, which is released at once.
        static_cast<IUnknown*>(face)->Release();
    }
    void* face = nullptr;
    // Asking for an interface the object lacks gives E_NOINTERFACE and a null out pointer.
    EXPECT_EQ(store->QueryInterface(CoreAudio::kIidMMDevice, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
}

}  // namespace
}  // namespace platform::pulse
