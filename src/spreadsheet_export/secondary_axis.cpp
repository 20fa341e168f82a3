#include "spreadsheet_export/secondary_axis.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr std::string_view kGroupOpen = "<c:scatterChart>";
constexpr std::string_view kGroupClose = "</c:scatterChart>";
constexpr std::string_view kSeriesOpen = "<c:ser>";
constexpr std::string_view kSeriesClose = "</c:ser>";
constexpr std::string_view kAxisOpen = "<c:valAx>";
constexpr std::string_view kAxisClose = "</c:valAx>";
constexpr std::string_view kTitleOpen = "<c:title>";
constexpr std::string_view kTitleClose = "</c:title>";
constexpr std::string_view kPlotAreaClose = "</c:plotArea>";
constexpr std::string_view kScalingClose = "</c:scaling>";
constexpr std::string_view kGridlines = "<c:majorGridlines/>";

// The axis ids of the secondary group: the primary's plus this, which the
// library's ids of one chart (consecutive numbers) never reach.
constexpr std::uint32_t kSecondaryIdStep = 2;
constexpr std::size_t kCopyChunk = 1 << 16;
constexpr std::uint64_t kZip64Size = 0xFFFFFFFFu;

// The text of val="..." of the first element tag in text.
std::optional<std::string_view> ValueOf(std::string_view text, std::string_view tag)
{
    const std::string open = "<" + std::string(tag) + " val=\"";
    std::size_t begin = text.find(open);
    if (begin == std::string_view::npos)
        return std::nullopt;
    begin += open.size();
    const std::size_t end = text.find('"', begin);
    if (end == std::string_view::npos)
        return std::nullopt;
    return text.substr(begin, end - begin);
}

std::optional<std::uint32_t> Number(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool ReplaceOnce(std::string& text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string AxisIdElement(std::string_view tag, std::string_view id)
{
    return "<" + std::string(tag) + " val=\"" + std::string(id) + "\"/>";
}

std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A vertical axis title as the library writes the first value axis's.
std::string TitleXml(const SecondaryAxis& axis)
{
    const std::string text = !axis.TitleCell.empty()
                                 ? "<c:strRef><c:f>" + Escaped(axis.TitleCell) + "</c:f></c:strRef>"
                                 : "<c:rich><a:bodyPr rot=\"-5400000\" vert=\"horz\"/><a:lstStyle/><a:p><a:pPr>"
                                   "<a:defRPr/></a:pPr><a:r><a:rPr lang=\"en-US\"/><a:t>" +
                                       Escaped(axis.TitleText) + "</a:t></a:r></a:p></c:rich>";
    return std::string(kTitleOpen) + "<c:tx>" + text + "</c:tx><c:layout/>" + std::string(kTitleClose);
}

// Removes the title element; true when there was one.
bool RemoveTitle(std::string& axisXml, std::size_t* where = nullptr)
{
    const std::size_t begin = axisXml.find(kTitleOpen);
    const std::size_t end = axisXml.find(kTitleClose);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return false;
    axisXml.erase(begin, end + kTitleClose.size() - begin);
    if (where != nullptr)
        *where = begin;
    return true;
}

// The value axis element whose id is id, searched from `from` on.
std::optional<std::string_view> AxisWithId(std::string_view xml, std::size_t from, std::string_view id)
{
    for (std::size_t begin = xml.find(kAxisOpen, from); begin != std::string_view::npos;
         begin = xml.find(kAxisOpen, begin + 1)) {
        const std::size_t end = xml.find(kAxisClose, begin);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view axis = xml.substr(begin, end + kAxisClose.size() - begin);
        if (ValueOf(axis, "c:axId") == id)
            return axis;
    }
    return std::nullopt;
}

struct UnzipCloser {
    void operator()(void* file) const { unzClose(file); }
};
struct ZipCloser {
    void operator()(void* file) const { zipClose(file, nullptr); }
};

bool IsChartPart(std::string_view name) { return name.starts_with("xl/charts/chart") && name.ends_with(".xml"); }

// Reads the current entry whole, inflated and checked.
bool ReadEntry(unzFile in, std::string& bytes)
{
    if (unzOpenCurrentFile(in) != UNZ_OK)
        return false;
    std::array<char, kCopyChunk> buffer{};
    int n = 0;
    while ((n = unzReadCurrentFile(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    // Closing checks the entry's CRC.
    return unzCloseCurrentFile(in) == UNZ_OK && n == 0;
}

bool WriteAll(zipFile out, std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kCopyChunk);
        if (zipWriteInFileInZip(out, bytes.data(), static_cast<unsigned>(n)) != ZIP_OK)
            return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// Copies the current entry as it is compressed: the worksheet of a long file is
// never held whole.
bool CopyEntryRaw(unzFile in, zipFile out, const char* name, const zip_fileinfo& fileInfo,
                  const unz_file_info64& info)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK)
        return false;
    bool ok = zipOpenNewFileInZip2_64(out, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                      info.uncompressed_size >= kZip64Size ? 1 : 0) == ZIP_OK;
    std::array<char, kCopyChunk> buffer{};
    int n = 0;
    while (ok && (n = unzReadCurrentFile(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        ok = zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
    ok = ok && n == 0;
    unzCloseCurrentFile(in);
    return zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK && ok;
}

} // namespace

std::string ColumnLetters(unsigned column)
{
    std::string letters;
    for (unsigned n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::optional<std::string> PutOnSecondaryAxis(std::string_view xml, const SecondaryAxis& axis)
{
    const std::size_t groupBegin = xml.find(kGroupOpen);
    const std::size_t groupEnd = xml.find(kGroupClose);
    if (groupBegin == std::string_view::npos || groupEnd == std::string_view::npos || groupEnd < groupBegin ||
        xml.find(kGroupOpen, groupEnd) != std::string_view::npos)
        return std::nullopt;
    const std::string_view group = xml.substr(groupBegin, groupEnd - groupBegin);

    // The group: its opening and style, the series, the two axis ids.
    std::size_t at = group.find(kSeriesOpen);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view head = group.substr(0, at);
    std::string primary;
    std::string secondary;
    while (group.substr(at).starts_with(kSeriesOpen)) {
        const std::size_t end = group.find(kSeriesClose, at);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view series = group.substr(at, end + kSeriesClose.size() - at);
        const std::optional<std::string_view> index = ValueOf(series, "c:idx");
        const std::optional<std::uint32_t> number = index ? Number(*index) : std::nullopt;
        if (!number)
            return std::nullopt;
        (axis.Series.contains(static_cast<int>(*number)) ? secondary : primary) += series;
        at = end + kSeriesClose.size();
    }
    if (secondary.empty())
        return std::string(xml);
    const std::string_view ids = group.substr(at);
    const std::optional<std::string_view> xId = ValueOf(ids, "c:axId");
    const std::size_t secondId = ids.find("<c:axId", 1);
    const std::optional<std::string_view> yId =
        secondId == std::string_view::npos ? std::nullopt : ValueOf(ids.substr(secondId), "c:axId");
    const std::optional<std::uint32_t> xNumber = xId ? Number(*xId) : std::nullopt;
    const std::optional<std::uint32_t> yNumber = yId ? Number(*yId) : std::nullopt;
    if (!xNumber || !yNumber)
        return std::nullopt;
    const std::string x2Id = std::to_string(*xNumber + kSecondaryIdStep);
    const std::string y2Id = std::to_string(*yNumber + kSecondaryIdStep);

    const std::size_t axesBegin = groupEnd + kGroupClose.size();
    const std::optional<std::string_view> xAxis = AxisWithId(xml, axesBegin, *xId);
    const std::optional<std::string_view> yAxis = AxisWithId(xml, axesBegin, *yId);
    const std::size_t plotAreaEnd = xml.find(kPlotAreaClose, axesBegin);
    if (!xAxis || !yAxis || plotAreaEnd == std::string_view::npos)
        return std::nullopt;

    // The secondary group's time axis: hidden, with the first's span, so that
    // a humidity reading stands above the temperature of the same moment.
    std::string x2(*xAxis);
    if (!ReplaceOnce(x2, AxisIdElement("c:axId", *xId), AxisIdElement("c:axId", x2Id)) ||
        !ReplaceOnce(x2, AxisIdElement("c:crossAx", *yId), AxisIdElement("c:crossAx", y2Id)) ||
        !ReplaceOnce(x2, kScalingClose, std::string(kScalingClose) + "<c:delete val=\"1\"/>"))
        return std::nullopt;
    RemoveTitle(x2);

    // Its value axis: on the right, crossing the time axis at its end, labelled
    // beside itself, without gridlines of its own over the first axis's.
    std::string y2(*yAxis);
    if (!ReplaceOnce(y2, AxisIdElement("c:axId", *yId), AxisIdElement("c:axId", y2Id)) ||
        !ReplaceOnce(y2, AxisIdElement("c:crossAx", *xId), AxisIdElement("c:crossAx", x2Id)) ||
        !ReplaceOnce(y2, "<c:axPos val=\"l\"/>", "<c:axPos val=\"r\"/>"))
        return std::nullopt;
    ReplaceOnce(y2, kGridlines, "");
    if (!ReplaceOnce(y2, "<c:crosses val=\"autoZero\"/>", "<c:crosses val=\"max\"/>"))
        return std::nullopt;
    if (const std::optional<std::string_view> labels = ValueOf(y2, "c:tickLblPos"))
        ReplaceOnce(y2, AxisIdElement("c:tickLblPos", *labels), AxisIdElement("c:tickLblPos", "nextTo"));
    std::size_t titleAt = 0;
    if (!RemoveTitle(y2, &titleAt)) {
        titleAt = y2.find("<c:axPos val=\"r\"/>") + std::string_view("<c:axPos val=\"r\"/>").size();
    }
    y2.insert(titleAt, TitleXml(axis));

    std::string out;
    out.reserve(xml.size() + x2.size() + y2.size() + head.size() + 128);
    out += xml.substr(0, groupBegin);
    out += head;
    out += primary;
    out += ids;
    out += kGroupClose;
    out += head;
    out += secondary;
    out += AxisIdElement("c:axId", x2Id);
    out += AxisIdElement("c:axId", y2Id);
    out += kGroupClose;
    out += xml.substr(axesBegin, plotAreaEnd - axesBegin);
    out += x2;
    out += y2;
    out += xml.substr(plotAreaEnd);
    return out;
}

std::string CopyWithSecondaryAxis(const std::string& from, const std::string& to, const SecondaryAxis& axis)
{
    const std::unique_ptr<void, UnzipCloser> in(unzOpen64(from.c_str()));
    if (!in)
        return "The workbook written to " + from + " cannot be read back.";
    std::unique_ptr<void, ZipCloser> out(zipOpen64(to.c_str(), APPEND_STATUS_CREATE));
    if (!out)
        return "The workbook cannot be written to " + to + ".";
    const std::string broken = "The workbook written to " + from + " cannot be read back.";
    int next = unzGoToFirstFile(in.get());
    for (; next == UNZ_OK; next = unzGoToNextFile(in.get())) {
        unz_file_info64 info{};
        std::array<char, 1024> name{};
        if (unzGetCurrentFileInfo64(in.get(), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK)
            return broken;
        zip_fileinfo fileInfo{};
        fileInfo.dosDate = info.dosDate;
        fileInfo.internal_fa = info.internal_fa;
        fileInfo.external_fa = info.external_fa;
        if (!IsChartPart(name.data())) {
            if (!CopyEntryRaw(in.get(), out.get(), name.data(), fileInfo, info))
                return broken;
            continue;
        }
        std::string xml;
        if (!ReadEntry(in.get(), xml))
            return broken;
        const std::optional<std::string> edited = PutOnSecondaryAxis(xml, axis);
        if (!edited)
            return "The chart " + std::string(name.data()) + " of the workbook is not laid out as expected.";
        if (zipOpenNewFileInZip64(out.get(), name.data(), &fileInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, edited->size() >= kZip64Size ? 1 : 0) != ZIP_OK ||
            !WriteAll(out.get(), *edited) || zipCloseFileInZip(out.get()) != ZIP_OK)
            return "The workbook cannot be written to " + to + ".";
    }
    if (next != UNZ_END_OF_LIST_OF_FILE)
        return broken;
    if (zipClose(out.release(), nullptr) != ZIP_OK)
        return "The workbook cannot be written to " + to + ".";
    return {};
}
