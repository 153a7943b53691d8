/*
 * Serves one enumeration's result as an IMMDeviceCollection: a fixed list of indexes into the
 * shared machine's endpoints, in the order the enumerator found them. GetCount reads only that
 * list. Item turns a position into a SimDevice whose DeviceRef records that position, so faults
 * can be aimed at one collection entry.
 */
#include "sim_collection.h"


#include "defsound/com_identifiers.h"
#include "sim_device.h"

namespace sim {

SimCollection::SimCollection(std::shared_ptr<const Machine> machine, EDataFlow flow,
                             std::vector<std::size_t> endpoints)
    : machine_(std::move(machine)), flow_(flow), endpoints_(std::move(endpoints)) {
    Expose(DefSound::kIidMMDeviceCollection, static_cast<IMMDeviceCollection*>(this));
}

HRESULT SimCollection::GetCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    CallSite site;
    site.call = "IMMDeviceCollection::Count";
    site.flow = flow_;
    // A Count fault only returns its hr and leaves *count untouched; unlike Item, it has no
    // null-success form.
    if (const Fault* fault = machine_->faults.Find(site)) return fault->hr;
    *count = static_cast<UINT>(endpoints_.size());
    return S_OK;
}

HRESULT SimCollection::Item(UINT index, IMMDevice** device) {
    if (device == nullptr) return E_POINTER;
    *device = nullptr;
    // The bounds check comes before the fault lookup, so a fault can never hide an out-of-range
    // index: with 5 entries, index 5 is always E_INVALIDARG.
    if (index >= endpoints_.size()) return E_INVALIDARG;
    // The collection position goes into the ref so that faults filtered by index can match this
    // device; defaults pass no position.
    const DeviceRef ref{machine_, endpoints_[index], static_cast<std::uint32_t>(index)};
    if (const Fault* fault = ref.FindFault("IMMDeviceCollection::Item")) return fault->returnsNull ? S_OK : fault->hr;
    return platform::Guarded([&] {
        *device = new SimDevice(ref);
        return S_OK;
    });
}

}  // namespace sim
