#include "gadget_logger.h"

#include "usb/libusb_driver.h"
#include "usb/usb_link.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::size_t kCommandPacketSize = 3;

bool ParseCueNumber(std::string_view text, std::size_t& value)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

bool ParseGadgetCue(std::string_view text, GadgetCue& cue, std::string& error)
{
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    std::size_t command = 0;
    std::size_t offset = 0;
    const std::string_view kind = text.substr(0, first);
    if (second == std::string_view::npos || (kind != "corrupt" && kind != "unplug") ||
        !ParseCueNumber(text.substr(first + 1, second - first - 1), command) || command > 0xFF ||
        !ParseCueNumber(text.substr(second + 1), offset)) {
        error = "bad cue \"" + std::string(text) + "\" (use corrupt:CODE:OFFSET or unplug:CODE:OFFSET)";
        return false;
    }
    cue.What = kind == "corrupt" ? GadgetCue::Kind::Corrupt : GadgetCue::Kind::Unplug;
    cue.Command = static_cast<std::uint8_t>(command);
    cue.Offset = offset;
    return true;
}

CGadgetLogger::CGadgetLogger(std::filesystem::path statePath, GadgetCue cue, HostClock hostClock)
    : logger_(std::move(statePath), std::move(hostClock)), cue_(cue)
{
}

void CGadgetLogger::Disable()
{
    if (handle_ != kNoDeviceHandle)
        logger_.Close(handle_);
    handle_ = kNoDeviceHandle;
}

bool CGadgetLogger::VendorRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                  std::uint16_t length)
{
    if (requestType != usb_chip_request::RequestType || request != usb_chip_request::Control)
        return true; // another driver's request: taken and ignored
    if (length != 0)
        return false;
    switch (value) {
    case usb_chip_request::Enable:
        if (handle_ == kNoDeviceHandle && logger_.Open(0, handle_) != usb_status::Success)
            handle_ = kNoDeviceHandle;
        return true;
    case usb_chip_request::Flush:
        // Clearing drops whatever the firmware had half received or not yet sent.
        if (handle_ != kNoDeviceHandle) {
            Disable();
            if (logger_.Open(0, handle_) != usb_status::Success)
                handle_ = kNoDeviceHandle;
        }
        return true;
    case usb_chip_request::Disable:
        Disable();
        return true;
    default:
        return false;
    }
}

CGadgetLogger::Reply CGadgetLogger::BulkOut(std::span<const std::uint8_t> bytes)
{
    Reply reply;
    if (handle_ == kNoDeviceHandle)
        return reply; // a disabled chip drops what arrives
    std::uint32_t written = 0;
    if (logger_.Write(handle_, bytes, written) != usb_status::Success)
        return reply;
    std::uint32_t queued = 0;
    std::uint32_t status = 0;
    if (logger_.CheckRxQueue(handle_, queued, status) != usb_status::Success || queued == 0)
        return reply;
    reply.Bytes.resize(queued);
    std::uint32_t read = 0;
    logger_.Read(handle_, reply.Bytes, read);
    reply.Bytes.resize(read);

    const bool cued = cue_.What != GadgetCue::Kind::None && bytes.size() == kCommandPacketSize &&
                      bytes[0] == cue_.Command && cue_.Offset < reply.Bytes.size();
    if (cued) {
        if (cue_.What == GadgetCue::Kind::Corrupt) {
            reply.Bytes[cue_.Offset] ^= 0x01;
        } else {
            reply.Bytes.resize(cue_.Offset);
            reply.UnplugAfter = true;
        }
        cue_ = {};
    }
    return reply;
}

std::string CGadgetLogger::ProductString()
{
    std::string text;
    logger_.GetProductString(0, text, usb_string::Description);
    return text;
}

std::string CGadgetLogger::SerialNumber()
{
    std::string text;
    logger_.GetProductString(0, text, usb_string::SerialNumber);
    return text;
}
