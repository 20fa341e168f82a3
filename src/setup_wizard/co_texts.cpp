#include "setup_wizard/co_texts.h"

std::string_view CoSafetyNotice() { return {}; }
std::string CoAgreementText() { return {}; }
std::span<const CoExposureRow> CoExposureRows() { return {}; }
std::span<const std::string_view> CoExposureFootnotes() { return {}; }
