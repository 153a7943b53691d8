#include "commands/find_device.h"

#include "main/wide_output.h"

const DefSound::CDevice* FindDeviceById(const DefSound::CDeviceList& list, const std::wstring& id) {
    if (!list.devices) return nullptr;
    for (const auto& device : *list.devices)
        if (device.id == id) return &device;
    return nullptr;
}

void WriteDeviceNotFound(const std::wstring& id) {
    WideOutput& err = StandardError();
    err.Write(L"ERROR: Device with ID '");
    err.Write(id);
    err.Write(L"' not found.");
    err.EndLine();
}
