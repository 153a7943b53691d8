// The endpoint-policy classes. The layer calls one method of each interface;
// the ones before it only hold their places and answer E_NOTIMPL.
#include <string>

#include "com_object.h"
#include "core_audio/identifiers.h"
#include "core_audio/policy_config.h"
#include "objects.h"

namespace platform {

namespace {

// What the two policy classes share: QueryInterface answering their own
// interface and IRunnableObject, the places before the one method called, and
// Run answering as OleRun does for the class.
template <class Policy>
class PolicyObject : public ComObject<Policy, IRunnableObject> {
public:
    HRESULT STDMETHODCALLTYPE Unused1() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused9() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE Run(void*) override {
        CallSite site;
        site.call = "OleRun";
        site.className = className_;
        const auto fault = session_.Fault(site);
        return fault ? fault->hr : S_OK;
    }

protected:
    PolicyObject(Session session, const IID& iid, std::string_view className)
        : session_(std::move(session)), className_(className) {
        this->Expose(iid, static_cast<Policy*>(this));
        this->Expose(kIidRunnableObject, static_cast<IRunnableObject*>(this));
    }

    // The fault hook's answer for `site` on endpoint `endpointId`, or else
    // `change(system, id)`; `endpointId` is not null.
    template <class Change>
    HRESULT ChangeEndpoint(LPCWSTR endpointId, CallSite site, Change change) {
        return Guarded([&] {
            const std::wstring id(endpointId);
            site.id = &id;
            if (const auto fault = session_.Fault(site)) return fault->hr;
            return change(*session_.system, id);
        });
    }

private:
    Session session_;
    std::string_view className_;
};

class PolicyConfigVista final : public PolicyObject<CoreAudio::IPolicyConfigVista> {
public:
    explicit PolicyConfigVista(Session session)
        : PolicyObject(std::move(session), CoreAudio::kIidPolicyConfigVista, "CPolicyConfigVista") {}

    HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR endpointId, ERole role) override {
        if (endpointId == nullptr) return E_POINTER;
        if (role < eConsole || role > eCommunications) return E_INVALIDARG;
        CallSite site;
        site.call = "IPolicyConfigVista::SetDefaultEndpoint";
        site.role = role;
        return ChangeEndpoint(endpointId, site, [role](AudioSystem& system, const std::wstring& id) {
            return system.SetDefaultEndpoint(id, role);
        });
    }
};

class PolicyConfig final : public PolicyObject<CoreAudio::IPolicyConfig> {
public:
    explicit PolicyConfig(Session session)
        : PolicyObject(std::move(session), CoreAudio::kIidPolicyConfig, "CPolicyConfig") {}

    HRESULT STDMETHODCALLTYPE Unused10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused11() override { return E_NOTIMPL; }

    // Any non-zero `visible` shows the endpoint, as a Windows BOOL would.
    HRESULT STDMETHODCALLTYPE SetEndpointVisibility(LPCWSTR endpointId, int visible) override {
        if (endpointId == nullptr) return E_POINTER;
        CallSite site;
        site.call = "IPolicyConfig::SetEndpointVisibility";
        return ChangeEndpoint(endpointId, site, [visible](AudioSystem& system, const std::wstring& id) {
            return system.SetEndpointVisibility(id, visible != 0);
        });
    }
};

}  // namespace

CoreAudio::IPolicyConfigVista* NewPolicyConfigVista(Session session) {
    return new PolicyConfigVista(std::move(session));
}

CoreAudio::IPolicyConfig* NewPolicyConfig(Session session) { return new PolicyConfig(std::move(session)); }

}  // namespace platform
