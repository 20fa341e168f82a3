#pragma once
// The texts the carbon monoxide route shows: the safety notice of the agreement
// page and the table of exposure effects. Code page 1252 bytes.

#include <span>
#include <string>
#include <string_view>

// The notice, paragraphs separated by empty lines, every line ending "\r\n".
std::string_view CoSafetyNotice();
// The agreement page's text: the notice and the line the user confirms.
std::string CoAgreementText();

struct CoExposureRow {
    std::string_view Ppm;
    std::string_view TimeExposed;
    std::span<const std::string_view> Symptoms; // the lines the symptoms are shown in
};

inline constexpr std::string_view kCoTableHeading = "The effects of Carbon Monoxide exposure";
inline constexpr std::string_view kCoTableColumns[] = {"ppm CO", "Time exposed", "Symptoms"};

std::span<const CoExposureRow> CoExposureRows();
std::span<const std::string_view> CoExposureFootnotes();
