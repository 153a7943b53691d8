// IMMDeviceEnumerator over one snapshot, taken when the object is created.
#include "defsound/com_identifiers.h"
#include "platform/com_object.h"
#include "pulse_connection.h"
#include "pulse_objects.h"
#include "pulse_report.h"
#include "pulse_snapshot.h"

namespace platform::pulse {

namespace {

// Every call reads the one snapshot held; nothing asks the server after creation, so devices show
// the server as it was when the enumerator was made.
class Enumerator : public ComObject<IMMDeviceEnumerator> {
public:
    explicit Enumerator(std::shared_ptr<const Snapshot> snapshot) : snapshot_(std::move(snapshot)) {
        Expose(DefSound::kIidMMDeviceEnumerator, static_cast<IMMDeviceEnumerator*>(this));
    }

    // Takes flows eRender through eAll and only bits of DEVICE_STATEMASK_ALL. An endpoint is
    // chosen when its state shares a bit with the mask, so a mask of 0 gives an empty collection.
    // Each chosen pointer aliases the snapshot, so the collection keeps all of it alive.
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD stateMask,
                                                 IMMDeviceCollection** devices) override {
        if (devices == nullptr) return E_POINTER;
        *devices = nullptr;
        if (flow < eRender || flow > eAll || (stateMask & ~DEVICE_STATEMASK_ALL) != 0) return E_INVALIDARG;
        return Guarded([&] {
            std::vector<std::shared_ptr<const Endpoint>> chosen;
            for (const Endpoint& endpoint : snapshot_->endpoints) {
                if ((flow == eAll || endpoint.flow == flow) && (endpoint.State() & stateMask) != 0)
                    chosen.emplace_back(snapshot_, &endpoint);  // shares the snapshot's lifetime
            }
            *devices = NewCollection(std::move(chosen));
            return S_OK;
        });
    }

    // Only eRender and eCapture are taken here; eAll is rejected. An empty default name, or one
    // matching no endpoint of that flow, gives kNotFound with *device left null.
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        if ((flow != eRender && flow != eCapture) || role < eConsole || role > eCommunications)
            return E_INVALIDARG;
        // The server keeps one default per flow; every role shares it.
        const std::string& name = flow == eRender ? snapshot_->defaultSink : snapshot_->defaultSource;
        if (name.empty()) return kNotFound;
        for (const Endpoint& endpoint : snapshot_->endpoints) {
            if (endpoint.flow == flow && endpoint.name == name) {
                return Guarded([&] {
                    *device = NewDevice(std::shared_ptr<const Endpoint>(snapshot_, &endpoint));
                    return S_OK;
                });
            }
        }
        return kNotFound;
    }

private:
    std::shared_ptr<const Snapshot> snapshot_;
};

}  // namespace

// The connection lives only in the inner scope, so it is closed before the enumerator is handed
// over; when connecting or reading fails, the problem is reported and E_FAIL returned.
HRESULT CreateEnumerator(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return Guarded([&] {
        auto snapshot = std::make_shared<Snapshot>();
        {
            Connection connection;
            if (!connection.Connect() || !TakeSnapshot(connection, *snapshot)) {
                ReportServerProblem(connection.Error());
                return E_FAIL;
            }
        }
        return HandOver(NewEnumerator(std::move(snapshot)), iid, object);
    });
}

IMMDeviceEnumerator* NewEnumerator(std::shared_ptr<const Snapshot> snapshot) {
    return new Enumerator(std::move(snapshot));
}

}  // namespace platform::pulse
