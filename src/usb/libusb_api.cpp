/*
 * Implements LibusbApi on a libusb context that the constructor creates and the destructor ends.
 * ListDevices copies each device's identity, location and interfaces into plain structs. It keeps
 * libusb's device list alive until the next listing or until destruction, so each
 * UsbDeviceInfo::Device pointer stays usable until then. The other calls cast the opaque handles
 * back to libusb types and pass libusb's results through. A hot-plug callback is registered at
 * most once, and it runs only from HandleEvents.
 */
#include "usb/libusb_api.h"

#include <libusb.h>

// These checks keep the header's constants, which callers use without including libusb.h, equal to
// libusb's own error codes.
static_assert(libusb_result::Io == LIBUSB_ERROR_IO);
static_assert(libusb_result::Access == LIBUSB_ERROR_ACCESS);
static_assert(libusb_result::NoDevice == LIBUSB_ERROR_NO_DEVICE);
static_assert(libusb_result::NotFound == LIBUSB_ERROR_NOT_FOUND);
static_assert(libusb_result::Timeout == LIBUSB_ERROR_TIMEOUT);
static_assert(libusb_result::NotSupported == LIBUSB_ERROR_NOT_SUPPORTED);

namespace {

class CLibusbApi final : public LibusbApi {
public:
    // context_ must stay declared before initResult_; otherwise its nullptr initializer would run
    // after libusb_init and overwrite the context. A failed init is only recorded. ListDevices and
    // HandleEvents return it, and HasHotplug reports false.
    CLibusbApi() : initResult_(libusb_init(&context_)) {}
    CLibusbApi(const CLibusbApi&) = delete;
    CLibusbApi& operator=(const CLibusbApi&) = delete;
    // The callback is deregistered and the device list freed before libusb_exit ends the context
    // they belong to. Exit runs only after a successful init.
    ~CLibusbApi() override
    {
        if (hotplugRegistered_)
            libusb_hotplug_deregister_callback(context_, hotplug_);
        FreeList();
        if (initResult_ == 0)
            libusb_exit(context_);
    }

    int ListDevices(std::vector<UsbDeviceInfo>& devices) override
    {
        devices.clear();
        if (initResult_ != 0)
            return initResult_;
        // Freeing the previous list here is what ends the validity of Device pointers from an
        // earlier listing.
        FreeList();
        const ssize_t count = libusb_get_device_list(context_, &list_);
        // A negative count is a libusb error code and is returned as the result.
        if (count < 0) {
            list_ = nullptr;
            return static_cast<int>(count);
        }
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device* device = list_[i];
            libusb_device_descriptor d{};
            // A device whose descriptor cannot be read is skipped, so devices can end up shorter
            // than count.
            if (libusb_get_device_descriptor(device, &d) != 0)
                continue;
            UsbDeviceInfo info;
            info.Vendor = d.idVendor;
            info.Product = d.idProduct;
            info.SerialStringIndex = d.iSerialNumber;
            info.ProductStringIndex = d.iProduct;
            info.Device = device;
            info.Bus = libusb_get_bus_number(device);
            info.Address = libusb_get_device_address(device);
            std::uint8_t ports[8] = {};
            const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
            // An error or a depth of zero leaves Ports empty. UsbLocation then writes nothing
            // between "-" and ":".
            if (depth > 0)
                info.Ports.assign(ports, ports + depth);
            ReadInterfaces(device, info.Interfaces);
            devices.push_back(std::move(info));
        }
        return 0;
    }

    int Open(void* device, DeviceHandle& handle) override
    {
        libusb_device_handle* h = nullptr;
        const int r = libusb_open(static_cast<libusb_device*>(device), &h);
        handle = h;
        return r;
    }

    void Close(DeviceHandle handle) override { libusb_close(Handle(handle)); }

    int StringDescriptor(DeviceHandle handle, std::uint8_t index, std::string& text) override
    {
        unsigned char buffer[256] = {};
        // One byte is held back from the buffer size. r is the length of the text, and a negative
        // r is returned with text left untouched.
        const int r = libusb_get_string_descriptor_ascii(Handle(handle), index, buffer, sizeof buffer - 1);
        if (r < 0)
            return r;
        text.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(r));
        return 0;
    }

    int KernelDriverActive(DeviceHandle handle, int n) override { return libusb_kernel_driver_active(Handle(handle), n); }
    int DetachKernelDriver(DeviceHandle handle, int n) override { return libusb_detach_kernel_driver(Handle(handle), n); }
    int AttachKernelDriver(DeviceHandle handle, int n) override { return libusb_attach_kernel_driver(Handle(handle), n); }
    int ClaimInterface(DeviceHandle handle, int n) override { return libusb_claim_interface(Handle(handle), n); }
    int ReleaseInterface(DeviceHandle handle, int n) override { return libusb_release_interface(Handle(handle), n); }

    int ControlOut(DeviceHandle handle, std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                   std::uint16_t index, unsigned timeoutMs) override
    {
        const int r = libusb_control_transfer(Handle(handle), requestType, request, value, index, nullptr, 0, timeoutMs);
        // A successful control transfer is mapped to 0, whatever count libusb reports.
        return r < 0 ? r : 0;
    }

    int BulkTransfer(DeviceHandle handle, std::uint8_t endpoint, std::span<std::uint8_t> data, int& transferred,
                     unsigned timeoutMs) override
    {
        transferred = 0;
        return libusb_bulk_transfer(Handle(handle), endpoint, data.data(), static_cast<int>(data.size()), &transferred,
                                    timeoutMs);
    }

    bool HasHotplug() override { return initResult_ == 0 && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0; }

    int WatchHotplug(std::function<void()> changed) override
    {
        // changed_ is replaced even when a callback is already registered. A second call swaps the
        // function without registering again.
        if (!HasHotplug())
            return libusb_result::NotSupported;
        changed_ = std::move(changed);
        if (hotplugRegistered_)
            return 0;
        const int r = libusb_hotplug_register_callback(
            context_,
            static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, &CLibusbApi::HotplugEvent, this, &hotplug_);
        // The flag is set only on success, so the destructor deregisters only a handle that libusb
        // actually gave.
        hotplugRegistered_ = r == 0;
        return r;
    }

    int HandleEvents(unsigned timeoutMs) override
    {
        if (initResult_ != 0)
            return initResult_;
        timeval tv{};
        // The milliseconds are split for the timeval; 2500 gives tv_sec 2 and tv_usec 500000.
        tv.tv_sec = static_cast<time_t>(timeoutMs / 1000);
        tv.tv_usec = static_cast<suseconds_t>((timeoutMs % 1000) * 1000);
        return libusb_handle_events_timeout_completed(context_, &tv, nullptr);
    }

private:
    // Runs inside HandleEvents, on the caller's thread.
    static int LIBUSB_CALL HotplugEvent(libusb_context*, libusb_device*, libusb_hotplug_event, void* self)
    {
        const auto* api = static_cast<CLibusbApi*>(self);
        if (api->changed_)
            api->changed_();
        return 0; // stay registered
    }

    static libusb_device_handle* Handle(DeviceHandle h) { return static_cast<libusb_device_handle*>(h); }

    static void ReadInterfaces(libusb_device* device, std::vector<UsbInterfaceInfo>& interfaces)
    {
        libusb_config_descriptor* config = nullptr;
        // Falls back to configuration 0 when the active one cannot be read. If both fail,
        // interfaces stays empty.
        if (libusb_get_active_config_descriptor(device, &config) != 0 &&
            libusb_get_config_descriptor(device, 0, &config) != 0)
            return;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface& alternates = config->interface[i];
            if (alternates.num_altsetting < 1)
                continue;
            // Only the first alternate setting of each interface is recorded.
            const libusb_interface_descriptor& d = alternates.altsetting[0];
            UsbInterfaceInfo info;
            info.Number = d.bInterfaceNumber;
            info.Class = d.bInterfaceClass;
            for (int e = 0; e < d.bNumEndpoints; ++e)
                info.Endpoints.push_back(
                    {d.endpoint[e].bEndpointAddress, d.endpoint[e].bmAttributes, d.endpoint[e].wMaxPacketSize});
            interfaces.push_back(std::move(info));
        }
        // The descriptor is freed only after its fields have been copied, because the early return
        // above holds no descriptor.
        libusb_free_config_descriptor(config);
    }

    void FreeList()
    {
        if (list_ != nullptr)
            libusb_free_device_list(list_, 1);
        list_ = nullptr;
    }

    libusb_context* context_ = nullptr;
    int initResult_;
    libusb_device** list_ = nullptr;
    std::function<void()> changed_;
    libusb_hotplug_callback_handle hotplug_{};
    bool hotplugRegistered_ = false;
};

} // namespace

std::string UsbLocation(const UsbDeviceInfo& device)
{
    // Bus 1, ports {2, 3} and address 7 give "usb:1-2.3:7".
    std::string text = "usb:" + std::to_string(device.Bus) + "-";
    for (std::size_t i = 0; i < device.Ports.size(); ++i)
        text += (i == 0 ? "" : ".") + std::to_string(device.Ports[i]);
    return text + ":" + std::to_string(device.Address);
}

// Returns the object even when libusb_init failed; the failure shows up in the results of later
// calls.
std::unique_ptr<LibusbApi> MakeLibusbApi() { return std::make_unique<CLibusbApi>(); }
