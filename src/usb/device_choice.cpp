/*
 * Parses the command-line options and environment variables that pick the device, the USB ids to
 * look for, and one logger among several. TakeDeviceOptions and TakeLoggerSelector edit args in
 * place. TakeValue removes each option it recognises together with its value, so the remaining
 * words stay in order for the command. Both loops stop at "--". An option wins over its
 * environment variable, and either one wins over the defaults already in DeviceChoice.
 */
#include "usb/device_choice.h"

#include <cstdlib>

namespace {

constexpr std::string_view kSimPrefix = "sim:";

// Matches "--opt value", which removes two words, or "--opt=value", which removes one. i stays put
// either way, because the following word moves into place i. It returns false only when the option
// is the last word and has no value. taken tells the caller whether anything was removed.
bool TakeValue(std::vector<std::string>& args, std::size_t& i, std::string_view option, std::string& value,
               bool& taken, std::string& error)
{
    const std::string& arg = args[i];
    taken = false;
    if (arg == option) {
        if (i + 1 >= args.size()) {
            error = std::string(option) + " needs a value";
            return false;
        }
        value = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        taken = true;
    } else if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
        value = arg.substr(option.size() + 1);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        taken = true;
    }
    return true;
}

bool ParseHex16(std::string_view text, std::uint16_t& value)
{
    // At most four hex digits, so the value is at most 0xFFFF and the cast below loses nothing;
    // "EA61" gives 0xEA61.
    if (text.empty() || text.size() > 4)
        return false;
    unsigned v = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        v = v * 16 + digit;
    }
    value = static_cast<std::uint16_t>(v);
    return true;
}

bool ParseIdList(std::string_view text, std::vector<UsbDeviceId>& ids, std::string& error)
{
    while (!text.empty()) {
        // Both commas and spaces separate items, and doubled separators give empty items that are
        // skipped. "10C4:EA61, 1234:5678" yields two ids. The first bad item stops the parse, and
        // ids already pushed stay in the vector.
        const std::size_t comma = text.find_first_of(", ");
        const std::string_view item = text.substr(0, comma);
        if (!item.empty()) {
            UsbDeviceId id;
            if (!ParseUsbDeviceId(item, id, error))
                return false;
            ids.push_back(id);
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return true;
}

bool ParseSelectorNumber(std::string_view option, const std::string& text, std::uint32_t& value, std::string& error)
{
    std::uint64_t v = 0;
    // Up to ten digits are summed in 64 bits, so "9999999999" cannot wrap and is rejected by the
    // range check. Signs, spaces and empty text are refused.
    bool ok = !text.empty() && text.size() <= 10;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!ok || v > 0xFFFFFFFFull) {
        error = std::string(option) + " needs a whole number, not \"" + text + "\"";
        return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

} // namespace

std::optional<std::string> ProcessEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable gives nullopt, which is kept apart from a variable that is set but empty.
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool ParseDeviceText(std::string_view text, DeviceChoice& choice, std::string& error)
{
    if (text == "usb") {
        choice.Device = DeviceChoice::Kind::Usb;
        choice.SimulatedPath.clear();
        return true;
    }
    // "sim:" on its own is refused, because the path would be empty.
    if (text.starts_with(kSimPrefix) && text.size() > kSimPrefix.size()) {
        choice.Device = DeviceChoice::Kind::Simulated;
        choice.SimulatedPath = std::string(text.substr(kSimPrefix.size()));
        return true;
    }
    error = "unknown device \"" + std::string(text) + "\" (use usb or sim:PATH)";
    return false;
}

bool ParseUsbDeviceId(std::string_view text, UsbDeviceId& id, std::string& error)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !ParseHex16(text.substr(0, colon), id.Vendor) ||
        !ParseHex16(text.substr(colon + 1), id.Product)) {
        error = "bad USB id \"" + std::string(text) + "\" (use VVVV:PPPP in hexadecimal, such as 10C4:EA61)";
        return false;
    }
    return true;
}

bool TakeDeviceOptions(std::vector<std::string>& args, DeviceChoice& choice, std::string& error,
                       const EnvironmentLookup& environment)
{
    std::optional<std::string> device;
    std::vector<UsbDeviceId> ids;
    // i advances only past words that were not taken; taken words were erased, and the next word
    // now sits at i.
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--")
            break;
        std::string value;
        bool taken = false;
        if (!TakeValue(args, i, "--device", value, taken, error))
            return false;
        if (taken) {
            device = value;
            continue;
        }
        if (!TakeValue(args, i, "--usb-id", value, taken, error))
            return false;
        if (taken) {
            UsbDeviceId id;
            if (!ParseUsbDeviceId(value, id, error))
                return false;
            ids.push_back(id);
            continue;
        }
        ++i;
    }
    // The environment is read only when no --device was given. An empty value from either source
    // changes nothing, so choice.Device keeps its value.
    if (!device)
        device = environment(kDeviceVariable);
    if (device && !device->empty() && !ParseDeviceText(*device, choice, error)) {
        // The error is prefixed with the variable's name only when the bad text equals the
        // variable's current value. Otherwise the error is returned as ParseDeviceText wrote it.
        if (!environment(kDeviceVariable) || environment(kDeviceVariable) != device)
            return false;
        error = std::string(kDeviceVariable) + ": " + error;
        return false;
    }
    // $VANTREL_USB_IDS is read only when no --usb-id was given. Ids replace choice.UsbIds only
    // when at least one was found, so an empty or blank list keeps the default.
    if (ids.empty()) {
        if (const std::optional<std::string> list = environment(kUsbIdsVariable); list && !list->empty()) {
            if (!ParseIdList(*list, ids, error)) {
                error = std::string(kUsbIdsVariable) + ": " + error;
                return false;
            }
        }
    }
    if (!ids.empty())
        choice.UsbIds = std::move(ids);
    return true;
}

bool TakeLoggerSelector(std::vector<std::string>& args, LoggerSelector& selector, std::string& error,
                        bool leadingOnly)
{
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--")
            break;
        bool found = false;
        // At each word, --serial is tried first and then --index. Repeating an option overwrites
        // its earlier number.
        for (const std::string_view option : {std::string_view("--serial"), std::string_view("--index")}) {
            std::string value;
            bool taken = false;
            if (!TakeValue(args, i, option, value, taken, error))
                return false;
            if (!taken)
                continue;
            std::uint32_t number = 0;
            if (!ParseSelectorNumber(option, value, number, error))
                return false;
            (option == "--serial" ? selector.Serial : selector.Index) = number;
            found = true;
            break;
        }
        if (found)
            continue;
        // With leadingOnly, the scan stops at the first word that is neither option. For "--index
        // 1 status --serial 5", only "--index 1" is taken, and "--serial 5" stays for the command.
        if (leadingOnly)
            break;
        ++i;
    }
    // This check also counts values that were in selector before the call.
    if (selector.Serial && selector.Index) {
        error = "choose one of --serial and --index";
        return false;
    }
    return true;
}

std::string DescribeDevice(const DeviceChoice& choice)
{
    // Any other Kind is described as "usb".
    if (choice.Device == DeviceChoice::Kind::Simulated)
        return std::string(kSimPrefix) + choice.SimulatedPath.string();
    return "usb";
}
