// IMMDeviceEnumerator: each call reads what it needs of the audio system.
#include <memory>
#include <vector>

#include "com_object.h"
#include "core_audio/identifiers.h"
#include "endpoint_notifier.h"
#include "objects.h"
#include "registrations.h"
#include "shared_subscription.h"

namespace platform {

namespace {

// Hands out devices and collections read from the session's audio system, and keeps the last
// listing so that defaults asked for afterwards agree with it.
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
        // Flows outside eRender..eAll and any state bits outside DEVICE_STATEMASK_ALL are refused
        // before the system or the fault hook is asked.
        if (flow < eRender || flow > eAll || (stateMask & ~DEVICE_STATEMASK_ALL) != 0) return E_INVALIDARG;
        CallSite site;
        site.call = "IMMDeviceEnumerator::EnumAudioEndpoints";
        site.flow = flow;
        // The fault hook is asked before any read, so an injected failure costs no round trip to
        // the system.
        if (const auto fault = session_.Fault(site)) return Injected(*fault);
        return Guarded([&] {
            auto listing = std::make_shared<Snapshot>();
            const HRESULT hr = session_.system->ReadEndpoints(flow, *listing);
            if (FAILED(hr)) return hr;
            std::vector<std::size_t> chosen;
            const auto& endpoints = listing->endpoints;
            chosen.reserve(endpoints.size());
            for (std::size_t i = 0; i < endpoints.size(); ++i) {
                // ReportedState makes a hidden endpoint count as disabled: a hidden active
                // endpoint is chosen only when the mask holds DEVICE_STATE_DISABLED, and with eAll
                // both flows pass the flow test.
                if ((flow == eAll || endpoints[i].flow == flow) && (endpoints[i].ReportedState() & stateMask) != 0)
                    chosen.push_back(i);
            }
            // The defaults asked for next are marked in this listing: they
            // come from the same read, so they agree with it.
            listing_ = listing;
            // The cached listing is replaced only after a successful read; a failed read leaves
            // the earlier one in place.
            listingFlow_ = flow;
            *devices = NewCollection(session_, std::move(listing), flow, std::move(chosen));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        if ((flow != eRender && flow != eCapture) || role < eConsole || role > eCommunications)
            return E_INVALIDARG;
        return Guarded([&] {
            std::optional<DeviceRef> found;
            // The cached listing answers only when it covers the flow asked for: after a listing
            // of eCapture, a request for eRender takes the fresh read below instead.
            if (listing_ && (listingFlow_ == eAll || listingFlow_ == flow)) {
                // The defaults table is indexed by the numeric flow and role, so flow must already
                // be eRender or eCapture, which the check above ensures.
                const auto& slot = listing_->defaults[static_cast<std::size_t>(flow)][static_cast<std::size_t>(role)];
                if (slot) found = DeviceRef{session_, listing_, *slot, std::nullopt};
            } else {
                Endpoint endpoint;
                const HRESULT hr = session_.system->ReadDefaultEndpoint(flow, role, endpoint);
                // kNotFound is held back rather than returned here, so the fault hook is still
                // asked when there is no default.
                if (FAILED(hr) && hr != kNotFound) return hr;
                if (SUCCEEDED(hr)) found = DeviceRef::Alone(session_, std::move(endpoint));
            }
            CallSite site;
            site.call = "IMMDeviceEnumerator::GetDefaultAudioEndpoint";
            site.flow = flow;
            site.role = role;
            // The ID is set only when a default was found; otherwise a filter on ID cannot match
            // this call.
            if (found) site.id = &found->Get().id;
            if (const auto fault = session_.Fault(site)) return Injected(*fault);
            if (!found) return kNotFound;
            // A default has no collection position, so "index" filters never match its calls.
            *device = NewDevice(std::move(*found));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR id, IMMDevice** device) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        // The out pointer is cleared first, so even a null ID leaves the caller holding null.
        if (id == nullptr) return E_POINTER;
        return Guarded([&] {
            const std::wstring wanted(id);
            Endpoint endpoint;
            HRESULT hr = session_.system->ReadEndpoint(wanted, endpoint);
            if (FAILED(hr) && hr != kNotFound) return hr;
            // One gone since the process was told of it is still known by
            // its last view, as Windows keeps a removed device.
            if (hr == kNotFound && SharedSubscription::OfProcess().Recall(wanted, endpoint)) hr = S_OK;
            CallSite site;
            site.call = "IMMDeviceEnumerator::GetDevice";
            site.id = &wanted;
            // The flow is known only once the endpoint is found; for a failed lookup a flow filter
            // never matches.
            if (SUCCEEDED(hr)) site.flow = endpoint.flow;
            if (const auto fault = session_.Fault(site)) return Injected(*fault);
            // The injected fault is checked before the lookup's own failure, so an injected
            // HRESULT takes precedence over kNotFound.
            if (FAILED(hr)) return hr;
            // Found by ID, so "index" filters never match its calls.
            *device = NewDevice(DeviceRef::Alone(session_, std::move(endpoint)));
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
        // Unregistering is never faulted, so a client can always be taken off even while faults
        // are injected.
        return notifiers_.Remove(client);
    }

    HRESULT STDMETHODCALLTYPE Run(void*) override {
        CallSite site;
        site.call = "OleRun";
        site.className = "MMDeviceEnumerator";
        const auto fault = session_.Fault(site);
        // Without a fault the enumerator is already running, so OleRun succeeds.
        return fault ? fault->hr : S_OK;
    }

private:
    Session session_;
    // The last listing handed out, and the flow it covers.
    std::shared_ptr<const Snapshot> listing_;
    // Read only when listing_ is set, so its starting value matters only once a listing exists.
    EDataFlow listingFlow_ = eAll;
    // Registered clients, told of changes until unregistered or until this
    // enumerator goes.
    Registrations notifiers_;
};

}  // namespace

// The new object starts with one reference, which the caller owns.
IMMDeviceEnumerator* NewEnumerator(Session session) { return new Enumerator(std::move(session)); }

}  // namespace platform
