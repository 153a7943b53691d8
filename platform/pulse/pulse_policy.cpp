// The endpoint-policy classes. The server keeps one default sink and one
// default source, so SetDefaultEndpoint sets that whatever the role; it has
// no notion of hidden devices, so visibility cannot be changed.
#include "defsound/com_identifiers.h"
#include "defsound/policy_config.h"
#include "platform/policy_objects.h"
#include "platform/utf8.h"
#include "pulse_objects.h"
#include "pulse_report.h"
#include "pulse_set_default.h"

namespace platform::pulse {

namespace {

class PolicyConfigVista : public PolicyConfigVistaObject<> {
public:
    PolicyConfigVista() {
        Expose(DefSound::kIidPolicyConfigVista, static_cast<DefSound::IPolicyConfigVista*>(this));
    }

    HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR endpointId, ERole role) override {
        // Arguments are checked before any connection is made. A null id, or a role outside
        // eConsole through eCommunications, fails without reaching the server.
        if (endpointId == nullptr) return E_POINTER;
        if (role < eConsole || role > eCommunications) return E_INVALIDARG;
        return Guarded([&] {
            // Each call opens its own connection, and nothing is kept between calls.
            Connection connection;
            if (!connection.Connect()) {
                ReportServerProblem(connection.Error());
                return E_FAIL;
            }
            // The wide id is encoded to UTF-8 for the server. Done maps to S_OK and NotFound to
            // kNotFound, neither with a report. Only Failed falls through to report the
            // connection's error and return E_FAIL.
            switch (SetServerDefault(connection, EncodeUtf8(endpointId))) {
                case SetDefaultResult::Done:
                    return S_OK;
                case SetDefaultResult::NotFound:
                    return kNotFound;
                case SetDefaultResult::Failed:
                    break;
            }
            ReportServerProblem(connection.Error());
            return E_FAIL;
        });
    }
};

class PolicyConfig : public PolicyConfigObject<> {
public:
    PolicyConfig() { Expose(DefSound::kIidPolicyConfig, static_cast<DefSound::IPolicyConfig*>(this)); }

    HRESULT STDMETHODCALLTYPE SetEndpointVisibility(LPCWSTR, int) override { return E_NOTIMPL; }
};

}  // namespace

HRESULT CreatePolicyConfigVista(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return Guarded([&] { return HandOver(new PolicyConfigVista(), iid, object); });
}

// The same steps as the Vista factory, for the object whose visibility setter returns E_NOTIMPL.
HRESULT CreatePolicyConfig(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return Guarded([&] { return HandOver(new PolicyConfig(), iid, object); });
}

}  // namespace platform::pulse
