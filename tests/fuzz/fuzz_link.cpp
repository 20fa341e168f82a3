// The USB link and every logger transaction against a device whose every answer
// (statuses, byte counts, reply bytes, queue state, device count) comes from the
// fuzzer: nothing may read or write past a buffer, wait for ever, or report
// success on a reply that did not come whole.

#include "fuzz_support.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/reading_buffer.h"
#include "usb/logger_transactions.h"
#include "usb/usb_link.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

class CFuzzedDriver final : public UsbDriver {
public:
    explicit CFuzzedDriver(FuzzedDataProvider& in) : in_(in) {}

    // Bytes that really arrived, in the last read and in all. A driver that
    // claims another count than it gave breaks its own contract, and nothing
    // above it can tell; the checks hold the link only to honest counts.
    std::size_t LastDelivered = 0;
    std::uint64_t Delivered = 0;
    bool Lied = false;

    int GetNumDevices(std::uint32_t& count) override
    {
        switch (in_.ConsumeIntegralInRange(0, 3)) {
        case 0:
            count = 1;
            break;
        case 1:
            count = 0xFFFFFFFF;
            break;
        default:
            count = in_.ConsumeIntegral<std::uint32_t>();
            break;
        }
        return Status();
    }
    int GetProductString(std::uint32_t, std::string& text, std::uint32_t) override
    {
        text = in_.ConsumeRandomLengthString(300);
        return Status();
    }
    int Open(std::uint32_t, UsbHandle& handle) override
    {
        handle = in_.ConsumeBool() ? 7 : in_.ConsumeIntegral<UsbHandle>();
        return Status();
    }
    int Close(UsbHandle) override { return Status(); }
    int Read(UsbHandle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead) override
    {
        // The count the driver claims may be anything, even more than was asked.
        const std::size_t arriving = in_.ConsumeIntegralInRange<std::size_t>(0, buffer.size());
        const std::vector<std::uint8_t> bytes = in_.ConsumeBytes<std::uint8_t>(arriving);
        std::ranges::copy(bytes, buffer.begin());
        LastDelivered = bytes.size();
        Delivered += bytes.size();
        bytesRead = in_.ConsumeBool() ? static_cast<std::uint32_t>(bytes.size()) : in_.ConsumeIntegral<std::uint32_t>();
        Lied = Lied || bytesRead != bytes.size();
        return Status();
    }
    int Write(UsbHandle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten) override
    {
        // Touch every byte: a span past its data shows up here.
        std::uint8_t sum = 0;
        for (const std::uint8_t b : buffer)
            sum = static_cast<std::uint8_t>(sum + b);
        static_cast<void>(sum);
        bytesWritten = in_.ConsumeBool() ? static_cast<std::uint32_t>(buffer.size()) : in_.ConsumeIntegral<std::uint32_t>();
        return Status();
    }
    int SetTimeouts(std::uint32_t, std::uint32_t) override { return Status(); }
    int GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs) override
    {
        readTimeoutMs = in_.ConsumeIntegral<std::uint32_t>();
        writeTimeoutMs = in_.ConsumeIntegral<std::uint32_t>();
        return Status();
    }
    int CheckRxQueue(UsbHandle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus) override
    {
        bytesQueued = in_.ConsumeIntegral<std::uint32_t>();
        queueStatus = in_.ConsumeIntegral<std::uint32_t>();
        return Status();
    }

private:
    // Mostly success, so that the exchanges get far.
    int Status()
    {
        if (in_.remaining_bytes() == 0 || in_.ConsumeIntegralInRange(0, 7) != 0)
            return usb_status::Success;
        return in_.ConsumeIntegral<std::uint8_t>();
    }

    FuzzedDataProvider& in_;
};

ReadingBuffer& Readings()
{
    static ReadingBuffer readings;
    return readings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider in(bytes, size);
    CFuzzedDriver driver(in);
    std::uint64_t waitedMs = 0;
    CUsbLink link(driver, [&waitedMs](std::chrono::milliseconds d) { waitedMs += static_cast<std::uint64_t>(d.count()); });
    CLogger logger;
    CCountingPrompter prompter;

    for (int step = 0; step < 6 && in.remaining_bytes() > 0; ++step) {
        const int shownBefore = prompter.Shown;
        driver.Lied = false;
        bool ok = true;
        switch (in.ConsumeIntegralInRange(0, 8)) {
        case 0:
            ok = ReadLogger(logger, link, prompter);
            break;
        case 1:
            ok = StartLogger(logger, link, prompter, in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                             in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                             in.ConsumeIntegral<int>(), in.ConsumeIntegral<std::uint32_t>(), in.ConsumeBool());
            break;
        case 2:
            ok = StopLogger(logger, link, prompter);
            break;
        case 3: {
            const std::uint64_t before = driver.Delivered;
            std::size_t lastDone = 0;
            ok = DownloadReadings(logger, link, prompter, Readings(), [&lastDone](std::size_t done, std::size_t total) {
                FUZZ_CHECK(done <= total);
                FUZZ_CHECK(done >= lastDone);
                lastDone = done;
            });
            // The reply header and every entry the block counts must really have come.
            const std::size_t width = IsTwoByteType(logger.Settings.TypeCode()) ? 2 : 1;
            if (ok && !driver.Lied)
                FUZZ_CHECK(driver.Delivered - before >= kReplyHeaderSize + width * logger.Settings.StoredEntries());
            break;
        }
        case 4:
            ok = WriteSettingsWithAction(logger, link, prompter, in.ConsumeIntegral<std::uint8_t>());
            FUZZ_CHECK(logger.Settings.ActionCode() == 0);
            break;
        case 5: {
            std::array<std::uint8_t, 256> record{};
            const std::vector<std::uint8_t> given = in.ConsumeBytes<std::uint8_t>(256);
            std::ranges::copy(given, record.begin());
            ok = WriteSettingsFrom(logger, link, prompter, record);
            break;
        }
        case 6: {
            // Reading a block straight into memory: a success is a block that came whole.
            const std::uint64_t before = driver.Delivered;
            LoggerSettings block;
            ok = link.ReadSettings(0, block, prompter);
            if (ok && !driver.Lied)
                FUZZ_CHECK(driver.Delivered - before >= kReplyHeaderSize);
            break;
        }
        case 7: {
            std::vector<std::uint8_t> buffer(in.ConsumeIntegralInRange<std::size_t>(0, 600));
            std::uint32_t got = 0;
            const bool whole = link.ReadPacket(buffer, got, in.ConsumeBool() ? 0 : kLinkTimeoutMs);
            if (whole && !driver.Lied)
                FUZZ_CHECK(driver.LastDelivered == buffer.size() && got == buffer.size());
            continue; // a primitive: it reports nothing itself
        }
        default: {
            std::vector<std::uint8_t> buffer = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 600));
            std::uint32_t written = 0;
            static_cast<void>(link.WritePacket(buffer, written, kLinkTimeoutMs));
            continue;
        }
        }
        // A transaction that fails has told the user why.
        if (!ok)
            FUZZ_CHECK(prompter.Shown > shownBefore);
    }
    // Waiting is bounded by the link's timeout per wait, never endless.
    FUZZ_CHECK(waitedMs < 1'000'000);
    return 0;
}
