// The policy objects of the COM stand-in hand their changes to the backend,
// and the fault hook decides before any call of the stand-in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "core_audio/identifiers.h"
#include "core_audio/policy_config.h"
#include "platform/fault_hook.h"

namespace platform::com_test {
namespace {

// Both policy classes come from CoCreateInstance, and each change they pass on is recorded by
// TestSystem before it returns changeResult, so a change the backend fails still appears in
// `changes`.
TEST_F(ComStandIn, PolicyCallsReachTheBackendAndReturnItsResult) {
    Ref<CoreAudio::IPolicyConfigVista> vista;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfigVista, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidPolicyConfigVista, vista.Put()),
              S_OK);
    Ref<CoreAudio::IPolicyConfig> config;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfig, nullptr, CLSCTX_ALL, CoreAudio::kIidPolicyConfig,
                               config.Put()),
              S_OK);
    // The role reaches the backend as its number, so eCommunications is recorded as "default a 2".
    EXPECT_EQ(vista->SetDefaultEndpoint(L"a", eCommunications), S_OK);
    // Visibility is taken as a bool, so any nonzero value such as 7 is recorded as "visible b 1".
    EXPECT_EQ(config->SetEndpointVisibility(L"b", 7), S_OK);
    // From here on every change the backend takes returns kNotFound, and the policy object hands
    // that result back unchanged.
    current->changeResult = kNotFound;
    EXPECT_EQ(config->SetEndpointVisibility(L"c", 0), kNotFound);
    // Arguments a backend could not take are refused before it sees them.
    EXPECT_EQ(vista->SetDefaultEndpoint(nullptr, eConsole), E_POINTER);
    // ERole runs from eConsole to eCommunications, 0 to 2, so 3 lies outside it and is refused
    // with E_INVALIDARG.
    EXPECT_EQ(vista->SetDefaultEndpoint(L"d", static_cast<ERole>(3)), E_INVALIDARG);
    // Only three changes are recorded: the two refused calls never reached the backend.
    EXPECT_EQ(current->changes, (std::vector<std::wstring>{L"default a 2", L"visible b 1", L"visible c 0"}));
}

// The hook sees each call described, and its answer replaces the call.
TEST_F(ComStandIn, HookDecidesBeforeTheCall) {
    // Fails the default-endpoint lookup only when it resolves to the fixture's hidden endpoint,
    // which is the render console default, and fails every SetDefaultEndpoint.
    struct FailingDefaults final : FaultHook {
        // Mutable because Before is const yet must record each call it is shown.
        mutable std::vector<std::string> seen;
        std::optional<InjectedFault> Before(const CallSite& site) const override {
            seen.emplace_back(site.call);
            if (site.call == "IMMDeviceEnumerator::GetDefaultAudioEndpoint" && site.id != nullptr &&
                *site.id == L"hidden")
                return InjectedFault{E_OUTOFMEMORY, false};
            if (site.call == "IPolicyConfigVista::SetDefaultEndpoint") return InjectedFault{E_FAIL, false};
            return std::nullopt;
        }
    } hook;
    current->SetHook(&hook);
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    IMMDevice* device = nullptr;
    // The injected failure comes back in place of the lookup's own result.
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), E_OUTOFMEMORY);
    // On failure the out pointer is left null rather than pointing at a device.
    EXPECT_EQ(device, nullptr);
    Ref<CoreAudio::IPolicyConfigVista> vista;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfigVista, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidPolicyConfigVista, vista.Put()),
              S_OK);
    EXPECT_EQ(vista->SetDefaultEndpoint(L"a", eConsole), E_FAIL);
    // The faulted call never reached the backend, so nothing was recorded.
    EXPECT_TRUE(current->changes.empty());
    // Object creation is shown to the hook as well, and the calls appear in the order they were
    // made.
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"CoCreateInstance(MMDeviceEnumerator)",
                                                   "IMMDeviceEnumerator::GetDefaultAudioEndpoint",
                                                   "CoCreateInstance(CPolicyConfigVista)",
                                                   "IPolicyConfigVista::SetDefaultEndpoint"}));
    // The hook lives on this test's stack, so it is detached before it goes out of scope.
    current->SetHook(nullptr);
}

}  // namespace
}  // namespace platform::com_test
