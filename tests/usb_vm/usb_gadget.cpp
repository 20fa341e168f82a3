// Serves a simulated logger as a USB device through the kernel's gadget file
// systems, so that the suite can be run against a real USB stack (the
// dummy_hcd host and device controller in a virtual machine). One bulk IN and
// one bulk OUT endpoint of 64 bytes on a vendor-class interface, full speed,
// and the chip's vendor requests, as the logger's USB chip has them.
//
//   usb_gadget gadgetfs DIR STATE [--id VVVV:PPPP] [--cue CUE]
//   usb_gadget functionfs DIR STATE [--cue CUE]   (ids and strings come from configfs)
//   usb_gadget strings STATE                      (product string and serial number, one a line)
//
// CUE: corrupt:CODE:OFFSET or unplug:CODE:OFFSET, acting once on the reply to
// the command CODE. Every event goes to stdout as a "GADGET ..." line.

#include "gadget_logger.h"

#include "usb/device_choice.h"

#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>
#include <linux/usb/gadgetfs.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint16_t kMaxPacket = 64;
constexpr std::uint8_t kEndpointIn = 0x81;
constexpr std::uint8_t kEndpointOut = 0x01;
constexpr std::uint8_t kProductIndex = 2;
constexpr std::uint8_t kSerialIndex = 3;
constexpr std::uint16_t kEnglish = 0x0409;

void Say(const std::string& line)
{
    std::printf("GADGET %s\n", line.c_str());
    std::fflush(stdout);
}

std::string Errno() { return std::strerror(errno); }

// Little-endian descriptor bytes, appended field by field.
class CBytes {
public:
    CBytes& U8(unsigned v)
    {
        Data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    CBytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    CBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    CBytes& Add(const std::vector<std::uint8_t>& more)
    {
        Data.insert(Data.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<std::uint8_t> Data;
};

std::vector<std::uint8_t> InterfaceAndEndpoints()
{
    CBytes b;
    b.U8(USB_DT_INTERFACE_SIZE).U8(USB_DT_INTERFACE).U8(0).U8(0).U8(2).U8(USB_CLASS_VENDOR_SPEC).U8(0).U8(0).U8(0);
    for (const std::uint8_t address : {kEndpointIn, kEndpointOut})
        b.U8(USB_DT_ENDPOINT_SIZE).U8(USB_DT_ENDPOINT).U8(address).U8(USB_ENDPOINT_XFER_BULK).U16(kMaxPacket).U8(0);
    return b.Data;
}

std::vector<std::uint8_t> StringDescriptor(const std::string& text)
{
    CBytes b;
    const std::size_t chars = std::min<std::size_t>(text.size(), 126);
    b.U8(static_cast<unsigned>(2 + 2 * chars)).U8(USB_DT_STRING);
    for (std::size_t i = 0; i < chars; ++i)
        b.U16(static_cast<unsigned char>(text[i]));
    return b.Data;
}

struct Gadget {
    explicit Gadget(const std::filesystem::path& state, const GadgetCue& cue) : Logger(state, cue) {}
    CGadgetLogger Logger;
    std::mutex Lock;
    int In = -1;
    int Out = -1;
    bool RetryOnShutdown = false; // FunctionFS endpoints come and go with the host's configuration
    std::atomic<unsigned> Generation{0};
    std::atomic<bool> Writing{false};
    pthread_t BulkThread{};
    bool BulkStarted = false;
};

// A reply the host will never read keeps a bulk IN write waiting; the signal
// makes the kernel take the request back, as the chip's flush empties its buffer.
void DropPendingReply(Gadget& g)
{
    ++g.Generation;
    for (int i = 0; i < 200 && g.Writing && g.BulkStarted; ++i) {
        pthread_kill(g.BulkThread, SIGUSR1);
        usleep(1000);
    }
}

void Send(Gadget& g, const std::vector<std::uint8_t>& bytes, unsigned generation)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        g.Writing = true;
        if (generation != g.Generation) {
            g.Writing = false;
            Say("reply dropped after " + std::to_string(done) + " bytes");
            return;
        }
        const ssize_t n = write(g.In, bytes.data() + done, bytes.size() - done);
        g.Writing = false;
        if (n < 0) {
            Say((errno == EINTR ? "reply dropped after " : "bulk IN failed after ") + std::to_string(done) +
                " bytes: " + Errno());
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void* BulkLoop(void* argument)
{
    Gadget& g = *static_cast<Gadget*>(argument);
    std::vector<std::uint8_t> packet(kMaxPacket);
    for (;;) {
        const ssize_t n = read(g.Out, packet.data(), packet.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (g.RetryOnShutdown && (errno == ESHUTDOWN || errno == EIDRM || errno == ENODEV)) {
                usleep(10000);
                continue;
            }
            Say("bulk OUT ended: " + Errno());
            return nullptr;
        }
        CGadgetLogger::Reply reply;
        unsigned generation = 0;
        {
            const std::lock_guard lock(g.Lock);
            reply = g.Logger.BulkOut(std::span(packet.data(), static_cast<std::size_t>(n)));
            generation = g.Generation;
            if (!g.Logger.LastError().empty())
                Say("state file: " + g.Logger.LastError());
        }
        Send(g, reply.Bytes, generation);
        if (reply.UnplugAfter) {
            Say("unplugged after " + std::to_string(reply.Bytes.size()) + " bytes of a reply");
            _exit(0); // closing the gadget files takes the device off the bus
        }
    }
}

void StartBulk(Gadget& g)
{
    if (g.BulkStarted)
        return;
    if (pthread_create(&g.BulkThread, nullptr, BulkLoop, &g) != 0) {
        Say("cannot start the bulk thread");
        _exit(3);
    }
    g.BulkStarted = true;
}

std::string SetupText(const usb_ctrlrequest& s)
{
    char text[96];
    std::snprintf(text, sizeof text, "setup %02x %02x value %04x index %04x length %u", s.bRequestType, s.bRequest,
                  le16toh(s.wValue), le16toh(s.wIndex), le16toh(s.wLength));
    return text;
}

// A vendor or class request: IN requests (a serial driver's probe) get zeros,
// OUT requests go to the chip. False means stall.
bool ForeignOrVendor(Gadget& g, const usb_ctrlrequest& s, std::vector<std::uint8_t>& inData)
{
    const std::uint16_t length = le16toh(s.wLength);
    if ((s.bRequestType & USB_DIR_IN) != 0) {
        inData.assign(std::min<std::uint16_t>(length, 256), 0);
        return true;
    }
    if ((s.bRequestType & USB_TYPE_MASK) != USB_TYPE_VENDOR)
        return true;
    const std::lock_guard lock(g.Lock);
    const std::uint16_t value = le16toh(s.wValue);
    const bool accepted = g.Logger.VendorRequest(s.bRequestType, s.bRequest, value, length);
    Say(std::string(accepted ? "vendor request " : "stalled vendor request ") + SetupText(s));
    if (accepted && s.bRequest == 0x02 && value != 0x0002)
        DropPendingReply(g); // flush or disable
    return accepted;
}

// ---- gadgetfs: the whole device is described and answered from here --------

std::vector<std::uint8_t> GadgetfsConfiguration(const UsbDeviceId& id)
{
    const std::vector<std::uint8_t> body = InterfaceAndEndpoints();
    CBytes config;
    config.U8(USB_DT_CONFIG_SIZE).U8(USB_DT_CONFIG).U16(static_cast<unsigned>(USB_DT_CONFIG_SIZE + body.size()));
    config.U8(1).U8(1).U8(0).U8(USB_CONFIG_ATT_ONE).U8(50).Add(body);
    CBytes all;
    all.U32(0).Add(config.Data); // tag 0, then the full-speed configuration
    all.U8(USB_DT_DEVICE_SIZE).U8(USB_DT_DEVICE).U16(0x0200).U8(0).U8(0).U8(0).U8(kMaxPacket);
    all.U16(id.Vendor).U16(id.Product).U16(0x0100).U8(0).U8(kProductIndex).U8(kSerialIndex).U8(1);
    return all.Data;
}

int OpenGadgetfsEndpoint(const std::filesystem::path& dir, const char* name, std::uint8_t address)
{
    const std::filesystem::path path = dir / name;
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        Say("cannot open " + path.string() + ": " + Errno());
        return -1;
    }
    CBytes b;
    b.U32(1).U8(USB_DT_ENDPOINT_SIZE).U8(USB_DT_ENDPOINT).U8(address).U8(USB_ENDPOINT_XFER_BULK).U16(kMaxPacket).U8(0);
    if (write(fd, b.Data.data(), b.Data.size()) < 0) {
        Say("cannot configure " + path.string() + ": " + Errno());
        close(fd);
        return -1;
    }
    return fd;
}

void GadgetfsStall(int fd, const usb_ctrlrequest& s)
{
    char c = 0;
    const ssize_t r = (s.bRequestType & USB_DIR_IN) != 0 ? read(fd, &c, 0) : write(fd, &c, 0);
    if (r >= 0 || errno != EL2HLT)
        Say("cannot stall: " + Errno());
}

void GadgetfsReply(int fd, const usb_ctrlrequest& s, const std::vector<std::uint8_t>& data)
{
    const std::size_t n = std::min<std::size_t>(data.size(), le16toh(s.wLength));
    if (write(fd, data.data(), n) < 0)
        Say("control IN failed: " + Errno());
}

void GadgetfsAck(int fd, const usb_ctrlrequest& s)
{
    std::vector<std::uint8_t> data(le16toh(s.wLength));
    if (read(fd, data.data(), data.size()) < 0)
        Say("control OUT failed: " + Errno());
}

void GadgetfsSetup(Gadget& g, const std::filesystem::path& dir, int fd, const usb_ctrlrequest& s)
{
    const std::uint16_t value = le16toh(s.wValue);
    if ((s.bRequestType & USB_TYPE_MASK) == USB_TYPE_STANDARD) {
        switch (s.bRequest) {
        case USB_REQ_GET_DESCRIPTOR:
            if ((value >> 8) == USB_DT_STRING) {
                const unsigned index = value & 0xFF;
                std::string text;
                {
                    const std::lock_guard lock(g.Lock);
                    if (index == kProductIndex)
                        text = g.Logger.ProductString();
                    else if (index == kSerialIndex)
                        text = g.Logger.SerialNumber();
                }
                if (index == 0)
                    GadgetfsReply(fd, s, CBytes().U8(4).U8(USB_DT_STRING).U16(kEnglish).Data);
                else if (!text.empty())
                    GadgetfsReply(fd, s, StringDescriptor(text));
                else
                    GadgetfsStall(fd, s);
                return;
            }
            break;
        case USB_REQ_SET_CONFIGURATION:
            if (value == 1 && g.In < 0) {
                g.In = OpenGadgetfsEndpoint(dir, "ep1in-bulk", kEndpointIn);
                g.Out = OpenGadgetfsEndpoint(dir, "ep1out-bulk", kEndpointOut);
                if (g.In < 0 || g.Out < 0)
                    _exit(3);
                StartBulk(g);
                Say("configured");
            }
            GadgetfsAck(fd, s);
            return;
        case USB_REQ_SET_INTERFACE:
            if (value == 0 && le16toh(s.wIndex) == 0) {
                GadgetfsAck(fd, s);
                return;
            }
            break;
        case USB_REQ_GET_INTERFACE:
            GadgetfsReply(fd, s, {0});
            return;
        default:
            break;
        }
        GadgetfsStall(fd, s);
        return;
    }
    std::vector<std::uint8_t> inData;
    if (!ForeignOrVendor(g, s, inData))
        GadgetfsStall(fd, s);
    else if ((s.bRequestType & USB_DIR_IN) != 0)
        GadgetfsReply(fd, s, inData);
    else
        GadgetfsAck(fd, s);
}

int RunGadgetfs(Gadget& g, const std::filesystem::path& dir, const UsbDeviceId& id)
{
    // The controller's file is the one that is not an endpoint.
    std::filesystem::path controller;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (!entry.path().filename().string().starts_with("ep"))
            controller = entry.path();
    const int fd = controller.empty() ? -1 : open(controller.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        Say("no device controller in " + dir.string());
        return 1;
    }
    const std::vector<std::uint8_t> config = GadgetfsConfiguration(id);
    if (write(fd, config.data(), config.size()) < 0) {
        Say("cannot describe the device: " + Errno());
        return 1;
    }
    Say("ready on " + controller.string());
    for (;;) {
        usb_gadgetfs_event events[5];
        const ssize_t n = read(fd, events, sizeof events);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            Say("events ended: " + Errno());
            return 1;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) / sizeof events[0]; ++i) {
            const usb_gadgetfs_event& e = events[i];
            if (e.type == GADGETFS_SETUP) {
                GadgetfsSetup(g, dir, fd, e.u.setup);
            } else if (e.type == GADGETFS_DISCONNECT) {
                Say("disconnected");
                DropPendingReply(g);
            } else if (e.type == GADGETFS_CONNECT) {
                Say("connected");
            }
        }
    }
}

// ---- FunctionFS: configfs holds the device; this is its one function --------

std::vector<std::uint8_t> FunctionfsDescriptors()
{
    const std::vector<std::uint8_t> body = InterfaceAndEndpoints();
    CBytes b;
    // Device-recipient vendor requests reach a function only when it asks for all of them.
    b.U32(FUNCTIONFS_DESCRIPTORS_MAGIC_V2).U32(static_cast<std::uint32_t>(16 + body.size()));
    b.U32(FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_ALL_CTRL_RECIP).U32(3).Add(body);
    return b.Data;
}

int RunFunctionfs(Gadget& g, const std::filesystem::path& dir)
{
    const int ep0 = open((dir / "ep0").c_str(), O_RDWR | O_CLOEXEC);
    if (ep0 < 0) {
        Say("cannot open " + (dir / "ep0").string() + ": " + Errno());
        return 1;
    }
    const std::vector<std::uint8_t> descriptors = FunctionfsDescriptors();
    const std::vector<std::uint8_t> strings = CBytes().U32(FUNCTIONFS_STRINGS_MAGIC).U32(16).U32(0).U32(0).Data;
    if (write(ep0, descriptors.data(), descriptors.size()) < 0 || write(ep0, strings.data(), strings.size()) < 0) {
        Say("cannot describe the function: " + Errno());
        return 1;
    }
    // The endpoint files follow the descriptors' order: ep1 is IN, ep2 OUT.
    g.In = open((dir / "ep1").c_str(), O_RDWR | O_CLOEXEC);
    g.Out = open((dir / "ep2").c_str(), O_RDWR | O_CLOEXEC);
    if (g.In < 0 || g.Out < 0) {
        Say("cannot open the endpoint files: " + Errno());
        return 1;
    }
    g.RetryOnShutdown = true;
    StartBulk(g);
    Say("ready on " + dir.string());
    for (;;) {
        usb_functionfs_event events[4];
        const ssize_t n = read(ep0, events, sizeof events);
        if (n < 0) {
            if (errno == EINTR || errno == EIDRM)
                continue;
            Say("events ended: " + Errno());
            return 1;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) / sizeof events[0]; ++i) {
            const usb_functionfs_event& e = events[i];
            if (e.type == FUNCTIONFS_SETUP) {
                const usb_ctrlrequest& s = e.u.setup;
                std::vector<std::uint8_t> inData;
                std::vector<std::uint8_t> outData(le16toh(s.wLength));
                const bool in = (s.bRequestType & USB_DIR_IN) != 0;
                ssize_t r = 0;
                if (!ForeignOrVendor(g, s, inData))
                    r = in ? read(ep0, nullptr, 0) : write(ep0, nullptr, 0); // the wrong way round stalls
                else if (in)
                    r = write(ep0, inData.data(), std::min<std::size_t>(inData.size(), le16toh(s.wLength)));
                else
                    r = read(ep0, outData.data(), outData.size());
                if (r < 0 && errno != EL2HLT)
                    Say("control request failed: " + Errno());
            } else if (e.type == FUNCTIONFS_ENABLE) {
                Say("configured");
            } else if (e.type == FUNCTIONFS_DISABLE || e.type == FUNCTIONFS_UNBIND) {
                Say("disconnected");
                DropPendingReply(g);
            }
        }
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: usb_gadget gadgetfs DIR STATE [--id VVVV:PPPP] [--cue CUE]\n"
                         "       usb_gadget functionfs DIR STATE [--cue CUE]\n"
                         "       usb_gadget strings STATE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "strings") {
        CGadgetLogger logger(args[1]);
        const std::string product = logger.ProductString();
        const std::string serial = logger.SerialNumber();
        if (product.empty() || serial.empty()) {
            std::fprintf(stderr, "usb_gadget: cannot read %s: %s\n", args[1].c_str(), logger.LastError().c_str());
            return 1;
        }
        std::printf("%s\n%s\n", product.c_str(), serial.c_str());
        return 0;
    }
    if (args.size() < 3 || (args[0] != "gadgetfs" && args[0] != "functionfs"))
        return Usage();
    UsbDeviceId id = kDefaultUsbDeviceId;
    GadgetCue cue;
    for (std::size_t i = 3; i < args.size(); i += 2) {
        std::string error;
        const bool known = i + 1 < args.size() && (args[i] == "--id" || args[i] == "--cue");
        if (!known || (args[i] == "--id" ? !ParseUsbDeviceId(args[i + 1], id, error)
                                         : !ParseGadgetCue(args[i + 1], cue, error))) {
            std::fprintf(stderr, "usb_gadget: %s\n", error.empty() ? "unknown option" : error.c_str());
            return Usage();
        }
    }
    // Without SA_RESTART the signal ends a write that waits on the bus.
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    Gadget gadget(args[2], cue);
    return args[0] == "gadgetfs" ? RunGadgetfs(gadget, args[1], id) : RunFunctionfs(gadget, args[1]);
}
