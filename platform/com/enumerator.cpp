// IMMDeviceEnumerator over one snapshot, read when the object was created.
#include <memory>
#include <vector>

#include "com_object.h"
#include "core_audio/identifiers.h"
#include "endpoint_notifier.h"
#include "objects.h"
#include "registrations.h"

namespace platform {

namespace {

class Enumerator final : public ComObject<IMMDeviceEnumerator, IRunnableObject> {
public:
    explicit Enumerator(Session session) : session_(std::move(session)) {
        Expose(CoreAudio::kIidMMDeviceEnumerator, static_cast<IMMDeviceEnumerator*>(this));
        Expose(kIidRunnableObject, static_cast<IRunnableObject*>(this));
    }

    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD stateMask,
                                                 IMMDeviceCollection** devices) override {
        if (devices == nullptr) return E_POINTER;
        *devices = nullptr;
        if (flow < eRender || flow > eAll || (stateMask & ~DEVICE_STATEMASK_ALL) != 0) return E_INVALIDARG;
        CallSite site;
        site.call = "IMMDeviceEnumerator::EnumAudioEndpoints";
        site.flow = flow;
        if (const auto fault = session_.Fault(site)) return Injected(*fault);
        return Guarded([&] {
            std::vector<std::size_t> chosen;
            const auto& endpoints = session_.snapshot->endpoints;
            for (std::size_t i = 0; i < endpoints.size(); ++i) {
                if ((flow == eAll || endpoints[i].flow == flow) && (endpoints[i].ReportedState() & stateMask) != 0)
                    chosen.push_back(i);
            }
            *devices = NewCollection(session_, flow, std::move(chosen));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        if ((flow != eRender && flow != eCapture) || role < eConsole || role > eCommunications)
            return E_INVALIDARG;
        const auto& slot = session_.snapshot->defaults[static_cast<std::size_t>(flow)][static_cast<std::size_t>(role)];
        CallSite site;
        site.call = "IMMDeviceEnumerator::GetDefaultAudioEndpoint";
        site.flow = flow;
        site.role = role;
        if (slot) site.id = &session_.snapshot->endpoints[*slot].id;
        if (const auto fault = session_.Fault(site)) return Injected(*fault);
        if (!slot) return kNotFound;
        return Guarded([&] {
            // A default has no collection position, so "index" filters never match its calls.
            *device = NewDevice(DeviceRef{session_, *slot, std::nullopt});
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR id, IMMDevice** device) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        if (id == nullptr) return E_POINTER;
        return Guarded([&] {
            const std::wstring wanted(id);
            const auto& endpoints = session_.snapshot->endpoints;
            std::optional<std::size_t> found;
            for (std::size_t i = 0; i < endpoints.size() && !found; ++i)
                if (endpoints[i].id == wanted) found = i;
            CallSite site;
            site.call = "IMMDeviceEnumerator::GetDevice";
            site.id = &wanted;
            if (found) site.flow = endpoints[*found].flow;
            if (const auto fault = session_.Fault(site)) return Injected(*fault);
            if (!found) return kNotFound;
            // Found by ID, so "index" filters never match its calls.
            *device = NewDevice(DeviceRef{session_, *found, std::nullopt});
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        if (client == nullptr) return E_POINTER;
        CallSite site;
        site.call = "IMMDeviceEnumerator::RegisterEndpointNotificationCallback";
        if (const auto fault = session_.Fault(site)) return fault->hr;
        return Guarded([&] { return notifiers_.Add(session_.system, std::make_shared<EndpointNotifier>(client)); });
    }

    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        if (client == nullptr) return E_POINTER;
        return notifiers_.Remove(client);
    }

    HRESULT STDMETHODCALLTYPE Run(void*) override {
        CallSite site;
        site.call = "OleRun";
        site.className = "MMDeviceEnumerator";
        const auto fault = session_.Fault(site);
        return fault ? fault->hr : S_OK;
    }

private:
    Session session_;
    // Registered clients, told of changes until unregistered or until this
    // enumerator goes.
    Registrations notifiers_;
};

}  // namespace

IMMDeviceEnumerator* NewEnumerator(Session session) { return new Enumerator(std::move(session)); }

}  // namespace platform
