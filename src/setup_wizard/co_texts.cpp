#include "setup_wizard/co_texts.h"

#include <array>

namespace {

// Lines end with "\r\n", as the notice's text box wants them.
constexpr std::string_view kNotice =
    "PLEASE READ THROUGH THE MANUAL, WHICH SHOULD BE KEPT FOR FUTURE REFERENCE.\r\n"
    "PASS THE MANUAL ON TO THOSE WHO USE THIS DEVICE. \r\n"
    "\r\n"
    "DO NOT USE THE VT-USB-G DATA LOGGER UNTIL YOU HAVE READ AND UNDERSTOOD THE MANUAL AND ALL THE DOCUMENTATION "
    "THAT CAME WITH IT. IF YOU ARE IN ANY DOUBT ABOUT HOW TO USE THIS DEVICE, OR ABOUT WHAT ITS READINGS MEAN, STOP "
    "USING IT AND CONSULT A QUALIFIED EXPERT BEFORE YOU GO ON.\r\n"
    "\r\n"
    "The VT-USB-G is a professional measuring instrument. It records the level of carbon monoxide (CO) in the air "
    "around it so that the readings can be downloaded to a PC and analysed later. It is not an alarm, a safety device "
    "or a warning device, and it must never be relied upon as one, because:\r\n"
    "1. Its lights and its sound are not an adequate warning of a dangerous level of carbon monoxide.\r\n"
    "2. Its battery runs down quickly while it is indicating, and a flat battery gives no indication at all.\r\n"
    "3. A dangerous level is registered only when the logger takes a sample, which it does at the interval the user "
    "has set; a dangerous level between two samples may not be registered in time, or at all.\r\n"
    "4. The user may set the logger up so that it gives no warning of any kind.\r\n"
    "\r\n"
    "Carbon monoxide is a poisonous gas that cannot be seen, smelt or tasted. It is produced when fuels such as gas, "
    "oil, coal and wood do not burn fully, for example in a faulty, badly installed or poorly ventilated appliance. "
    "Breathing it in stops the blood from carrying oxygen around the body; it can cause serious harm to health and, "
    "at high levels or after long exposure, death.\r\n"
    "\r\n"
    "Wherever people or animals may be at risk from carbon monoxide, a carbon monoxide detector or alarm built to a "
    "nationally approved standard must be installed, and maintained as its maker instructs. The VT-USB-G does not "
    "replace such a detector or alarm in any way.\r\n"
    "\r\n"
    "IMPORTANT INFORMATION\r\n"
    "\r\n"
    "Battery: the VT-USB-G runs from its internal battery. Logging at short intervals, and indicating with the LED "
    "and the sounder, use the battery up much faster than ordinary logging. Check the battery before every log and "
    "replace it as the manual describes.\r\n"
    "\r\n"
    "LED and sounder indicator: as it leaves the factory, the VT-USB-G is set to flash its red LED when it measures "
    "a level of 50 ppm or more, with the sounder switched on. The software lets the user change the level, switch "
    "the sounder off or switch the indicator off altogether; any such change is made entirely at the user's own "
    "risk. The indicator acts only when a sample is taken, so it can react no sooner than the sample interval "
    "allows.\r\n"
    "\r\n"
    "The lights, the sounds and the battery of the VT-USB-G are not sufficient as a warning of carbon monoxide, "
    "whatever level and interval are set. Never rely on them to protect anyone's health or life.\r\n"
    "\r\n"
    "The VT-USB-G must not be used as a critical component in life-support devices or systems without the express "
    "written approval of the managing director of its manufacturer. Life-support devices or systems are those whose "
    "failure to perform could reasonably be expected to cause injury or death.\r\n"
    "\r\n"
    "The VT-USB-G is intended only for recording carbon monoxide levels for analysis where no life depends on it, "
    "such as surveys of appliances, rooms and working areas carried out by competent people. It responds to carbon "
    "monoxide only. It is not a fire, methane, propane, butane, natural gas or any other combustible gas detector - "
    "although it is possible that these gases could affect a reading of CO if these are also present.\r\n";

constexpr std::string_view kConfirmation =
    "I confirm I have read and fully understood the manual and the above conditions.\r\n";

constexpr std::array<std::string_view, 2> kSafetyLevel{
    "Safety level as specified by the Health and Safety Executive",
    "(HSE) in the UK.",
};
constexpr std::array<std::string_view, 3> kTwoHundred{
    "Slight headache, some may experience slight dizziness,",
    "nausea, chest tightness, fatigue, lack of concentration,",
    "memory loss.",
};
constexpr std::array<std::string_view, 3> kFourHundred{
    "Headache worsening to a severe headache with prolonged",
    "exposure, dizziness, nausea, fatigue, tightness across the",
    "chest, memory loss, lack of concentration.",
};
constexpr std::array<std::string_view, 3> kEightHundred{
    "Headache, dizziness, nausea, convulsions within 45 minutes.",
    "Unconscious within 2 hours. Death can occur within 2-3",
    "hours.",
};

const std::array<CoExposureRow, 4> kRows{{
    {"50", "N/A", kSafetyLevel},
    {"200", "2 - 3 hours", kTwoHundred},
    {"400", "1 - 2 hours", kFourHundred},
    {"800", "45 minutes", kEightHundred},
}};

constexpr std::array<std::string_view, 3> kFootnotes{
    "- ppm CO, parts per million Carbon Monoxide",
    "- This table is for guidance only. National safety standards vary from country to country.",
    "   If unsure, check with your appropriate national body.",
};

} // namespace

std::string_view CoSafetyNotice() { return kNotice; }

// The confirmation stands as a paragraph of its own after the notice.
std::string CoAgreementText() { return std::string(kNotice) + "\r\n" + std::string(kConfirmation); }

std::span<const CoExposureRow> CoExposureRows() { return kRows; }
std::span<const std::string_view> CoExposureFootnotes() { return kFootnotes; }
