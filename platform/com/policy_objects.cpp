// The endpoint-policy classes. The layer calls one method of each interface;
// the ones before it only hold their places and answer E_NOTIMPL.
#include <string>

#include "com_object.h"
#include "core_audio/identifiers.h"
#include "core_audio/policy_config.h"
#include "objects.h"

namespace platform {

namespace {

HRESULT RunResult(const Session& session, std::string_view className) {
    CallSite site;
    site.call = "OleRun";
    site.className = className;
    const auto fault = session.Fault(site);
    return fault ? fault->hr : S_OK;
}

class PolicyConfigVista final : public ComObject<CoreAudio::IPolicyConfigVista, IRunnableObject> {
public:
    explicit PolicyConfigVista(Session session) : session_(std::move(session)) {
        Expose(CoreAudio::kIidPolicyConfigVista, static_cast<CoreAudio::IPolicyConfigVista*>(this));
        Expose(kIidRunnableObject, static_cast<IRunnableObject*>(this));
    }

    HRESULT STDMETHODCALLTYPE Unused1() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused9() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR endpointId, ERole role) override {
        if (endpointId == nullptr) return E_POINTER;
        if (role < eConsole || role > eCommunications) return E_INVALIDARG;
        return Guarded([&] {
            const std::wstring id(endpointId);
            CallSite site;
            site.call = "IPolicyConfigVista::SetDefaultEndpoint";
            site.id = &id;
            site.role = role;
            if (const auto fault = session_.Fault(site)) return fault->hr;
            return session_.system->SetDefaultEndpoint(id, role);
        });
    }

    HRESULT STDMETHODCALLTYPE Run(void*) override { return RunResult(session_, "CPolicyConfigVista"); }

private:
    Session session_;
};

class PolicyConfig final : public ComObject<CoreAudio::IPolicyConfig, IRunnableObject> {
public:
    explicit PolicyConfig(Session session) : session_(std::move(session)) {
        Expose(CoreAudio::kIidPolicyConfig, static_cast<CoreAudio::IPolicyConfig*>(this));
        Expose(kIidRunnableObject, static_cast<IRunnableObject*>(this));
    }

    HRESULT STDMETHODCALLTYPE Unused1() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused11() override { return E_NOTIMPL; }

    // Any non-zero `visible` shows the endpoint, as a Windows BOOL would.
    HRESULT STDMETHODCALLTYPE SetEndpointVisibility(LPCWSTR endpointId, int visible) override {
        if (endpointId == nullptr) return E_POINTER;
        return Guarded([&] {
            const std::wstring id(endpointId);
            CallSite site;
            site.call = "IPolicyConfig::SetEndpointVisibility";
            site.id = &id;
            if (const auto fault = session_.Fault(site)) return fault->hr;
            return session_.system->SetEndpointVisibility(id, visible != 0);
        });
    }

    HRESULT STDMETHODCALLTYPE Run(void*) override { return RunResult(session_, "CPolicyConfig"); }

private:
    Session session_;
};

}  // namespace

CoreAudio::IPolicyConfigVista* NewPolicyConfigVista(Session session) {
    return new PolicyConfigVista(std::move(session));
}

CoreAudio::IPolicyConfig* NewPolicyConfig(Session session) { return new PolicyConfig(std::move(session)); }

}  // namespace platform
