// The endpoint volume of the COM stand-in: its changes reach the backend,
// and what it reads is what the backend holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_test_support.h"
#include "core_audio/endpoint_volume.h"
#include "core_audio/identifiers.h"

namespace platform::com_test {
namespace {

// The endpoint volume reads its endpoint anew for each value asked: a
// backend may round what it was given, and others may change it.
TEST_F(ComStandIn, EndpointVolumeReachesTheBackendAndReadsBack) {
    current->snapshot.endpoints[0].level = 0.25f;
    current->snapshot.endpoints[0].flow = eCapture;
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    IMMDevice* missing = nullptr;
    EXPECT_EQ(enumerator->GetDevice(L"Hidden", &missing), kNotFound);
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDevice(L"hidden", &device.p), S_OK);
    void* other = nullptr;
    EXPECT_EQ(device->Activate(CoreAudio::kIidMMEndpoint, CLSCTX_ALL, nullptr, &other), E_NOINTERFACE);
    Ref<CoreAudio::IAudioEndpointVolume> volume;
    ASSERT_EQ(device->Activate(CoreAudio::kIidAudioEndpointVolume, CLSCTX_ALL, nullptr, volume.Put()), S_OK);
    float level = 0;
    BOOL muted = 1;
    EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(level, 0.25f);
    EXPECT_EQ(muted, 0);

    current->snapshot.endpoints[0].level = 0.5f;  // what the backend made of 0.51
    current->snapshot.endpoints[0].muted = true;
    EXPECT_EQ(volume->SetMasterVolumeLevelScalar(0.51f, nullptr), S_OK);
    EXPECT_EQ(volume->SetMute(1, nullptr), S_OK);
    EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(level, 0.5f);
    EXPECT_EQ(muted, 1);

    // Out of range is refused before the backend sees it; its failure comes back as it is.
    EXPECT_EQ(volume->SetMasterVolumeLevelScalar(1.01f, nullptr), E_INVALIDARG);
    current->changeResult = static_cast<HRESULT>(0x80070005u);
    EXPECT_EQ(volume->SetMute(0, nullptr), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(current->changes, (std::vector<std::wstring>{L"level hidden 1 51", L"mute hidden 1 1",
                                                           L"mute hidden 1 0"}));
}

}  // namespace
}  // namespace platform::com_test
