/* The floor for listing Windows audio endpoints: the Core Audio calls that
 * `endpointctl get` makes (enumerate all endpoints in all states, each one's
 * ID, state and flow, its property store with four properties, and the
 * default endpoint of each flow and role), printed as UTF-8 lines. No error
 * handling beyond skipping what fails. Cross-compiled and run under Wine by
 * bench/wine_get_vs_bare.sh. */
#define COBJMACROS
#define INITGUID
#include <windows.h>

#include <functiondiscoverykeys_devpkey.h>
#include <mmdeviceapi.h>
#include <stdio.h>

/* The icon path key, which the toolchain's headers leave out. */
static const PROPERTYKEY kIconPath = {
    {0x259ABFFC, 0x50A7, 0x47CE, {0xAF, 0x08, 0x68, 0xC9, 0xA7, 0xD7, 0x33, 0x66}}, 12};

static void print_utf8(const wchar_t *text) {
    char buffer[2048];
    int length = WideCharToMultiByte(CP_UTF8, 0, text ? text : L"", -1, buffer, sizeof buffer, NULL, NULL);
    if (length > 0) fwrite(buffer, 1, (size_t)length - 1, stdout);
}

static void print_property(IPropertyStore *store, const PROPERTYKEY *key) {
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(IPropertyStore_GetValue(store, key, &value)) && value.vt == VT_LPWSTR) print_utf8(value.pwszVal);
    PropVariantClear(&value);
    fputc('\t', stdout);
}

int main(void) {
    /* Gathered into few writes, as endpointctl does off a console. */
    setvbuf(stdout, NULL, _IOFBF, 1 << 16);
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    IMMDeviceEnumerator *enumerator = NULL;
    if (FAILED(CoCreateInstance(&CLSID_MMDeviceEnumerator, NULL, CLSCTX_ALL, &IID_IMMDeviceEnumerator,
                                (void **)&enumerator)))
        return 1;
    IMMDeviceCollection *devices = NULL;
    if (FAILED(IMMDeviceEnumerator_EnumAudioEndpoints(enumerator, eAll, DEVICE_STATEMASK_ALL, &devices))) return 1;
    UINT count = 0;
    IMMDeviceCollection_GetCount(devices, &count);
    for (UINT i = 0; i < count; ++i) {
        IMMDevice *device = NULL;
        if (FAILED(IMMDeviceCollection_Item(devices, i, &device))) continue;
        LPWSTR id = NULL;
        DWORD state = 0;
        EDataFlow flow = eRender;
        IMMEndpoint *endpoint = NULL;
        if (SUCCEEDED(IMMDevice_QueryInterface(device, &IID_IMMEndpoint, (void **)&endpoint))) {
            IMMEndpoint_GetDataFlow(endpoint, &flow);
            IMMEndpoint_Release(endpoint);
        }
        IMMDevice_GetState(device, &state);
        IMMDevice_GetId(device, &id);
        print_utf8(id);
        printf("\t%d\t%lu\t", (int)flow, (unsigned long)state);
        CoTaskMemFree(id);
        IPropertyStore *store = NULL;
        if (SUCCEEDED(IMMDevice_OpenPropertyStore(device, STGM_READ, &store))) {
            print_property(store, &PKEY_Device_DeviceDesc);
            print_property(store, &PKEY_Device_FriendlyName);
            print_property(store, &PKEY_AudioEndpoint_GUID);
            print_property(store, &kIconPath);
            IPropertyStore_Release(store);
        }
        fputc('\n', stdout);
        IMMDevice_Release(device);
    }
    IMMDeviceCollection_Release(devices);
    for (int flow = eRender; flow <= eCapture; ++flow) {
        for (int role = eConsole; role <= eCommunications; ++role) {
            IMMDevice *device = NULL;
            if (FAILED(IMMDeviceEnumerator_GetDefaultAudioEndpoint(enumerator, (EDataFlow)flow, (ERole)role,
                                                                   &device)))
                continue;
            LPWSTR id = NULL;
            if (SUCCEEDED(IMMDevice_GetId(device, &id))) {
                printf("default %d %d ", flow, role);
                print_utf8(id);
                fputc('\n', stdout);
                CoTaskMemFree(id);
            }
            IMMDevice_Release(device);
        }
    }
    IMMDeviceEnumerator_Release(enumerator);
    return 0;
}
