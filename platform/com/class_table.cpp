// The classes behind CoCreateInstance. Each opens the audio system (the
// process's one), asks the fault hook about its creation, then makes the
// object; nothing is read until an object is asked.
#include <string>

#include "com_object.h"
#include "core_audio/identifiers.h"
#include "objects.h"

namespace platform {

namespace {

// Opens the system, applies a creation fault, then makes the object with
// `make`, which hands it over in `object`.
template <class Make>
HRESULT Create(std::string_view className, void** object, Make make) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return Guarded([&] {
        Session session;
        HRESULT hr = OpenAudioSystem(session.system);
        if (FAILED(hr)) return hr;
        if (!session.system) return E_FAIL;
        CallSite site;
        const std::string call = "CoCreateInstance(" + std::string(className) + ")";
        site.call = call;
        if (const auto fault = session.Fault(site)) return Injected(*fault);
        return make(std::move(session));
    });
}

HRESULT CreateEnumerator(REFIID iid, void** object) {
    return Create("MMDeviceEnumerator", object,
                  [&](Session session) { return HandOver(NewEnumerator(std::move(session)), iid, object); });
}

HRESULT CreatePolicyConfigVista(REFIID iid, void** object) {
    return Create("CPolicyConfigVista", object,
                  [&](Session session) { return HandOver(NewPolicyConfigVista(std::move(session)), iid, object); });
}

HRESULT CreatePolicyConfig(REFIID iid, void** object) {
    return Create("CPolicyConfig", object,
                  [&](Session session) { return HandOver(NewPolicyConfig(std::move(session)), iid, object); });
}

struct ClassEntry {
    CLSID clsid;
    HRESULT (*create)(REFIID iid, void** object);
};

const ClassEntry kClasses[] = {
    {CoreAudio::kClsidMMDeviceEnumerator, &CreateEnumerator},
    {CoreAudio::kClsidPolicyConfigVista, &CreatePolicyConfigVista},
    {CoreAudio::kClsidPolicyConfig, &CreatePolicyConfig},
};

}  // namespace

HRESULT CreateClassInstance(REFCLSID clsid, REFIID iid, void** object) {
    for (const auto& entry : kClasses)
        if (entry.clsid == clsid) return entry.create(iid, object);
    return REGDB_E_CLASSNOTREG;
}

}  // namespace platform
