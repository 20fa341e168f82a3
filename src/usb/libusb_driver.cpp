/*
 * Drives the logger's USB chip through the LibusbApi wrapper. Matching lists the devices whose ids
 * match, narrowed to one location when set, and GetNumDevices, GetProductString and Open index
 * into that list. Open finds the bulk endpoints, detaches any kernel driver, claims the interface,
 * sends the enable and flush requests, and files the device in open_ under a new handle. Read and
 * CheckRxQueue go through Fill, which appends bulk-IN data to the device's Received deque; Read
 * then hands bytes out from its front. Close and the destructor undo Open through Shutdown.
 */
#include "usb/libusb_driver.h"

#include <algorithm>
#include <array>

namespace {

// Bounds each vendor control request sent by Open and Shutdown, so a chip that does not answer
// holds neither for longer than a second.
constexpr unsigned kControlTimeoutMs = 1000;
// USB class code for vendor-specific interfaces, which FindEndpoints prefers.
constexpr std::uint8_t kVendorClass = 0xFF;
// Transfer type as held in the low two bits of an endpoint's attributes; 0x02 is bulk.
constexpr std::uint8_t kBulk = 0x02;
// Direction bit of an endpoint address: set for IN (device to host), clear for OUT.
constexpr std::uint8_t kDirectionIn = 0x80;
// Bulk reads ask for whole packets so the device can never overflow them. A
// bulk read only ends early on a short packet, so a read asks for no more
// packets than it still needs: a reply that ends on a packet boundary would
// otherwise hold the read until its timeout.
constexpr std::size_t kPacketsPerQueueCheck = 64;

// libusb counts 0 as "for ever"; a driver timeout of 0 means "do not wait".
unsigned LibusbTimeout(std::uint32_t ms)
{
    // Example: kInfiniteTimeout becomes 0, libusb's endless wait; 0 becomes 1 ms, so a "do not
    // wait" call still returns almost at once; 250 stays 250.
    if (ms == kInfiniteTimeout)
        return 0;
    return std::max<std::uint32_t>(ms, 1);
}

// Interface stays -1 when no interface has a bulk endpoint in each direction, which Open treats as
// no usable device; MaxPacket stays 64 unless the IN endpoint reports a size.
struct Endpoints {
    int Interface = -1;
    std::uint8_t In = 0;
    std::uint8_t Out = 0;
    std::uint16_t MaxPacket = 64;
};

// The vendor-class interface with a bulk endpoint each way, or failing that
// the first interface that has them.
Endpoints FindEndpoints(const std::vector<UsbInterfaceInfo>& interfaces)
{
    // best keeps the first interface that has both endpoints but is not vendor-class; it is
    // returned only when no vendor-class interface turns up.
    Endpoints best;
    for (const UsbInterfaceInfo& i : interfaces) {
        Endpoints e;
        e.Interface = i.Number;
        for (const UsbEndpointInfo& ep : i.Endpoints) {
            if ((ep.Attributes & 0x03) != kBulk)
                continue;
            // Only the first bulk endpoint of each direction counts. MaxPacket comes from the IN
            // endpoint because reads are sized in its packets, and a reported size of 0 keeps 64.
            if ((ep.Address & kDirectionIn) != 0 && e.In == 0) {
                e.In = ep.Address;
                e.MaxPacket = ep.MaxPacketSize > 0 ? ep.MaxPacketSize : e.MaxPacket;
            } else if ((ep.Address & kDirectionIn) == 0 && e.Out == 0) {
                e.Out = ep.Address;
            }
        }
        if (e.In == 0 || e.Out == 0)
            continue;
        if (i.Class == kVendorClass)
            return e;
        // Interface < 0 means best is still empty, so among non-vendor interfaces the earliest one
        // wins.
        if (best.Interface < 0)
            best = e;
    }
    return best;
}

// Maps a libusb result to a driver status: success to Success, a timeout to timeoutStatus and any
// other code to otherStatus.
int StatusOf(int libusbResult, int timeoutStatus, int otherStatus)
{
    if (libusbResult == libusb_result::Success)
        return usb_status::Success;
    return libusbResult == libusb_result::Timeout ? timeoutStatus : otherStatus;
}

} // namespace

CLibusbDriver::CLibusbDriver(std::vector<UsbDeviceId> ids, std::unique_ptr<LibusbApi> api, std::string location)
    : ids_(std::move(ids)), api_(std::move(api)), location_(std::move(location))
{
}

CLibusbDriver::~CLibusbDriver()
{
    // Undoes Open for each device still in open_, so a driver dropped without Close does not leave
    // interfaces claimed or kernel drivers detached.
    for (auto& [handle, device] : open_)
        Shutdown(device);
}

// Keeps the listed devices whose vendor and product pair is in ids_ and, when location_ is set,
// whose UsbLocation equals it. The other methods' device indexes are positions in this filtered
// list, so they shift as devices come and go. The ListDevices result is passed back as it is,
// negative on failure.
int CLibusbDriver::Matching(std::vector<UsbDeviceInfo>& devices)
{
    std::vector<UsbDeviceInfo> all;
    const int r = api_->ListDevices(all);
    devices.clear();
    for (UsbDeviceInfo& d : all)
        if (std::ranges::find(ids_, UsbDeviceId{d.Vendor, d.Product}) != ids_.end() &&
            (location_.empty() || UsbLocation(d) == location_))
            devices.push_back(std::move(d));
    return r;
}

int CLibusbDriver::GetNumDevices(std::uint32_t& count)
{
    std::vector<UsbDeviceInfo> devices;
    const int r = Matching(devices);
    // The count is set even when listing failed; the status is then DeviceIoFailed.
    count = static_cast<std::uint32_t>(devices.size());
    return r < 0 ? usb_status::DeviceIoFailed : usb_status::Success;
}

int CLibusbDriver::GetProductString(std::uint32_t deviceIndex, std::string& text, std::uint32_t option)
{
    text.clear();
    std::vector<UsbDeviceInfo> devices;
    if (Matching(devices) < 0 || deviceIndex >= devices.size())
        return usb_status::DeviceNotFound;
    const UsbDeviceInfo& d = devices[deviceIndex];
    // Any option other than the serial-number one selects the product string.
    const std::uint8_t index = option == usb_string::SerialNumber ? d.SerialStringIndex : d.ProductStringIndex;
    LibusbApi::DeviceHandle handle = nullptr;
    if (api_->Open(d.Device, handle) != libusb_result::Success)
        return usb_status::DeviceNotFound;
    // A device without that string still answers.
    const int r = index == 0 ? libusb_result::Success : api_->StringDescriptor(handle, index, text);
    api_->Close(handle);
    // The text keeps at most MaxLength - 1 characters.
    if (text.size() >= usb_string::MaxLength)
        text.resize(usb_string::MaxLength - 1);
    return r == libusb_result::Success ? usb_status::Success : usb_status::DeviceIoFailed;
}

int CLibusbDriver::Open(std::uint32_t deviceIndex, UsbHandle& handle)
{
    // Reset first, so every failure path leaves kNoDeviceHandle.
    handle = kNoDeviceHandle;
    std::vector<UsbDeviceInfo> devices;
    if (Matching(devices) < 0 || deviceIndex >= devices.size())
        return usb_status::DeviceNotFound;
    const Endpoints e = FindEndpoints(devices[deviceIndex].Interfaces);
    if (e.Interface < 0)
        return usb_status::DeviceNotFound;

    OpenDevice device;
    device.Interface = e.Interface;
    device.In = e.In;
    device.Out = e.Out;
    device.MaxPacket = e.MaxPacket;
    if (api_->Open(devices[deviceIndex].Device, device.Handle) != libusb_result::Success)
        return usb_status::DeviceNotFound;
    // A kernel serial driver may have claimed the chip; it gets it back on close.
    if (api_->KernelDriverActive(device.Handle, device.Interface) == 1) {
        // When detaching fails, the device is closed and nothing is added to open_.
        if (api_->DetachKernelDriver(device.Handle, device.Interface) != libusb_result::Success) {
            api_->Close(device.Handle);
            return usb_status::DeviceIoFailed;
        }
        device.KernelDriverDetached = true;
    }
    // A vendor control request to the chip with the given value, addressed to the claimed
    // interface.
    const auto request = [&](std::uint16_t value) {
        return api_->ControlOut(device.Handle, usb_chip_request::RequestType, usb_chip_request::Control, value,
                                static_cast<std::uint16_t>(device.Interface), kControlTimeoutMs);
    };
    // From here on each failure unwinds exactly the steps already taken, in reverse: release,
    // reattach the kernel driver if it was detached, close.
    if (api_->ClaimInterface(device.Handle, device.Interface) != libusb_result::Success) {
        if (device.KernelDriverDetached)
            api_->AttachKernelDriver(device.Handle, device.Interface);
        api_->Close(device.Handle);
        return usb_status::DeviceIoFailed;
    }
    // Enable is sent before Flush; the || stops at the first request that fails.
    if (request(usb_chip_request::Enable) != libusb_result::Success ||
        request(usb_chip_request::Flush) != libusb_result::Success) {
        api_->ReleaseInterface(device.Handle, device.Interface);
        if (device.KernelDriverDetached)
            api_->AttachKernelDriver(device.Handle, device.Interface);
        api_->Close(device.Handle);
        return usb_status::DeviceIoFailed;
    }
    // Each Open takes the next number from 1 up, so a handle already closed finds nothing in open_
    // and gets InvalidHandle.
    handle = nextHandle_++;
    open_.emplace(handle, std::move(device));
    return usb_status::Success;
}

void CLibusbDriver::Shutdown(OpenDevice& device)
{
    // Disable, release, reattach and close, the reverse of Open. The results are not checked, so
    // every step runs whatever the earlier ones return.
    api_->ControlOut(device.Handle, usb_chip_request::RequestType, usb_chip_request::Control,
                     usb_chip_request::Disable, static_cast<std::uint16_t>(device.Interface), kControlTimeoutMs);
    api_->ReleaseInterface(device.Handle, device.Interface);
    if (device.KernelDriverDetached)
        api_->AttachKernelDriver(device.Handle, device.Interface);
    api_->Close(device.Handle);
}

CLibusbDriver::OpenDevice* CLibusbDriver::Find(UsbHandle handle)
{
    const auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &it->second;
}

int CLibusbDriver::Close(UsbHandle handle)
{
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return usb_status::InvalidHandle;
    Shutdown(*device);
    // Erasing after Shutdown drops any bytes still waiting in Received.
    open_.erase(handle);
    return usb_status::Success;
}

bool CLibusbDriver::Fill(OpenDevice& device, std::size_t packets, unsigned timeoutMs, int& error)
{
    // Example: a MaxPacket of 64 and 3 packets give a 192-byte chunk; if 100 bytes arrive, only
    // those 100 are appended.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(device.MaxPacket) * packets);
    int transferred = 0;
    error = api_->BulkTransfer(device.Handle, device.In, chunk, transferred, timeoutMs);
    // The clamp keeps a negative or oversized count from copying outside the chunk.
    const std::size_t got = static_cast<std::size_t>(std::clamp(transferred, 0, static_cast<int>(chunk.size())));
    device.Received.insert(device.Received.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    // A timeout counts as success because any bytes it brought have been kept.
    return error == libusb_result::Success || error == libusb_result::Timeout;
}

int CLibusbDriver::Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return usb_status::InvalidHandle;
    using Steady = std::chrono::steady_clock;
    // With no deadline, wait stays 0 and each bulk read waits for ever.
    const bool forever = readTimeout_ == kInfiniteTimeout;
    const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(forever ? 0 : readTimeout_);
    int error = libusb_result::Success;
    while (device->Received.size() < buffer.size()) {
        unsigned wait = 0;
        if (!forever) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
            // A read timeout of 0 does not break here: wait becomes 1 ms, so at least one short
            // bulk read still runs before a timeout ends the loop.
            if (left <= 0 && readTimeout_ != 0)
                break;
            wait = static_cast<unsigned>(std::max<long long>(left, 1));
        }
        // A bulk read waits out the time left, so its timeout ends the read.
        const std::size_t missing = buffer.size() - device->Received.size();
        // Rounds the missing bytes up to whole packets. For example, 100 missing bytes with a
        // MaxPacket of 64 ask for 2 packets (128 bytes); any extra bytes stay in Received for the
        // next read.
        const std::size_t packets = (missing + device->MaxPacket - 1) / device->MaxPacket;
        if (!Fill(*device, packets, wait, error) || error == libusb_result::Timeout)
            break;
    }
    // Whatever arrived is handed out even when it falls short; bytes beyond the buffer stay
    // queued.
    const std::size_t n = std::min(buffer.size(), device->Received.size());
    std::copy_n(device->Received.begin(), n, buffer.begin());
    device->Received.erase(device->Received.begin(), device->Received.begin() + static_cast<std::ptrdiff_t>(n));
    bytesRead = static_cast<std::uint32_t>(n);
    if (n == buffer.size())
        return usb_status::Success;
    // A short read is ReadTimedOut when the transfers only timed out or the deadline passed, and
    // ReadError after any other libusb failure.
    return error == libusb_result::Success || error == libusb_result::Timeout ? usb_status::ReadTimedOut
                                                                              : usb_status::ReadError;
}

int CLibusbDriver::Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten)
{
    bytesWritten = 0;
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return usb_status::InvalidHandle;
    std::vector<std::uint8_t> data(buffer.begin(), buffer.end());
    int transferred = 0;
    // Writes are not buffered: one bulk transfer carries the whole buffer.
    const int r = api_->BulkTransfer(device->Handle, device->Out, data, transferred, LibusbTimeout(writeTimeout_));
    bytesWritten = static_cast<std::uint32_t>(std::max(transferred, 0));
    // A transfer that reports success but moved fewer bytes than asked is still a WriteError;
    // bytesWritten tells how many were sent.
    if (r == libusb_result::Success && bytesWritten != buffer.size())
        return usb_status::WriteError;
    return StatusOf(r, usb_status::WriteTimedOut, usb_status::WriteError);
}

int CLibusbDriver::SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    // The timeouts apply to every handle of this driver from the next Read or Write on; no device
    // is touched.
    readTimeout_ = readTimeoutMs;
    writeTimeout_ = writeTimeoutMs;
    return usb_status::Success;
}

int CLibusbDriver::GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs)
{
    readTimeoutMs = readTimeout_;
    writeTimeoutMs = writeTimeout_;
    return usb_status::Success;
}

int CLibusbDriver::CheckRxQueue(UsbHandle handle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus)
{
    bytesQueued = 0;
    queueStatus = 0;
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return usb_status::InvalidHandle;
    // Only bytes already buffered on this side are reported. When there are none, one bulk read of
    // up to 64 packets with a 1 ms wait fetches what the device has ready, so a poll returns
    // quickly.
    if (device->Received.empty()) {
        int error = libusb_result::Success;
        if (!Fill(*device, kPacketsPerQueueCheck, 1, error))
            return usb_status::ReadError;
    }
    bytesQueued = static_cast<std::uint32_t>(device->Received.size());
    queueStatus = bytesQueued > 0 ? usb_queue::Ready : 0;
    return usb_status::Success;
}
