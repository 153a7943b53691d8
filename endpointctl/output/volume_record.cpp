#include "output/volume_record.h"

#include <algorithm>
#include <cmath>

#include "output/output_options.h"

std::wstring PercentText(float level) {
    // In hundredths of a percent; a server may report more than 100%.
    const double hundredths = std::round(static_cast<double>(level) * 10000.0);
    const auto value = static_cast<std::uint64_t>(std::max(0.0, std::min(hundredths, 1e15)));
    std::wstring text = UnsignedDecimalText(value / 100);
    const auto fraction = static_cast<unsigned>(value % 100);
    if (fraction != 0) {
        text += L'.';
        text += static_cast<wchar_t>(L'0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<wchar_t>(L'0' + fraction % 10);
    }
    return text;
}

void WriteVolumeRecord(const DefSound::CDevice& device, std::uint64_t index, const DefSound::CVolume& volume,
                       const std::vector<VolumeFieldGroup>& fields, OutputFormatter& formatter) {
    std::int32_t mask = 0;
    for (const VolumeFieldGroup group : fields) mask |= group;
    if (mask == 0) mask = VolumeFieldAll;

    formatter.BeginDevice();
    if (mask & VolumeFieldIndex) formatter.WriteUnsigned(0, index);
    if (mask & VolumeFieldID) formatter.WriteWideString(1, device.id);
    if (mask & VolumeFieldName) formatter.WriteWideString(2, device.name);
    if (mask & VolumeFieldFlow) formatter.WriteFlow(4, device.flow);
    if (mask & VolumeFieldVolume) formatter.WriteNumber(14, PercentText(volume.level));
    if (mask & VolumeFieldMuted) formatter.WriteBool(15, volume.muted);
    formatter.EndDevice();
}
