#include "logger/logger_types.h"

#include <array>

namespace {

struct TypeRow {
    int Code;
    std::string_view Model;
    int FirstPage;
};

// Page indices of the configuration program's page table.
constexpr int kNamePage = 1;
constexpr int kVoltageNamePage = 8;
constexpr int kLiteNamePage = 11;
constexpr int kCoDisclaimerPage = 14;
constexpr int kThermocoupleNamePage = 16;

constexpr std::array<TypeRow, 14> kTypes{{
    {1, "VT-USB-T", kNamePage},
    {2, "VT-USB-T", kNamePage},
    {3, "VT-USB-TH", kNamePage},
    {4, "VT-USB-V", kVoltageNamePage},
    {5, "VT-USB-I", kVoltageNamePage},
    {6, "VT-USB-V", kVoltageNamePage},
    {7, "VT-USB-I", kVoltageNamePage},
    {8, "VT-USB-TL", kLiteNamePage},
    {9, "VT-USB-G", kCoDisclaimerPage},
    {10, "VT-USB-K", kThermocoupleNamePage},
    {11, "VT-USB-GH", kCoDisclaimerPage},
    {12, "VT-USB-THD", kNamePage},
    {13, "VT-USB-THP", kNamePage},
    {130, "VT-USB-V", kVoltageNamePage},
}};

constexpr TypeRow kUnknownType{0, "USB", kNamePage};

const TypeRow& Row(int code)
{
    for (const TypeRow& row : kTypes)
        if (row.Code == code)
            return row;
    return kUnknownType;
}

} // namespace

bool IsTwoByteType(int typeCode) { return (typeCode >= 4 && typeCode <= 11) || typeCode == 130; }
bool IsScaledType(int typeCode) { return (typeCode >= 4 && typeCode <= 7) || typeCode == 130; }
bool IsStoredAlarmTextType(int typeCode) { return typeCode == 6 || typeCode == 7 || typeCode == 130; }
bool IsHumidityType(int typeCode) { return typeCode == 3 || typeCode == 12 || typeCode == 13; }
bool IsCoType(int typeCode) { return typeCode == 9 || typeCode == 11; }
bool IsThermocoupleType(int typeCode) { return typeCode == 10; }
bool IsLiteType(int typeCode) { return typeCode == 8; }

std::string_view ModelName(int typeCode) { return Row(typeCode).Model; }
int FirstSetupPage(int typeCode) { return Row(typeCode).FirstPage; }
std::size_t SettingsWriteLength(int typeCode) { return IsTwoByteType(typeCode) ? 256 : 64; }
std::size_t ReadingBlockSize(int typeCode) { return typeCode == 1 ? 64 : 512; }
std::size_t ReadingWidth(int typeCode) { return IsTwoByteType(typeCode) ? 2 : 1; }
std::size_t EntriesPerReading(int typeCode) { return IsHumidityType(typeCode) ? 2 : 1; }
