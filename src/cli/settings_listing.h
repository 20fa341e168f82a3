#pragma once
// Every field of a settings block by its name, for "vantrel settings".

#include "logger/logger_settings.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

struct SettingsField {
    std::string Name;
    std::variant<std::int64_t, float, std::string> Value; // texts in code page 1252
    bool Flags = false;                                   // shown in hexadecimal
};

std::vector<SettingsField> ListSettingsFields(const LoggerSettings& settings);

// The value as the text listing shows it, UTF-8.
std::string SettingsValueText(const SettingsField& field);
// "Name value" lines.
void WriteSettingsText(std::ostream& out, const std::vector<SettingsField>& fields);
// One JSON object, field names as keys.
void WriteSettingsJson(std::ostream& out, const std::vector<SettingsField>& fields);
