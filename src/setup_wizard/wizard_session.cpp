#include "setup_wizard/wizard_session.h"

#include "logger/clock.h"
#include "logger/logger.h"

#include <ctime>

namespace {

long OffsetOf(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_gmtoff;
}

} // namespace

int CSystemTimeZone::OffsetAt(std::int64_t instant) const
{
    return static_cast<int>(OffsetOf(static_cast<std::time_t>(instant)));
}

int CSystemTimeZone::OffsetNow() const { return static_cast<int>(OffsetOf(std::time(nullptr))); }

CWizardSession::CWizardSession(CLogger& logger, CUsbLink& link, Prompter& prompter, const Clock& clock,
                               const LocalTimeZone& zone)
    : logger_(logger), link_(link), prompter_(prompter), clock_(clock), zone_(zone)
{
}

LoggerSettings& CWizardSession::Settings() { return logger_.Settings; }
const LoggerSettings& CWizardSession::Settings() const { return logger_.Settings; }
int CWizardSession::TypeCode() const { return logger_.Settings.TypeCode(); }
CalendarTime CWizardSession::Now() const { return clock_.Now(); }
