#pragma once
// Every message the suite shows, by number where it has one, with its icon and
// buttons. Callers name a message by its constant; Prompter::Show(int) looks up
// the numbered ones.

#include "logger/prompter.h"

#include <string>
#include <string_view>

namespace msg {

using enum MessageIcon;
using enum MessageButtons;

// Battery and sensor warnings of the settings block.
inline constexpr Message BatteryCritical{140,
    "Warning:- The battery is critically low.\nLogging may have stopped early.\nThe battery must be replaced before "
    "starting another log.",
    Warning, Ok};
inline constexpr Message BatteryLow{141,
    "Warning:- The battery is low.\nIt is recommended that the battery is replaced before starting another log.",
    Warning, Ok};
inline constexpr Message SensorError{147,
    "During the last logging session a sensor error occurred.\nContact your supplier for further help.\n(See About "
    "box for contact details)",
    Error, Ok};
inline constexpr Message CoDamagingExposure{169,
    "The logger has been exposed to damaging concentrations of CO.\nContact your supplier for further help.\n(See "
    "About box for contact details)",
    Error, Ok};

// Carbon monoxide sensor dates.
inline constexpr Message SensorLifeInvalid{170,
    "The USB device currently connected has invalid Sensor life data.\nContact your supplier for further "
    "assistance.\n(See About box for contact details)",
    Error, Ok};
inline constexpr Message SensorLifeExceeded{171,
    "The Sensor of the currently connected USB device has exceeded its life.\nIt is recommended that the unit is "
    "replaced.\nContact your supplier for further assistance.\n(See About box for contact details)",
    Error, Ok};
inline constexpr Message CalPeriodInvalid{172,
    "The USB device currently connected has invalid calibration period data.\nIt is recommended that the device is "
    "calibrated.\nContact your supplier for further assistance.\n(See About box for contact details)",
    Error, Ok};
inline constexpr Message CalPeriodExceeded{173,
    "The Sensor of the currently connected USB device has exceeded its calibration period.\nIt is recommended that "
    "the device is calibrated.\nContact your supplier for further assistance.\n(See About box for contact details)",
    Error, Ok};

// USB link.
inline constexpr Message NoLoggerFound{134,
    "No Vantrel USB Data Logger found, is the Data Logger:\na) Plugged in?\nb) Battery OK?\nc) USB driver installed?",
    Warning, Ok};
inline constexpr Message CommunicationError{135,
    "An error occurred whilst communicating with the logger.\nRe-insert the logger and try again.\nIf the problem "
    "persists, contact your supplier for further help.\n(See About box for contact details)",
    Warning, Ok};
inline constexpr Message LoggerReplaced{144,
    "The Data Logger that you were configuring has\nbeen removed from the port and replaced with another.\nPlease "
    "replace the original Data Logger.",
    Warning, Ok};


// Main menu commands.
inline constexpr Message GraphProgramMissing{129,
    "Unable to locate and load the Vantrel Graph program.\nEnsure that the VantrelGraph.exe is installed in the same "
    "directory\nas Vantrel USB.exe",
    Warning, Ok};
inline constexpr Message SetupStopsLogging{130,
    "The USB Data Logger is currently logging.\nEntering set-up will stop the log & data may be lost.\nDo you wish to "
    "continue?",
    Warning, YesNo};
inline constexpr Message SetupStopsDelayedStart{131,
    "The USB Data Logger is currently in delayed start.\nEntering set-up will stop the log & data may be lost.\nDo you "
    "wish to continue?",
    Warning, YesNo};
inline constexpr Message SetupUndownloadedData{133,
    "The USB Data Logger contains data that has not been downloaded.\nEntering set-up may cause data to be lost.",
    Warning, OkCancel};
inline constexpr Message ConfirmStop{138,
    "Are you sure you wish to STOP the USB Data Logger?\nData will be saved to your PC.", Question, YesNo};
inline constexpr Message ConfirmStopDelayedStart{146,
    "The USB Data Logger is currently in delayed start.\nAre you sure you wish to STOP this?", Question, YesNo};
inline constexpr Message SetupStopsPushButtonStart{176,
    "The USB Data Logger is currently in push button\nto start mode. Entering set-up will stop the logger.\nDo you "
    "wish to continue?",
    Warning, YesNo};

// Set-up wizard.
inline constexpr Message NameEmpty{0, "The Logger does not have a name to identify it.\nPlease enter a Logger Name.",
                                   Warning, Ok};
inline constexpr Message NameTooLong{0, "The Logger Name is too long.\nMaximum length is 15 characters.", Warning, Ok};
inline constexpr Message NameUnsupportedCharacter{0,
    "The Logger Name contains a character that is not supported.\nUnsupported characters are \" % & * , . / : < > ? "
    "\\ | ( )",
    Warning, Ok};
inline constexpr Message HighNotAboveLow{0,
    "Configuration Error.\nThe High Alarm must be set greater than the Low Alarm. ", Warning, Ok};
inline constexpr Message HighAlarmOutOfRange{0, "High alarm value out of range. Adjusting Automatically.", Warning,
                                             Ok};
inline constexpr Message LowAlarmOutOfRange{0, "Low alarm value out of range. Adjusting Automatically.", Warning, Ok};
inline constexpr Message ZeroAdjustOutOfRange{0, "The Zero Adjust is out of range. Must be between -0.3 and 0.3.",
                                              Warning, Ok};
inline constexpr Message CoWarningLevelRange{0, "Error:- Warning Level out of range.\n(Range: 3-1000ppm)", Warning, Ok};
inline constexpr Message CoHighWarningLevelRange{0, "Error:- Warning Level out of range.\n(Range: 3-300ppm)", Warning,
                                                 Ok};
inline constexpr Message CoLevelAboveSafe{0,
    "Attention:- The Warning Level has been set higher than the recommended 50ppm safety level.\nAre you sure you "
    "wish to continue?",
    Warning, YesNo};
inline constexpr Message CoLevelAboveSafeNoSounder{0,
    "Attention:- The Warning Level has been set higher than the recommended 50ppm safety level\nand the Sounder has "
    "been disabled. Are you sure you wish to continue?",
    Warning, YesNo};
inline constexpr Message CoSounderDisabled{0, "Attention:- The Sounder has been disabled.\nAre you sure you wish to continue?",
                                           Warning, YesNo};
inline constexpr Message StartTimeInPast{0, "Time set must be in the future.\nPlease enter a valid time.", Warning, Ok};
inline constexpr Message StartYearBeyondLogger{0,
    "The logger cannot keep a start date after 2069.\nPlease enter an earlier date.", Warning, Ok};

// Stop and download. The "%s" texts take the file's path.
inline constexpr Message DownloadNotSaved{0, "Warning:- The data from the logger may not have been saved to your PC.",
                                          Warning, Ok};
inline constexpr Message NoFileSelected{0, "Error:  No file selected.", Warning, Ok};
inline constexpr Message FailedOpeningFile{0, "Failed opening file:\n%s", Warning, Ok};
inline constexpr Message FileHasZeroLength{0, "File has 0 length:\n%s", Warning, Ok};

// Factory calibration. The texts with conversions are templates for the caller to fill.
inline constexpr Message FactoryCoBatteryLevel{0, "VT-USB-G\nBattery Level = %d\nClick OK to accept.", Warning,
                                               OkCancel};
inline constexpr Message FactoryCalibrationComplete{0, "Calibration Complete.\nCal Info:- M=%e,C=%e", Information, Ok};
inline constexpr Message FactoryDefaultSerial{0,
    "Warning :- VT-USB has Default Serial Number.\nClear & Record Cancelled", Warning, Ok};
inline constexpr Message FactoryRemoveBattery{0,
    "Disconnect from USB port and remove battery to complete the clear operation.", Warning, Ok};
inline constexpr Message CalibrationErrorHeading{0, "WARNING:- CALIBRATION ERROR.\n\n", Warning, Ok};

// Graph program.
inline constexpr Message UnableToOpenFile{0, "Unable to open the file.", Warning, Ok};
inline constexpr Message InvalidData{0, "The File contains invaild data.", Warning, Ok};
inline constexpr Message FileTerminatedUnexpectedly{0, "The data file terminated unexpectedly.", Warning, Ok};
inline constexpr Message MaximumZoomReached{0, "Maximum zoom level reached.", Warning, Ok};
inline constexpr Message FailedToPrintGraph{0, "Error: Failed to print graph.", Warning, Ok};
inline constexpr Message ExportNeedsOpenFile{0, "Open the data file before exporting data to Excel.", Warning, Ok};
inline constexpr Message SpreadsheetInitFailed{0, "Failed to initialize OLE Libraries.", Warning, Ok};
inline constexpr Message SpreadsheetNotInstalled{0, "Excel is not installed on the system.", Warning, Ok};
inline constexpr Message SpreadsheetNoAutomation{0, "Failed to get IDispatch of Excel.", Warning, Ok};
inline constexpr Message SpreadsheetTooManyReadings{0,
    "Warning: The file contains more than 32000 readings.The maximum number of points in an Excel 2-D chart data "
    "series is 32000. Therefore %d charts will be generated to show all the readings.",
    Warning, Ok};

} // namespace msg

// The numbered message, or nullptr when no message has that number.
const Message* FindMessage(int number);

// The message's text with its one "%s" or "%d" replaced by the argument.
std::string FillMessage(const Message& message, std::string_view argument);
