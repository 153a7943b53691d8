// The enumeration and device objects of the COM stand-in over a backend of
// the test's own: what the backend answers reaches the caller unchanged,
// and the class table and the argument checks are the same for every backend.
#include <gtest/gtest.h>

#include <functional>

#include "com_test_support.h"
#include "core_audio/identifiers.h"

namespace platform::com_test {
namespace {

// A backend that cannot be opened fails the creation; one that cannot be
// read fails the call that reads, and nothing is read before a call asks.
TEST_F(ComStandIn, FailuresOfTheBackendFailWhatNeedsIt) {
    // A failed open ends Create before any fault hook or object. The out-pointer, preset to 1,
    // must come back null.
    openResult = E_FAIL;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, &object),
              E_FAIL);
    EXPECT_EQ(object, nullptr);

    openResult = S_OK;
    const HRESULT denied = static_cast<HRESULT>(0x80070005u);
    // A read failure shows only once a call reads, so creation still succeeds and leaves reads at
    // zero.
    current->readResult = denied;
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    EXPECT_EQ(current->reads, 0);
    // Preset to a non-null value, so the test shows that the failing call clears it.
    IMMDeviceCollection* collection = reinterpret_cast<IMMDeviceCollection*>(1);
    // EnumAudioEndpoints is the first call that reads, and it returns the read result unchanged.
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection), denied);
    EXPECT_EQ(collection, nullptr);
    IMMDevice* device = nullptr;
    // GetDefaultAudioEndpoint and GetDevice both read as well, so each fails with the same denial;
    // device starts null and must stay so.
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), denied);
    EXPECT_EQ(enumerator->GetDevice(L"hidden", &device), denied);
    EXPECT_EQ(device, nullptr);
}

TEST_F(ComStandIn, UnknownClassIsNotRegistered) {
    void* object = reinterpret_cast<void*>(1);
    // An interface ID passed as the CLSID matches no class entry.
    EXPECT_EQ(CoCreateInstance(CoreAudio::kIidMMDevice, nullptr, CLSCTX_ALL, CoreAudio::kIidUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

// A hidden endpoint reads as disabled; its properties and default come from the snapshot.
TEST_F(ComStandIn, ObjectsReadTheSnapshot) {
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    // The enumerator must also answer OleRun with S_OK.
    EXPECT_EQ(OleRun(enumerator.p), S_OK);
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device.p), S_OK);
    DWORD state = 0;
    EXPECT_EQ(device->GetState(&state), S_OK);
    EXPECT_EQ(state, DEVICE_STATE_DISABLED);
    Ref<IPropertyStore> store;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store.p), S_OK);
    PROPVARIANT value{};
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &value), S_OK);
    ASSERT_EQ(value.vt, VT_LPWSTR);
    EXPECT_STREQ(value.pwszVal, L"Speakers");
    // Frees the string before value is reused for the next key.
    PropVariantClear(&value);
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyDeviceDesc, &value), S_OK);
    // A key the endpoint has no value for comes back as VT_EMPTY with S_OK, not as an error.
    EXPECT_EQ(value.vt, VT_EMPTY);
    IMMDevice* none = nullptr;
    // The fixture's snapshot holds no capture default, so this lookup returns kNotFound.
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, &none), kNotFound);
}

// A property store keeps its device: it still reads once the caller has let
// the device go, and it answers only for itself.
TEST_F(ComStandIn, PropertyStoreOutlivesItsDevice) {
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    Ref<IPropertyStore> store;
    {
        Ref<IMMDevice> device;
        ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device.p), S_OK);
        ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store.p), S_OK);
    }
    Ref<IUnknown> unknown;
    ASSERT_EQ(store->QueryInterface(CoreAudio::kIidUnknown, unknown.Put()), S_OK);
    // The IUnknown of the store is the store's own pointer.
    EXPECT_EQ(static_cast<void*>(unknown.p), static_cast<void*>(store.p));
    void* device = reinterpret_cast<void*>(1);
    // The store refuses the device interface and clears the out-pointer on refusal.
    EXPECT_EQ(store->QueryInterface(CoreAudio::kIidMMDevice, &device), E_NOINTERFACE);
    EXPECT_EQ(device, nullptr);
    PROPVARIANT value{};
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &value), S_OK);
    ASSERT_EQ(value.vt, VT_LPWSTR);
    EXPECT_STREQ(value.pwszVal, L"Speakers");
    PropVariantClear(&value);
}

// The argument checks of the enumeration objects, written once here for every
// backend: each refused call leaves its out-parameter null.
TEST_F(ComStandIn, EnumerationRefusesBadArguments) {
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    Ref<IMMDeviceCollection> collection;
    ASSERT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection.p), S_OK);
    Ref<IMMDevice> device;
    // Item(0) succeeding shows the snapshot holds one endpoint; the rows below use index 1 as past
    // the end.
    ASSERT_EQ(collection->Item(0, &device.p), S_OK);

    // Each row pairs a SCOPED_TRACE label with the expected HRESULT and a call that writes to a
    // shared void* out-parameter.
    struct Row {
        const char* label;
        HRESULT expected;
        std::function<HRESULT(void** out)> call;
    };
    const Row rows[] = {
        {"enum_flow_out_of_range", E_INVALIDARG,
         [&](void** out) {
             // EDataFlow_enum_count is the first value past the valid flows.
             return enumerator->EnumAudioEndpoints(EDataFlow_enum_count, DEVICE_STATEMASK_ALL,
                                                   reinterpret_cast<IMMDeviceCollection**>(out));
         }},
        {"enum_unknown_state_bit", E_INVALIDARG,
         [&](void** out) {
             // 0x10 lies outside DEVICE_STATEMASK_ALL, which covers the four state bits 0x1 to
             // 0x8.
             return enumerator->EnumAudioEndpoints(eAll, 0x10, reinterpret_cast<IMMDeviceCollection**>(out));
         }},
        {"default_of_all_flows", E_INVALIDARG,
         [&](void** out) {
             // eAll is accepted by enumeration, but a default needs a single flow.
             return enumerator->GetDefaultAudioEndpoint(eAll, eConsole, reinterpret_cast<IMMDevice**>(out));
         }},
        {"default_flow_out_of_range", E_INVALIDARG,
         [&](void** out) {
             return enumerator->GetDefaultAudioEndpoint(EDataFlow_enum_count, eConsole,
                                                        reinterpret_cast<IMMDevice**>(out));
         }},
        {"default_role_out_of_range", E_INVALIDARG,
         [&](void** out) {
             // ERole_enum_count is one past the last valid role.
             return enumerator->GetDefaultAudioEndpoint(eRender, ERole_enum_count, reinterpret_cast<IMMDevice**>(out));
         }},
        {"item_past_the_end", E_INVALIDARG,
         [&](void** out) { return collection->Item(1, reinterpret_cast<IMMDevice**>(out)); }},
        {"store_opened_for_writing", E_INVALIDARG,
         [&](void** out) { return device->OpenPropertyStore(STGM_READ + 1, reinterpret_cast<IPropertyStore**>(out)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Reset to non-null for each row, so a row that leaves the pointer untouched fails.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(row.call(&out), row.expected);
        EXPECT_EQ(out, nullptr);
    }
    // Null out-pointers are refused with E_POINTER instead, checked apart since there is no
    // pointer to clear.
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, nullptr), E_POINTER);
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, nullptr), E_POINTER);
    EXPECT_EQ(collection->Item(0, nullptr), E_POINTER);
}

}  // namespace
}  // namespace platform::com_test
